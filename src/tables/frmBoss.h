#pragma once
// The table window of the command "4 - Boss and Secretary" (form name "frmBoss").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmBoss : public EditorForm {
  Q_OBJECT

 public:
  explicit frmBoss(QWidget* parent = nullptr);
};
