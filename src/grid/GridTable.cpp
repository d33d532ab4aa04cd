/*
 * Stores a grid's rows as a vector of GridRow with bounds-checked cell access, and gives each
 * editor code a fixed name.
 */
#include "grid/GridTable.h"

#include "grid/GridConfig.h"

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
  // Every row starts as the same list of empty cells, shared until a cell of it is set.
  GridRow blank;
  blank.cells.resize(cols < 0 ? 0 : cols);
  // At least one row, the title row, always exists; for example, reset(0, 3) leaves one row of
  // three empty cells. A negative cols gives rows with no cells.
  rows_.assign(static_cast<size_t>(rows < 1 ? 1 : rows), blank);
}

QString GridTable::text(int row, int col) const {
  // Reads outside the table return an empty string, and setText ignores writes outside it.
  if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return {};
  return rows_[static_cast<size_t>(row)].cells.at(col);
}

void GridTable::setText(int row, int col, const QString& text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return;
  rows_[static_cast<size_t>(row)].cells[col] = text;
}

QStringList GridTable::cells(int row) const {
  // Drops column 0. A row outside the table gives cols - 1 empty strings.
  if (row < 0 || row >= rowCount()) return QStringList(cols_ > 1 ? cols_ - 1 : 0);
  return rows_[static_cast<size_t>(row)].cells.mid(1, cols_ > 1 ? cols_ - 1 : 0);
}

}  // namespace grid
