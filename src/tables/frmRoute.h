#pragma once
// The table window of the command "14 - Route List" (form name "frmRoute").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmRoute : public EditorForm {
  Q_OBJECT

 public:
  explicit frmRoute(QWidget* parent = nullptr);
};
