/*
 * Defines the shell's shared globals with their starting values; InitGlobals resets the open form,
 * file path, node indexes and change flag, leaving the other globals as they stand.
 */
#include "shell/Globals.h"

QString ConfigFilePath;
QString CurrentForm;
bool DataChanged = false;
bool FormClosing = false;
bool CompareMode = false;
QString DialogValue;
int MultiLineCount = 0;
qint16 ClickedNode = 0;
qint16 SelectedNode = 0;
QVariant MsgAnswer;
QString PendingCommand;

void InitGlobals() {
  CurrentForm.clear();
  ConfigFilePath.clear();
  ClickedNode = 0;
  SelectedNode = 0;
  DataChanged = false;
}
