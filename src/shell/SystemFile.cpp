/*
 * Keeps an optional folder override; while it is empty, the folder and the system file path follow
 * the running program's own folder.
 */
#include "shell/SystemFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_programFolder;
}

QString ProgramFolder() {
  return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetProgramFolder(const QString& folder) { g_programFolder = folder; }

QString SystemFilePath() { return QDir(ProgramFolder()).filePath(QStringLiteral("system.qxr")); }
