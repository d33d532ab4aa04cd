#pragma once
// frmConnect: the configuration transfer window: gets the whole configuration from the exchange and sends it.
// The command "31 - Transfer Config" runs it modal under the form name "frmConnect". Its transfer work is not
// here yet: for now it opens and closes like the other transfer windows.

#include "shell/ModalForm.h"

class frmConnect : public ModalForm {
  Q_OBJECT

 public:
  explicit frmConnect(QWidget* parent = nullptr);

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();
};
