#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace platform {
namespace {
std::unique_ptr<QLockFile> g_lock;
}

bool anotherInstanceRunning(const QString& lockName) {
  if (g_lock && g_lock->isLocked()) return false;  // this copy holds it already
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(lockName));
  lock->setStaleLockTime(0);  // a lock left by a crashed copy is recognised by its pid
  if (lock->tryLock(0)) {
    g_lock = std::move(lock);
    return false;
  }
  return lock->error() == QLockFile::LockFailedError;
}

void releaseInstanceLock() {
  if (g_lock) g_lock->unlock();
  g_lock.reset();
}

}  // namespace platform
