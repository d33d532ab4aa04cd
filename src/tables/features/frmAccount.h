#pragma once
// The table window of the command "9 - Account" (form name "frmAccount"): 200 account codes,
// each with a password, the number of the port it is bound to, a configuration profile, a
// tenant and a time. Passwords show as "*" while their cell is not being edited and are never
// copied, pasted or put in the caption. A save checks for repeated codes and puts the rows in
// account order first.

#include "grid/GridForm.h"
#include "tables/features/FeatureFile.h"

class QGroupBox;
class QListWidget;
class QPushButton;

class frmAccount : public GridForm {
  Q_OBJECT

 public:
  explicit frmAccount(QWidget* parent = nullptr);

  void CheckRepeatAccount();

  QPushButton* cmdCheck = nullptr;
  QGroupBox* frameChk = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* cmdClose = nullptr;

  QStringList listItems(int list, int row, int col, const QStringList& standard) override;
  bool sortTable(bool ascending) override;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  QList<tables::AccountRow> rowsOfGrid() const;
  // Fills List1 with the repeated codes; returns whether there are any.
  bool showRepeats();
  tables::AccountTable table_;
};
