#pragma once
// The table window of the command "27 - PBX Link Table" (form name "frmSetRoute"): the PBX ID
// and gateway selectors (cmbPID, cmbGW) above a grid of the 16 link entries, each a card ID
// (list cmbMask, "1".."15") and a device (list cmbMask2, "0", "1"). No text editor, no typing,
// no Save button: the table is saved through Cancel's question or when the shell closes it.

#include "grid/GridForm.h"

class QComboBox;
class QLabel;

class frmSetRoute : public GridForm {
  Q_OBJECT

 public:
  explicit frmSetRoute(QWidget* parent = nullptr);

  QComboBox* cmbPID = nullptr;
  QComboBox* cmbGW = nullptr;

  // The Device editor empties a cell that holds no device (empty, or 2 and above).
  void beforeShowEditor(int editor, int row, int col) override;

 protected:
  void Load_File() override;
  bool writeTables() override;
};
