#pragma once
// The table window of the command "9 - Account" (form name "frmAccount").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmAccount : public EditorForm {
  Q_OBJECT

 public:
  explicit frmAccount(QWidget* parent = nullptr);
};
