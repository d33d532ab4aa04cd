/*
 * Finds the built library and the registration tool from paths fixed at build time, and runs the
 * tool as a child process. Its output and error streams are merged into one text, extra
 * "NAME=value" entries are layered over the inherited environment, and a run that takes more than
 * 60 seconds counts as a failure.
 */
#include "ControlRegistration.h"

#include <QFileInfo>
#include <QProcess>

QString builtTallybox() { return QFileInfo(QStringLiteral(TALLYBOX_LIBRARY)).canonicalFilePath(); }

QString ctlregProgram() { return QStringLiteral(CTLREG_PROGRAM); }

int runCtlreg(const QStringList& args, QString* output, const QStringList& environment) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  if (!environment.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the first '=' splits an entry, so a value may itself contain '='.
    for (const QString& entry : environment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    tool.setProcessEnvironment(env);
  }
  tool.start(ctlregProgram(), args);
  if (!tool.waitForFinished(60000)) return -1;
  if (output) *output = QString::fromLocal8Bit(tool.readAll());
  // A crashed tool also gives -1, so 0 means a normal exit with code 0.
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

bool registerTallybox(QString* output) { return runCtlreg({builtTallybox()}, output) == 0; }
