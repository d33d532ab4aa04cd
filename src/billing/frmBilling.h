#pragma once
// frmBilling: the billing transfer window: sends the billing table files to the exchange.
// The command "32 - Transfer File Billing" runs it modal under the form name "frmBilling". Its transfer work is not
// here yet: for now it opens and closes like the other transfer windows.

#include "shell/ModalForm.h"

class frmBilling : public ModalForm {
  Q_OBJECT

 public:
  explicit frmBilling(QWidget* parent = nullptr);

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();
};
