#pragma once
// "Select Number" for a DSS key (form name "frmInsertDss"): a telephone number, a port number or
// not set; a trunk value opens on the hidden "Trunk :" option and is given back as it was. OK
// puts the composed value into DialogValue; Cancel, Esc and the close box leave it as it was.

#include <array>

#include "tables/keys/KeyDialog.h"
#include "tables/keys/KeyValueEntry.h"

class frmInsertDss : public KeyDialog {
  Q_OBJECT

 public:
  explicit frmInsertDss(QWidget* parent = nullptr);

  void cmdApply_Click() override;

  std::array<QRadioButton*, 4> Option1{};
  KeyEntryBox* txtDialNum = nullptr;
  KeyEntryBox* txtExt = nullptr;
  KeyEntryBox* txtTrunk = nullptr;

 protected:
  void optionClick(int k) override;

 private:
  void ParseValue();
  void EnableOption(int k);
  tables::DssEntry entry() const;

  int currentOption_ = 0;
  tables::DssEntry atLoad_;  // the option and fields as the value opened
};
