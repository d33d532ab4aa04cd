#pragma once
// Another program writing the open file behind the program's back: by a new file renamed over
// it, by a write in place, or in the way that leaves the least trace: in place (same inode), at
// the same size, and then the file's access and modification times set back to what they were
// (as "touch -r" with a copy of the old file does).
//
//   ASSERT_EQ(otherwriter::RewriteKeepingTimes(path, sameSizedBytes), QString());
//   for (const otherwriter::Writer& w : otherwriter::kWriters) ASSERT_EQ(w.write(path, bytes), QString());
//   otherwriter::DuringASave other([&] { ASSERT_EQ(otherwriter::RewriteInPlace(path, {}), QString()); });
//   otherwriter::WhileTheCopyIsWritten copying([&] { ... });
//   otherwriter::RewriteInTwoParts rewrite(path, bytes, 16384);  // rewrite.first(), later rewrite.rest()

#include <QByteArray>
#include <QString>
#include <functional>

namespace otherwriter {

// Writes `bytes` over the file at `path` from its start, without truncating it, and puts its
// access and modification times back as they were. Returns once the file's change time differs
// from the one it had before: where the system's file clock ticks only every few milliseconds,
// a write in the same tick as the file's last change keeps the change time, so the times are
// set again until the clock has moved on (at most one tick, and without pausing). Returns ""
// on success, else what went wrong, also when the file's size, inode or modification time did
// not come out as before.
QString RewriteKeepingTimes(const QString& path, const QByteArray& bytes);

// Writes `bytes` into a new file beside the one at `path` and renames it over that file.
QString RenameOver(const QString& path, const QByteArray& bytes);

// Writes `bytes` as the whole file at `path`, in place (the file keeps its inode).
QString RewriteInPlace(const QString& path, const QByteArray& bytes);

// The three ways above, each with its name; RewriteKeepingTimes wants bytes of the file's size.
struct Writer {
  const char* name;
  QString (*write)(const QString& path, const QByteArray& bytes);
};
inline constexpr Writer kWriters[] = {
    {"rename over", RenameOver},
    {"write in place", RewriteInPlace},
    {"write in place, times put back", RewriteKeepingTimes},
};

// Another program rewriting the file at `path` in place in two writes, keeping the file open in
// between: first() truncates it and writes the first `split` bytes of `bytes`, rest() writes the
// others behind them through the same open file. A file renamed over the path meanwhile does
// not get the rest: it goes into the file that was replaced, as that program's would. Each
// returns "" on success, else what went wrong.
class RewriteInTwoParts {
 public:
  RewriteInTwoParts(QString path, QByteArray bytes, qsizetype split);
  ~RewriteInTwoParts();
  RewriteInTwoParts(const RewriteInTwoParts&) = delete;
  RewriteInTwoParts& operator=(const RewriteInTwoParts&) = delete;
  QString first();
  QString rest();

 private:
  QString write(const QByteArray& part);

  QString path_;
  QByteArray bytes_;
  qsizetype split_;
  int fd_ = -1;
};

// Plays another program that writes the file while a save is under way: `change` runs once,
// after the first change the save holds back for its end, for as long as this lives (through
// ProfileFile's held-change hook). An empty `change` plays no one.
class DuringASave {
 public:
  explicit DuringASave(std::function<void()> change);
  ~DuringASave();
  DuringASave(const DuringASave&) = delete;
  DuringASave& operator=(const DuringASave&) = delete;
  bool done = false;  // the change was made
};

// Plays another program that writes the file while a flush's copy is written, before the copy
// is renamed over the file: `change` runs at each flush's last look at the file, for as long as
// this lives (through ProfileFile's before-rename hook).
class WhileTheCopyIsWritten {
 public:
  explicit WhileTheCopyIsWritten(std::function<void()> change);
  ~WhileTheCopyIsWritten();
  WhileTheCopyIsWritten(const WhileTheCopyIsWritten&) = delete;
  WhileTheCopyIsWritten& operator=(const WhileTheCopyIsWritten&) = delete;
  int runs = 0;  // the flush's looks so far
};

}  // namespace otherwriter
