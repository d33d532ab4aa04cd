#pragma once
// The table window of the command "21 - System Configuration" (form name "frmSystemConfig").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmSystemConfig : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSystemConfig(QWidget* parent = nullptr);
};
