#include "ControlRegistration.h"

#include <QFileInfo>
#include <QProcess>

QString builtTallybox() { return QFileInfo(QStringLiteral(TALLYBOX_LIBRARY)).canonicalFilePath(); }

QString ctlregProgram() { return QStringLiteral(CTLREG_PROGRAM); }

int runCtlreg(const QStringList& args, QString* output) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(ctlregProgram(), args);
  if (!tool.waitForFinished(60000)) return -1;
  if (output) *output = QString::fromLocal8Bit(tool.readAll());
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

bool registerTallybox(QString* output) { return runCtlreg({builtTallybox()}, output) == 0; }
