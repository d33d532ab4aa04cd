#pragma once
// The table window of the command "17 - E1 Numbering" (form name "frmE1Numbering").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmE1Numbering : public EditorForm {
  Q_OBJECT

 public:
  explicit frmE1Numbering(QWidget* parent = nullptr);
};
