/*
 * Provides three ways for another process to replace a file's contents, plus two scoped objects
 * that install a callback into one of ProfileFile's hooks and clear that hook on destruction.
 * RewriteKeepingTimes works on a raw descriptor so it can write without truncating and reset the
 * times on the same file. RenameOver writes a sibling through RewriteInPlace and renames it over
 * the path. Each function returns any failure as text, built from errno where a system call
 * failed.
 */
#include "OtherWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ProfileFile.h"

namespace otherwriter {
namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

QString failed(const char* what) { return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))); }

}  // namespace

// The stat taken beforehand supplies the times to restore and the size, inode and change time to
// check against. pwrite at offset 0 without O_TRUNC keeps the inode. Setting the times updates the
// change time again, so the loop repeats until that time differs from the old one.
QString RewriteKeepingTimes(const QString& path, const QByteArray& bytes) {
  const QByteArray native = QFile::encodeName(path);
  struct stat before;
  if (::stat(native.constData(), &before) != 0) return failed("stat");
  const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failed("open");
  QString error;
  struct stat after = before;
  if (::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size()) error = failed("pwrite");
  // These are the access and modification times, in the order futimens takes them.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  // Only a broken clock keeps the change time for long; this bounds that failure, it is no wait.
  const QDeadlineTimer guard(10000);
  while (error.isEmpty()) {
    if (::futimens(fd, times) != 0 || ::fstat(fd, &after) != 0) error = failed("futimens or fstat");
    else if (!sameTime(after.st_ctim, before.st_ctim)) break;
    else if (guard.hasExpired()) error = QStringLiteral("the file's change time did not move");
  }
  ::close(fd);
  if (error.isEmpty() && (after.st_size != before.st_size || after.st_ino != before.st_ino ||
                          !sameTime(after.st_mtim, before.st_mtim)))
    error = QStringLiteral("the write changed the file's size, inode or modification time");
  return error;
}

// The sibling lies in the same directory, so the rename replaces the path in one step, and the
// path then names a new inode.
QString RenameOver(const QString& path, const QByteArray& bytes) {
  const QString other = path + QStringLiteral(".other");
  const QString written = RewriteInPlace(other, bytes);
  if (!written.isEmpty()) return written;
  if (::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) != 0) return failed("rename");
  return {};
}

// Opening write-only creates a missing file and truncates an existing one while keeping its inode.
// An empty `bytes` leaves an empty file.
QString RewriteInPlace(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return f.errorString();
  if (f.write(bytes) != bytes.size() || !f.flush()) return f.errorString();
  return {};
}

RewriteInTwoParts::RewriteInTwoParts(QString path, QByteArray bytes, qsizetype split)
    : path_(std::move(path)), bytes_(std::move(bytes)), split_(split) {}

RewriteInTwoParts::~RewriteInTwoParts() {
  if (fd_ >= 0) ::close(fd_);
}

// O_TRUNC empties the file before the first part is written. A split past the end puts all of
// `bytes` in first() and leaves nothing for rest().
QString RewriteInTwoParts::first() {
  fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return fd_ < 0 ? failed("open") : write(bytes_.left(split_));
}

// This writes through the descriptor opened by first(), so it reaches that file even if another
// file has since been renamed over the path.
QString RewriteInTwoParts::rest() {
  return fd_ < 0 ? QStringLiteral("the first part was not written") : write(bytes_.mid(split_));
}

// A write shorter than the part is reported as a failure.
QString RewriteInTwoParts::write(const QByteArray& part) {
  return ::write(fd_, part.constData(), size_t(part.size())) == part.size() ? QString() : failed("write");
}

// The hook captures `this`, so it must not outlive the object. Only its first call runs `change`,
// and every call sets `done`.
DuringASave::DuringASave(std::function<void()> change) {
  if (!change) return;
  platform::ProfileFile::setHeldChangeHook([this, change = std::move(change)] {
    if (!done) change();
    done = true;
  });
}

DuringASave::~DuringASave() { platform::ProfileFile::setHeldChangeHook({}); }

// Unlike DuringASave, `change` runs on every call of the hook, and `runs` counts those calls.
WhileTheCopyIsWritten::WhileTheCopyIsWritten(std::function<void()> change) {
  platform::ProfileFile::setBeforeRenameHook([this, change = std::move(change)] {
    ++runs;
    change();
  });
}

WhileTheCopyIsWritten::~WhileTheCopyIsWritten() { platform::ProfileFile::setBeforeRenameHook({}); }

}  // namespace otherwriter
