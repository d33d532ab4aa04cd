#pragma once
// The number list windows "5 - Link Trunk Number" and "6 - Key Dial Phone Number": one grid
// window configured twice (a single digits column, one row a key, no sorting or packing).

#include "grid/GridForm.h"
#include "tables/system/NumberListData.h"

class NumberListForm : public GridForm {
  Q_OBJECT

 public:
  NumberListForm(const tables::NumberListKind& kind, QWidget* parent);

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  const tables::NumberListKind& kind_;
};

// The grid windows of the lists (number lists, call-back rules, mini-bar items) keep their Save
// button below their visible area: it exists (the shell and the tests reach it) but is not
// shown.
EditorTraits HiddenSaveTraits();
void HideSaveButton(EditorForm* form);
