#pragma once
// The table window of the command "5 - Link Trunk Number": the 30 link trunk numbers of
// section "LinkTrunk".

#include "tables/system/NumberListForm.h"

class frmLinkTrunk : public NumberListForm {
  Q_OBJECT

 public:
  explicit frmLinkTrunk(QWidget* parent = nullptr) : NumberListForm(tables::kLinkTrunkList, parent) {}
};
