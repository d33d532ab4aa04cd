#pragma once
// The table window of the command "1 - Setup Number" (form name "frmExtension").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmExtension : public EditorForm {
  Q_OBJECT

 public:
  explicit frmExtension(QWidget* parent = nullptr);
};
