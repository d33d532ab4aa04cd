/*
 * Holds the shared link values with their start values and resolves the folder of the system file,
 * which a non-empty override replaces.
 */
#include "link/LinkGlobals.h"

#include <QCoreApplication>
#include <QDir>

quint8 LinkAddress = 0xFF;
bool DirectLink = true;
quint8 WritePieceSize = 0;
bool TraceOn = false;
bool PasswordDialogOpen = false;

namespace pbxlink {
namespace {
QString& folderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

QString systemFolder() {
  // An empty override falls back to the executable's folder.
  if (!folderOverride().isEmpty()) return folderOverride();
  return QCoreApplication::applicationDirPath();
}

void setSystemFolder(const QString& folder) { folderOverride() = folder; }

QString systemFilePath() { return QDir(systemFolder()).filePath(QStringLiteral("system.qxr")); }

void resetLinkGlobals() {
  LinkAddress = 0xFF;
  DirectLink = true;
  WritePieceSize = 0;
  TraceOn = false;
  PasswordDialogOpen = false;
}

}  // namespace pbxlink
