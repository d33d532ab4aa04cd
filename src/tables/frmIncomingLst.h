#pragma once
// The table window of the command "11 - Incoming List" (form name "frmIncomingLst").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmIncomingLst : public EditorForm {
  Q_OBJECT

 public:
  explicit frmIncomingLst(QWidget* parent = nullptr);
};
