#pragma once
// The table window of the command "29 - Setup Key Config" (form name "frmSetupKey").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmSetupKey : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSetupKey(QWidget* parent = nullptr);
};
