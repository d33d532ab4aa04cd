#pragma once
// The table window of the command "1 - Setup Number" (form name "frmExtension"): the number
// table in a grid of number, type, value, company and name, with the Type editor, the Value
// editor whose list follows the row's type, and the repeat checks. The table is read, saved and
// its references repaired by tables/NumberTable; the window shows the rows and turns clicks into
// calls.

#include "grid/GridForm.h"
#include "tables/numbers/NumberTable.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmExtension : public GridForm {
  Q_OBJECT

 public:
  explicit frmExtension(QWidget* parent = nullptr);

  QPushButton* cmdCheck = nullptr;
  QPushButton* cmdChk_port = nullptr;
  QGroupBox* frameChk = nullptr;
  QLabel* Label8 = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* cmdClose = nullptr;

  void CheckRepeatNumber();
  void CheckRepeatPort();
  void cmdClose_Click();

  // GridHooks
  QStringList listItems(int list, int row, int col, const QStringList& standard) override;
  void afterListChoice(int list, int row, int col, const QString& oldText) override;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  QList<tables::NumberRow> rows() const;
  void showRows(const QList<tables::NumberRow>& rows);
  void showRepeats(const QString& caption, const QStringList& repeats, const QString& none);

  tables::NumberSnapshot held_;
};
