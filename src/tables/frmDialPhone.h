#pragma once
// The table window of the command "6 - Key Dial Phone Number" (form name "frmDialPhone").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmDialPhone : public EditorForm {
  Q_OBJECT

 public:
  explicit frmDialPhone(QWidget* parent = nullptr);
};
