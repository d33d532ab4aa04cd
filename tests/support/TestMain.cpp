// The main of every test program: Qt runs offscreen, in a private home of its own, so the
// tests never touch the user's settings, data folder or runtime lock.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/SingleInstance.h"

namespace {

// The offscreen platform warns once per window that it cannot pass size hints on; that says
// nothing about the program, so it is kept out of the test logs.
QtMessageHandler g_defaultHandler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  g_defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  g_defaultHandler = qInstallMessageHandler(filterMessages);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Child processes started by a test share their parent's private home.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/trellium-test-XXXXXX"));
  if (qEnvironmentVariableIsSet("TRELLIUM_TEST_HOME")) {
    home.setAutoRemove(false);
    home.remove();
  } else if (home.isValid()) {
    qputenv("TRELLIUM_TEST_HOME", QFile::encodeName(home.path()));
  }
  if (qEnvironmentVariableIsSet("TRELLIUM_TEST_HOME")) {
    const QByteArray root = qgetenv("TRELLIUM_TEST_HOME");
    const QString rootPath = QFile::decodeName(root);
    QDir(rootPath).mkpath(QStringLiteral("config"));
    QDir(rootPath).mkpath(QStringLiteral("data"));
    QDir(rootPath).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(rootPath + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trellium"));
  // Used by the single-instance test: report whether another copy holds the named lock.
  if (qEnvironmentVariableIsSet("TRELLIUM_PROBE_LOCK"))
    return platform::anotherInstanceRunning(qEnvironmentVariable("TRELLIUM_PROBE_LOCK")) ? 0 : 3;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
