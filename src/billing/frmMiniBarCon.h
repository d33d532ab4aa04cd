#pragma once
// frmMiniBarCon: the mini-bar transfer window: gets mini-bar data from the exchange and sends it.
// The command "30 - Transfer Mini Bar" runs it modal under the form name "frmMiniBarCon". Its transfer work is not
// here yet: for now it opens and closes like the other transfer windows.

#include "shell/ModalForm.h"

class frmMiniBarCon : public ModalForm {
  Q_OBJECT

 public:
  explicit frmMiniBarCon(QWidget* parent = nullptr);

  // Registers the window under its form name (shell::registerWindow).
  static void registerWindow();
};
