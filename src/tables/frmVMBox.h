#pragma once
// The table window of the command "8 - Voice Mail Box" (form name "frmVMBox").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmVMBox : public EditorForm {
  Q_OBJECT

 public:
  explicit frmVMBox(QWidget* parent = nullptr);
};
