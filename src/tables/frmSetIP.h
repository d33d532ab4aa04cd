#pragma once
// The table window of the command "28 - IP PBX" (form name "frmSetIP").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmSetIP : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSetIP(QWidget* parent = nullptr);
};
