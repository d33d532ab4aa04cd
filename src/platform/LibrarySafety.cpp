#include "platform/LibrarySafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace component {

namespace {

bool trustedOwner(uid_t uid) { return uid == getuid() || uid == 0; }

// Why a folder on the way to a library must not be trusted ("" when it may be): one that
// belongs to someone else, or that others can write unless its sticky bit keeps them from
// replacing entries they don't own. `holdsFile` names the folder the file itself is in.
QString unsafeFolderReason(const QString& folder, bool holdsFile) {
  struct stat st {};
  if (lstat(QFile::encodeName(folder).constData(), &st) != 0) return {};
  const QString which = holdsFile ? QStringLiteral("The folder it is in (%1)").arg(folder)
                                  : QStringLiteral("The folder %1 on the way to it").arg(folder);
  if (!trustedOwner(st.st_uid)) return which + QStringLiteral(" belongs to another user.");
  if (st.st_mode & S_ISVTX) return {};
  if (st.st_mode & S_IWOTH)
    return holdsFile ? QStringLiteral("Other users can change the folder it is in (%1).").arg(folder)
                     : QStringLiteral("Other users can change the folder %1 on the way to it.").arg(folder);
  if (st.st_mode & S_IWGRP) return which + QStringLiteral(" can be changed by its group.");
  return {};
}

}  // namespace

QString unsafeLibraryReason(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return QStringLiteral("The registered path is not absolute.");
  // The path is followed one name at a time, as the system does, so that every folder and
  // link it passes is seen; `current` is the folder reached so far, free of links.
  QStringList pending = path.split(u'/', Qt::SkipEmptyParts);
  QString current = QStringLiteral("/");
  QStringList folders{current};
  auto child = [&](const QString& name) { return current == u'/' ? u'/' + name : current + u'/' + name; };
  int followed = 0;
  while (!pending.isEmpty()) {
    const QString name = pending.takeFirst();
    if (name == u'.') continue;
    if (name == QLatin1String("..")) {
      current = QFileInfo(current).path();
      continue;
    }
    const QString next = child(name);
    const QByteArray encoded = QFile::encodeName(next);
    struct stat st {};
    if (lstat(encoded.constData(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
      if (++followed > 40) return {};  // a loop of links: loading fails and says so
      QByteArray target(PATH_MAX, '\0');
      const ssize_t n = readlink(encoded.constData(), target.data(), target.size());
      if (n <= 0) return {};
      target.truncate(n);
      if (!trustedOwner(st.st_uid))
        return QStringLiteral("The link %1 on the way to it belongs to another user.").arg(next);
      const QString to = QFile::decodeName(target);
      pending = to.split(u'/', Qt::SkipEmptyParts) + pending;
      if (to.startsWith(u'/')) current = QStringLiteral("/");
      continue;
    }
    if (!pending.isEmpty()) {
      if (!S_ISDIR(st.st_mode)) return {};
      current = next;
      if (!folders.contains(current)) folders << current;
      continue;
    }
    if (!S_ISREG(st.st_mode)) return QStringLiteral("It is not a library file.");
    if (!trustedOwner(st.st_uid)) return QStringLiteral("It belongs to another user.");
    if (st.st_mode & S_IWOTH) return QStringLiteral("Other users can change it.");
    if (st.st_mode & S_IWGRP) return QStringLiteral("Its group can change it.");
    if (const QString why = unsafeFolderReason(current, true); !why.isEmpty()) return why;
    for (const QString& folder : folders)
      if (folder != current)
        if (const QString why = unsafeFolderReason(folder, false); !why.isEmpty()) return why;
    return {};
  }
  return QStringLiteral("It is not a library file.");  // the path names a folder
}

}  // namespace component
