#pragma once
// The table window of the command "18 - DID Redirect" (form name "frmDIDRedirect"): per row an
// E1 mapping row (list cmbMask), a range of DID digits (DID Start, DID End: up to 4 digits), a
// map type (list cmbMask2) and a map number (list cmbMask3: the numbers for "Number", the
// route lists for "Route List"). "&Sort" packs the rows in use to the top; every save packs.

#include "grid/GridForm.h"
#include "tables/incoming/DidRedirectFile.h"

class frmDIDRedirect : public GridForm {
  Q_OBJECT

 public:
  explicit frmDIDRedirect(QWidget* parent = nullptr);

  QStringList listItems(int list, int row, int col, const QStringList& standard) override;
  void afterListChoice(int list, int row, int col, const QString& oldText) override;
  void afterListPick(int list, int row, int col, int index) override;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  tables::DidTables tables_;
  QStringList numberKeys_;  // the stored key of each item of the map number list as last shown
};
