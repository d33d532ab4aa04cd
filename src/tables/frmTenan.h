#pragma once
// The table window of the command "12 - Tenan" (form name "frmTenan").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmTenan : public EditorForm {
  Q_OBJECT

 public:
  explicit frmTenan(QWidget* parent = nullptr);
};
