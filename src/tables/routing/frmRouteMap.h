#pragma once
// The table window of the command "13 - Route Map Digit" (form name "frmRouteMap"): 200 rows of
// dialled-digit patterns, each with a Send Number choice (cmbMask), the route list it selects
// (cmbMask2), a Release CO flag and a Timeout typed into the editable box cmbMask3 or chosen as
// "No Limit". The Sort button and the save only move the filled rows to the top.

#include "grid/GridForm.h"

class frmRouteMap : public GridForm {
  Q_OBJECT

 public:
  explicit frmRouteMap(QWidget* parent = nullptr);

  bool gridKeyPress(QChar ch) override;
  void afterEnterCell(int row, int col) override;
  bool keyAllowed(int col, const grid::TextState& state, QChar ch) override;

 protected:
  void Load_File() override;
  bool writeTables() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool timeoutBoxKey(QKeyEvent* event);
  void gridDelete();
  void showTimeoutText(const QString& text);
};
