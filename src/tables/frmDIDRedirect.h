#pragma once
// The table window of the command "18 - DID Redirect" (form name "frmDIDRedirect").
// Its tables are not edited here yet: the window opens, closes and saves like every table
// window of the command tree.

#include "shell/EditorForm.h"

class frmDIDRedirect : public EditorForm {
  Q_OBJECT

 public:
  explicit frmDIDRedirect(QWidget* parent = nullptr);
};
