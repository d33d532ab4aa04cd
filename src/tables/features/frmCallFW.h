#pragma once
// The table window of the command "7 - Call Forward" (form name "frmCallFW"): the
// do-not-disturb flag (list cmbMask), the five forward destinations and the ring time (text
// editor txtMask, digits) of every port.

#include "tables/features/PortFeatureView.h"

class frmCallFW : public PortFeatureView {
  Q_OBJECT

 public:
  explicit frmCallFW(QWidget* parent = nullptr);

  // The ring time is judged by the text the key would give, wherever the caret stands.
  bool keyAllowed(int col, const grid::TextState& state, QChar ch) override;
};
