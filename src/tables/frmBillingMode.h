#pragma once
// The table window of the command "24 - Billing Mode" (form name "frmBillingMode").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmBillingMode : public EditorForm {
  Q_OBJECT

 public:
  explicit frmBillingMode(QWidget* parent = nullptr);
};
