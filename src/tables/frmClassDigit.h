#pragma once
// The table window of the command "19 - Ban/Allow Number" (form name "frmClassDigit").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmClassDigit : public EditorForm {
  Q_OBJECT

 public:
  explicit frmClassDigit(QWidget* parent = nullptr);

 protected:
  bool writeTables() override;
};
