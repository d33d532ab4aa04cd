#pragma once
// The table window of the command "13 - Route Map Digit" (form name "frmRouteMap").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmRouteMap : public EditorForm {
  Q_OBJECT

 public:
  explicit frmRouteMap(QWidget* parent = nullptr);
};
