#pragma once
// The table window of the command "26 - Run Script" (form name "frmRunScript").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmRunScript : public EditorForm {
  Q_OBJECT

 public:
  explicit frmRunScript(QWidget* parent = nullptr);
};
