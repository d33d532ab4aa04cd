#pragma once
// The table window of the command "17 - E1 Numbering" (form name "frmE1Numbering"): per row an
// E1 mapping row (list cmbMask of the mapping rows with both ports), a numbering of up to 20
// digits, "*" and "#", and a digit check of up to two digits. "&Sort" and every save order the
// rows by E1 and numbering, rows without an E1 last.

#include "grid/GridForm.h"

class frmE1Numbering : public GridForm {
  Q_OBJECT

 public:
  explicit frmE1Numbering(QWidget* parent = nullptr);

 protected:
  void Load_File() override;
  bool writeTables() override;
};
