#pragma once
// The table window of the command "22 - VM Call Back" (form name "frmVMCallBack").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmVMCallBack : public EditorForm {
  Q_OBJECT

 public:
  explicit frmVMCallBack(QWidget* parent = nullptr);
};
