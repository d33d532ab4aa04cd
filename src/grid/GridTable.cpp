#include "grid/GridTable.h"

#include "grid/GridSpec.h"

namespace grid {

const char* editorName(int editor) {
  switch (editor) {
    case kText: return "txtMask";
    case kList1: return "cmbMask";
    case kList2: return "cmbMask2";
    case kList3: return "cmbMask3";
    default: return "";
  }
}

void GridTable::reset(int rows, int cols) {
  cols_ = cols;
  rows_.assign(static_cast<size_t>(rows < 1 ? 1 : rows), GridRow{});
  for (GridRow& r : rows_) {
    for (int c = 0; c < cols; ++c) r.cells << QString();
  }
}

QString GridTable::text(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return {};
  return rows_[static_cast<size_t>(row)].cells.at(col);
}

void GridTable::setText(int row, int col, const QString& text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return;
  rows_[static_cast<size_t>(row)].cells[col] = text;
}

QStringList GridTable::cells(int row) const {
  QStringList out;
  for (int c = 1; c < cols_; ++c) out << text(row, c);
  return out;
}

}  // namespace grid
