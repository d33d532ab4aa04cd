#pragma once
// The table window of the command "25 - Mini Bar" (form name "frmMiniBar").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmMiniBar : public EditorForm {
  Q_OBJECT

 public:
  explicit frmMiniBar(QWidget* parent = nullptr);
};
