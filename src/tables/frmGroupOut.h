#pragma once
// The table window of the command "15 - Group Out" (form name "frmGroupOut").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmGroupOut : public EditorForm {
  Q_OBJECT

 public:
  explicit frmGroupOut(QWidget* parent = nullptr);
};
