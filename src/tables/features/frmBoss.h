#pragma once
// The table window of the command "4 - Boss and Secretary" (form name "frmBoss"): twenty pairs,
// each a boss chosen by the number of its port (cmbMask) and a secretary chosen by number
// (cmbMask2). A pair the user did not touch keeps the port and number rows it was stored with.

#include "grid/GridForm.h"
#include "tables/features/FeatureFile.h"

class frmBoss : public GridForm {
  Q_OBJECT

 public:
  explicit frmBoss(QWidget* parent = nullptr);

  bool gridKeyPress(QChar ch) override;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  tables::BossTable table_;
};
