#pragma once
// The table window of the command "11 - Incoming List" (form name "frmIncomingLst"): the
// incoming lists, each a name (text editor, 10 characters), three destinations (pick list
// cmbMask: "DID", "Map_Digit", "Wait_Comp" or a number) and a time-out (at most 254). "&Sort"
// packs the lists in use to the top; the save packs too and the ports' day and night lists
// follow their lists.

#include "grid/GridForm.h"
#include "tables/incoming/IncomingListFile.h"

class frmIncomingLst : public GridForm {
  Q_OBJECT

 public:
  explicit frmIncomingLst(QWidget* parent = nullptr);

  void afterListPick(int list, int row, int col, int index) override;
  bool keyAllowed(int col, const grid::TextState& state, QChar ch) override;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  tables::IncomingTables tables_;
};
