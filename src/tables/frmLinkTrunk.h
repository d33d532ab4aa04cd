#pragma once
// The table window of the command "5 - Link Trunk Number" (form name "frmLinkTrunk").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmLinkTrunk : public EditorForm {
  Q_OBJECT

 public:
  explicit frmLinkTrunk(QWidget* parent = nullptr);
};
