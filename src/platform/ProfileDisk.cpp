#include "platform/ProfileDisk.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::profiledisk {
namespace {

// The new content of a file is written beside it into a file without a name, which gets the
// file's name, this tag, the writer's process id and a unique tail only once it is complete,
// and is then renamed over the file (where the file system has no unnamed files, the copy
// carries that name from the start). A copy left by a writer that was killed before the rename
// is stale: the next write of the same file removes it.
constexpr char kCopyTag[] = ".dialmere-save-";

bool processAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

void removeStaleCopies(const QByteArray& nativePath, const QByteArray& dir) {
  const QByteArray prefix = nativePath.mid(nativePath.lastIndexOf('/') + 1) + kCopyTag;
  DIR* d = ::opendir(dir.constData());
  if (!d) return;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(d)) {
    const QByteArray name(e->d_name);
    if (!name.startsWith(prefix)) continue;
    const QByteArray tail = name.mid(prefix.size());
    const qsizetype dash = tail.indexOf('-');
    bool ok = false;
    const long pid = dash > 0 ? tail.left(dash).toLong(&ok) : 0;
    if (!ok || (pid != ::getpid() && processAlive(pid_t(pid)))) continue;
    const QByteArray full = dir + '/' + name;
    struct stat st;
    if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me) ::unlink(full.constData());
  }
  ::closedir(d);
}

bool writeAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// The name of a copy of this writer beside the file.
QByteArray copyName(const QByteArray& nativePath) {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray tail(6, '0');
  for (char& c : tail) c = kDigits[QRandomGenerator::global()->bounded(int(sizeof kDigits - 1))];
  return nativePath + kCopyTag + QByteArray::number(::getpid()) + '-' + tail;
}

// Writes `data` into a new file in `dir` that has no name yet, then names it `*copy`, so the
// copy is seen beside the file only for as long as the rename needs. False, and no copy, when
// the file system cannot make such a file or the write fails.
bool writeUnnamedCopy(const QByteArray& nativePath, const QByteArray& dir, mode_t mode, const QByteArray& data,
                      QByteArray* copy) {
  const int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  bool named = false;
  for (int tries = 0; ok && !named && tries < 16; ++tries) {
    *copy = copyName(nativePath);
    named = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, copy->constData(), AT_SYMLINK_FOLLOW) == 0;
    if (!named && errno != EEXIST) break;
  }
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return named;
}

// Writes `data` into a named copy made beside the file the usual way.
bool writeNamedCopy(const QByteArray& nativePath, mode_t mode, const QByteArray& data, QByteArray* copy) {
  QByteArray tmpl = nativePath + kCopyTag + QByteArray::number(::getpid()) + "-XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  *copy = tmpl;
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  const int saved = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(tmpl.constData());
    errno = saved;
  }
  return ok;
}

// Why a write was not made: an errno value, or, for a path that names a named pipe, a socket or
// a device (kinds of file without an errno of their own), the negated type bits of its mode.
int notAPlainFile(mode_t mode) { return S_ISDIR(mode) ? EISDIR : -int(mode & S_IFMT); }

}  // namespace

QString reasonText(int error) {
  if (error >= 0) return QString::fromLocal8Bit(std::strerror(error));
  switch (-error) {
    case S_IFIFO: return QStringLiteral("Is a named pipe (FIFO)");
    case S_IFSOCK: return QStringLiteral("Is a socket");
    case S_IFCHR: return QStringLiteral("Is a character device");
    case S_IFBLK: return QStringLiteral("Is a block device");
    default: return QStringLiteral("Is not a plain file");
  }
}

int replaceRefusal(const QByteArray& nativePath, mode_t* mode) {
  struct stat st;
  if (::stat(nativePath.constData(), &st) != 0) {
    if (errno != ENOENT) return errno;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    *mode = 0666 & ~mask;
    return 0;
  }
  if (!S_ISREG(st.st_mode)) return notAPlainFile(st.st_mode);
  if (!(st.st_mode & S_IWUSR)) return EACCES;  // a read-only file stays as it is
  *mode = st.st_mode & 07777;
  return 0;
}

Copy::~Copy() {
  remove();
  release();
}

void Copy::remove() {
  if (!copy_.isEmpty()) ::unlink(copy_.constData());
  copy_.clear();
}

void Copy::release() {
  if (replaced_ >= 0) ::close(replaced_);
  replaced_ = -1;
}

int Copy::write(const QByteArray& nativePath, const QByteArray& data) {
  remove();
  release();
  mode_t mode = 0;
  if (const int refusal = replaceRefusal(nativePath, &mode)) return refusal;

  file_ = nativePath;
  const qsizetype slash = nativePath.lastIndexOf('/');
  dir_ = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : nativePath.left(slash));
  removeStaleCopies(nativePath, dir_);
  // A failure that left no errno (a write that wrote nothing) still fails.
  if (!writeUnnamedCopy(nativePath, dir_, mode, data, &copy_) && !writeNamedCopy(nativePath, mode, data, &copy_)) {
    copy_.clear();
    return errno != 0 ? errno : EIO;
  }
  // A path that names nothing to open (a missing file) holds nothing.
  replaced_ = ::open(nativePath.constData(), O_PATH | O_CLOEXEC);
  return 0;
}

int Copy::putInPlace() {
  if (::rename(copy_.constData(), file_.constData()) != 0) {
    const int error = errno != 0 ? errno : EIO;
    remove();
    return error;
  }
  copy_.clear();
  return 0;
}

void Copy::finish() {
  release();
  const int dfd = ::open(dir_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

int replaceFile(const QByteArray& nativePath, const QByteArray& data) {
  Copy copy;
  if (const int error = copy.write(nativePath, data)) return error;
  if (const int error = copy.putInPlace()) return error;
  copy.finish();
  return 0;
}

QByteArray resolvePath(const QByteArray& absolutePath) {
  QByteArray current = absolutePath;
  for (int hops = 0; hops <= 40; ++hops) {
    const qsizetype slash = current.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : current.left(slash);
    char real[PATH_MAX];
    if (!::realpath(folder.constData(), real)) return errno == ELOOP ? QByteArray() : current;
    QByteArray at(real);
    if (!at.endsWith('/')) at += '/';
    at += current.mid(slash + 1);
    struct stat st;
    if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(at.constData(), buf, sizeof buf);
    if (n <= 0 || n >= ssize_t(sizeof buf)) return {};
    const QByteArray target(buf, n);
    current = target.startsWith('/') ? target : at.left(at.lastIndexOf('/') + 1) + target;
  }
  return {};
}

}  // namespace platform::profiledisk
