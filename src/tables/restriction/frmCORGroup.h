#pragma once
// The window "20 - Ban Number Group" (form name "frmCORGroup"): the 15 groups of restriction
// classes in the list lsCORGroup, and the grid of the chosen group's member classes, each
// chosen from the list editor cmbMask. All groups are held in the window (CorGroupData); the
// save writes them and clears the profile references to every group saved without classes.

#include "grid/GridForm.h"
#include "tables/restriction/CorGroupData.h"

class QGroupBox;
class QListWidget;

class frmCORGroup : public GridForm {
  Q_OBJECT

 public:
  explicit frmCORGroup(QWidget* parent = nullptr);

  QGroupBox* fraCORGroup = nullptr;  // "COR Group"
  QListWidget* lsCORGroup = nullptr;

  // Index (0 to 14) of the group the grid shows.
  int ShownGroup = 0;

  void lsCORGroup_Click();
  // The Edit menu's Delete: after its question, the current cell only.
  void mnu_delete_Click();
  void SortRows(bool ascending);
  void StoreGroup(int index);
  void ShowGroup(int index);

 protected:
  void Form_Load() override;
  void Load_File() override;
  bool writeTables() override;

 private:
  tables::CorGroupData data_;
};
