#pragma once
// The table window of the command "3 - Port Config" (form name "frmPortConfigDefine").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmPortConfig_Def : public EditorForm {
  Q_OBJECT

 public:
  explicit frmPortConfig_Def(QWidget* parent = nullptr);
};
