#pragma once
// The table window of the command "16 - E1 Mapping" (form name "frmE1Map"): per E1 span a
// start and an end port (list cmbMask of the E1 ports' labels, card "/" channel) and a mode
// (list cmbMask2). "&Sort Desc" / "&Sort Asc" order the rows by start label; the save orders
// them by start and end port, and the E1 numbering and DID redirection rows follow their span.

#include "grid/GridForm.h"
#include "tables/incoming/E1Tables.h"

class frmE1Map : public GridForm {
  Q_OBJECT

 public:
  explicit frmE1Map(QWidget* parent = nullptr);

  void afterListPick(int list, int row, int col, int index) override;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  tables::E1MapTables tables_;
};
