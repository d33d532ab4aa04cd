#pragma once
// How the profile layer writes a file to disk: whole, atomically (a copy beside the file,
// fsync, rename), through the links of its path to the file it ends in. See ProfileFile.h for
// what a write promises. Errors are errno values, or a kind of file that is no plain file.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace platform::profiledisk {

// What an error of the functions below means, in the system's words (a named pipe, a socket or
// a device named as such).
QString reasonText(int error);

// Why the file at `nativePath` may not be replaced: 0 when it may, or when it is missing (a
// write makes it). `mode` gets the permissions the new file keeps.
int replaceRefusal(const QByteArray& nativePath, mode_t* mode);

// New content for the file at a path, written into a copy beside it and synced, then put in
// place by one rename, so the file is either the old one or the new one. The steps are apart so
// that a writer can look at the file once more between them; a copy not put in place is removed
// when this goes.
//
// The file the copy replaces is held open from the end of write() to finish(): the rename then
// only unlinks it (some ten microseconds for a configuration on ext4), and its blocks are freed
// when it is let go, after the rename. Freed inside the rename, they made it last 0.15 to 0.2
// ms at the median on an idle machine, 0.3 to 3 ms on a busy one and over 10 ms at its tail.
class Copy {
 public:
  Copy() = default;
  ~Copy();
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  // Writes `data` into a copy beside the file at `nativePath` (a copy written before is removed):
  // 0 when it is written and synced, else why not (the file may not be replaced, or the write
  // failed); the file is not touched, only opened to be held (see above).
  int write(const QByteArray& nativePath, const QByteArray& data);
  // Renames the copy over the file: 0, or why not (the copy is then removed).
  int putInPlace();
  // Lets the replaced file go (its blocks are freed now) and syncs the folder, so the rename
  // outlives a crash of the system.
  void finish();

 private:
  void remove();
  void release();

  QByteArray file_, dir_, copy_;
  int replaced_ = -1;  // the file the copy replaces, held open (see above); -1 when none
};

// Writes `data` over the file at `nativePath` atomically: 0 when written. Leaves the old file
// as it was on any failure, and returns why.
int replaceFile(const QByteArray& nativePath, const QByteArray& data);

// The file a path ends in, found as the system finds it: the folder part resolved by the
// system (its links and ".." included), then the links of the last name followed one at a time,
// a relative target taken from the folder the link really lies in. A link to a missing file
// names the file a write creates; a path whose folder cannot be looked at stands as it is (the
// write fails as the system says). A loop, or a chain longer than the system itself follows,
// names no file: the null result, which every write refuses.
QByteArray resolvePath(const QByteArray& absolutePath);

}  // namespace platform::profiledisk
