#pragma once
// The table window of the command "23 - PABX Mode" (form name "frmPABXMode").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmPABXMode : public EditorForm {
  Q_OBJECT

 public:
  explicit frmPABXMode(QWidget* parent = nullptr);
};
