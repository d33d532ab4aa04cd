#pragma once
// The table window of the command "10 - Hunt Group" (form name "frmGroupOfHunt").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmGrpHunt : public EditorForm {
  Q_OBJECT

 public:
  explicit frmGrpHunt(QWidget* parent = nullptr);
};
