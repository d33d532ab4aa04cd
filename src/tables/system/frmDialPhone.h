#pragma once
// The table window of the command "6 - Key Dial Phone Number": the 24 key dial phone
// numbers of section "DialPhone".

#include "tables/system/NumberListForm.h"

class frmDialPhone : public NumberListForm {
  Q_OBJECT

 public:
  explicit frmDialPhone(QWidget* parent = nullptr) : NumberListForm(tables::kDialPhoneList, parent) {}
};
