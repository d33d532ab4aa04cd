#pragma once
// The table window of the command "8 - Voice Mail Box" (form name "frmVMBox"): the voice-mail
// use, group, language, call screening and personal message mode of every port, each chosen
// from a list (cmbMask).

#include "tables/features/PortFeatureView.h"

class frmVMBox : public PortFeatureView {
  Q_OBJECT

 public:
  explicit frmVMBox(QWidget* parent = nullptr);

  QStringList listItems(int list, int row, int col, const QStringList& standard) override;
};
