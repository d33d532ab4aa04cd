#include "billing/frmBilling.h"

#include "shell/WindowRegistry.h"

frmBilling::frmBilling(QWidget* parent) : ModalForm(QStringLiteral("frmBilling"), parent) {
  setObjectName(QStringLiteral("frmBilling"));
  setWindowTitle(QStringLiteral("Transfer File Billing"));
  resize(480, 360);
}

void frmBilling::registerWindow() { shell::registerWindowClass<frmBilling>(QStringLiteral("frmBilling")); }
