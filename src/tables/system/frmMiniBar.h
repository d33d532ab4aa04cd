#pragma once
// The table window of the command "25 - Mini Bar" (form name "frmMiniBar"): the 512 mini-bar
// items of section "MiniBar", a name and a price each. Beside each item stands the number of
// the exchange's record it is sent to; items keep their rows (and so their records) on save.

#include "grid/GridForm.h"

class frmMiniBar : public GridForm {
  Q_OBJECT

 public:
  explicit frmMiniBar(QWidget* parent = nullptr);

 protected:
  void Load_File() override;
  bool writeTables() override;
  // A name takes only characters the exchange can show (and never "|").
  bool keyAllowed(int col, const grid::TextState& state, QChar ch) override;
};
