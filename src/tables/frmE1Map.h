#pragma once
// The table window of the command "16 - E1 Mapping" (form name "frmE1Map").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmE1Map : public EditorForm {
  Q_OBJECT

 public:
  explicit frmE1Map(QWidget* parent = nullptr);
};
