#pragma once
// The table window of the command "2 - Port Define" (form name "frmPortDef").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmPortSys_Def : public EditorForm {
  Q_OBJECT

 public:
  explicit frmPortSys_Def(QWidget* parent = nullptr);
};
