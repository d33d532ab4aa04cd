/*
 * Creates, fills and closes the file behind SendLogFile. open always drops any file held first,
 * makes the folder, then creates the file with POSIX open so that a symbolic link in its place is
 * refused, and hands the descriptor to the QFile, which closes it from then on. writeLine does
 * nothing while no file is open and flushes each line as it goes.
 */
#include "link/SendLogFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pbxlink {

QString SendLogFile::defaultPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // Used only when the system gives no writable per-user data folder.
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share/Trellium");
  return base + QStringLiteral("/send.log");
}

bool SendLogFile::open(const QString& path, QString* error) {
  close();
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the folder ") + folder;
    return false;
  }
  // Created owner-only and never through a symbolic link planted in its place.
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = QStringLiteral("Cannot create the file ") + path;
    return false;
  }
  ::fchmod(fd, 0600);
  if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    if (error) *error = file_.errorString();
    return false;
  }
  // Set only on success; after a failure path() still gives the earlier path.
  path_ = path;
  return true;
}

void SendLogFile::close() {
  if (file_.isOpen()) file_.close();
}

void SendLogFile::writeLine(const QString& line) {
  if (!file_.isOpen()) return;
  file_.write(line.toLocal8Bit() + "\r\n");
  file_.flush();
}

}  // namespace pbxlink
