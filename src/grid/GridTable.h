#pragma once
// The cells of a grid window, one row per record, with what each row carries along when rows
// move: the held fields of the record that the grid does not show, and the origin key (the key
// number the row had when the window loaded; 0 for a row that came from no stored key).
//
// Row 0 holds the titles and column 0 the row numbers; every cell holds text.

#include <QString>
#include <QStringList>
#include <vector>

namespace grid {

struct GridRow {
  QStringList cells;  // columns 0 .. cols - 1
  QStringList held;   // the record's fields not shown
  int origin = 0;
};

class GridTable {
 public:
  // rows with the title row, cols with the row-number column; every cell "".
  void reset(int rows, int cols);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  int colCount() const { return cols_; }

  QString text(int row, int col) const;
  void setText(int row, int col, const QString& text);

  GridRow& row(int row) { return rows_.at(row); }
  const GridRow& row(int row) const { return rows_.at(row); }
  std::vector<GridRow>& rows() { return rows_; }

  // Data rows 1 .. n as the window stores them.
  QStringList cells(int row) const;  // columns 1 .. cols - 1

 private:
  std::vector<GridRow> rows_;
  int cols_ = 0;
};

}  // namespace grid
