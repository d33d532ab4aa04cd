#pragma once
// "Select Number" for a programmable key (form name "frmInsertKey"): opens on the value in
// DialogValue as one of six options with its entry fields, and on OK puts the composed value
// into DialogValue; Cancel, Esc on an option and the close box leave DialogValue as it was.
// Reads MultiLineCount and the key cell texts of the group the key programming window shows.

#include <QStringList>
#include <array>

#include "tables/keys/KeyDialog.h"
#include "tables/keys/KeyValueEntry.h"

class QComboBox;
class QLabel;
class QListWidget;

class frmInsertKey : public KeyDialog {
  Q_OBJECT

 public:
  frmInsertKey(const QStringList& keyCellTexts, QWidget* parent = nullptr);

  void cmdApply_Click() override;

  std::array<QRadioButton*, 6> Option1{};
  QComboBox* cmbMulti = nullptr;
  QComboBox* cmbGrpOut = nullptr;
  QLabel* Label1 = nullptr;
  KeyEntryBox* txtMapGrpOut = nullptr;
  KeyEntryBox* txtExt = nullptr;
  KeyEntryBox* txtTrunk = nullptr;
  QLabel* Label2 = nullptr;
  KeyEntryBox* txtMapTrunk = nullptr;
  KeyEntryBox* txtTel = nullptr;
  QListWidget* List1 = nullptr;

 protected:
  void optionClick(int k) override;

 private:
  void ParseValue(const QStringList& keyCellTexts);
  void EnableOption(int k);
  // The first entry field of option k (nullptr for "Not Set").
  QWidget* firstField(int k) const;
  void boxAction(tables::BoxAction action);
  tables::KeyEntry entry() const;

  int currentOption_ = 10;
  tables::KeyEntry atLoad_;  // the option and fields as the value opened
};
