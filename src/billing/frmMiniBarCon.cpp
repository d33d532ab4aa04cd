#include "billing/frmMiniBarCon.h"

#include "shell/WindowRegistry.h"

frmMiniBarCon::frmMiniBarCon(QWidget* parent) : ModalForm(QStringLiteral("frmMiniBarCon"), parent) {
  setObjectName(QStringLiteral("frmMiniBarCon"));
  setWindowTitle(QStringLiteral("Transfer Mini Bar"));
  resize(480, 360);
}

void frmMiniBarCon::registerWindow() { shell::registerWindowClass<frmMiniBarCon>(QStringLiteral("frmMiniBarCon")); }
