#pragma once
// The table window of the command "20 - Ban Number Group" (form name "frmCORGroup").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmCORGroup : public EditorForm {
  Q_OBJECT

 public:
  explicit frmCORGroup(QWidget* parent = nullptr);

 protected:
  bool writeTables() override;
};
