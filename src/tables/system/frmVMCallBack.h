#pragma once
// The table window of the command "22 - VM Call Back" (form name "frmVMCallBack"): the ten
// voice-mail call-back rules of section "VMCallBack", check digits and insert digits, kept
// in place (no sorting, no packing).

#include "grid/GridForm.h"

class frmVMCallBack : public GridForm {
  Q_OBJECT

 public:
  explicit frmVMCallBack(QWidget* parent = nullptr);

 protected:
  void Load_File() override;
  bool writeTables() override;
};
