#pragma once
// The table window of the command "7 - Call Forward" (form name "frmCallFW").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmCallFW : public EditorForm {
  Q_OBJECT

 public:
  explicit frmCallFW(QWidget* parent = nullptr);
};
