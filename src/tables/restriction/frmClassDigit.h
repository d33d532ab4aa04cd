#pragma once
// The window "19 - Ban/Allow Number" (form name "frmClassDigit"): the 20 restriction classes in
// the list lsCOR, and the grid of the chosen class with its ban numbers in the first column and
// its allow numbers in the second. All 40 lists are held in the window (ClassDigitData); the
// save writes them and repairs the class groups and the profiles that name emptied groups.

#include "grid/GridForm.h"
#include "tables/restriction/ClassDigitData.h"

class QGroupBox;
class QListWidget;
class QPushButton;

class frmClassDigit : public GridForm {
  Q_OBJECT

 public:
  explicit frmClassDigit(QWidget* parent = nullptr);

  QGroupBox* fraCOR = nullptr;  // "COR"
  QListWidget* lsCOR = nullptr;
  QPushButton* cmdSort = nullptr;

  // Index (0 to 19) of the class the grid shows.
  int ShownClass = 0;

  void lsCOR_Click();
  void cmdSort_Click();
  void SortRows(bool ascending);
  void StoreClass(int index);
  void ShowClass(int index);

 protected:
  void Form_Load() override;
  void Load_File() override;
  bool writeTables() override;

 private:
  tables::ClassDigitData data_;
};
