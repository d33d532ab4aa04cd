#include "transfer/frmConnect.h"

#include "shell/WindowRegistry.h"

frmConnect::frmConnect(QWidget* parent) : ModalForm(QStringLiteral("frmConnect"), parent) {
  setObjectName(QStringLiteral("frmConnect"));
  setWindowTitle(QStringLiteral("Transfer Config"));
  resize(480, 360);
}

void frmConnect::registerWindow() { shell::registerWindowClass<frmConnect>(QStringLiteral("frmConnect")); }
