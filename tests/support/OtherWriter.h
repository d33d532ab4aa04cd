#pragma once
// Another program writing the open file behind the program's back, in the way that leaves the
// least trace: in place (same inode), at the same size, and then the file's access and
// modification times set back to what they were (as "touch -r" with a copy of the old file
// does).
//
//   ASSERT_EQ(otherwriter::RewriteKeepingTimes(path, sameSizedBytes), QString());

#include <QByteArray>
#include <QString>

namespace otherwriter {

// Writes `bytes` over the file at `path` from its start, without truncating it, and puts its
// access and modification times back as they were. Returns once the file's change time differs
// from the one it had before: where the system's file clock ticks only every few milliseconds,
// a write in the same tick as the file's last change keeps the change time, so the times are
// set again until the clock has moved on (at most one tick, and without pausing). Returns ""
// on success, else what went wrong, also when the file's size, inode or modification time did
// not come out as before.
QString RewriteKeepingTimes(const QString& path, const QByteArray& bytes);

}  // namespace otherwriter
