#pragma once
// The table window of the command "27 - PBX Link Table" (form name "frmSetRoute").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmSetRoute : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSetRoute(QWidget* parent = nullptr);
};
