/*
 * Presents the controller's table to Qt views with row 0 and column 0 removed: view cell (i, j) is
 * table cell (i + 1, j + 1), row 0 gives the column titles and column 0 gives the row labels. The
 * model caches the shape and the column-0 labels. reshape() resets every view after the row or
 * column count changes. refresh() either reshapes or reports all cells as changed, and announces
 * only those row labels that differ from the cached copy. The cell colours follow the controller's
 * current cell and selection, so views see new colours only through refresh().
 */
#include "grid/GridModel.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>

#include "grid/GridController.h"

namespace grid {

GridModel::GridModel(GridController& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  // The counts leave out the title row and the number column, and std::max keeps an empty table at
  // 0 instead of -1; for example, 5 table rows give 4 data rows.
  rows_ = std::max(grid_.rows() - 1, 0);
  cols_ = std::max(grid_.cols() - 1, 0);
  takeRowLabels();
}

namespace {

// Column 0 of data row r (from 0), read in place.
const QString& labelOf(const GridController& grid, int r) {
  // Static, so the returned reference stays valid when the row has no cells.
  static const QString none;
  // Table row r + 1 is read through row(), which uses vector::at, so r must be below the table's
  // data row count or at() throws.
  const QStringList& cells = grid.table().row(r + 1).cells;
  return cells.isEmpty() ? none : cells.front();
}

}  // namespace

void GridModel::takeRowLabels() {
  // Resizing first keeps the indexed writes in range and drops the labels of rows that are gone.
  rowLabels_.resize(rows_);
  for (int r = 0; r < rows_; ++r) rowLabels_[r] = labelOf(grid_, r);
}

// The table is flat, so a valid parent has no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  // Shifts past the title row and the number column; for example, view index (0, 0) reads table
  // cell (1, 1).
  const int r = index.row() + 1, c = index.column() + 1;
  switch (role) {
    case Qt::DisplayRole: {
      const auto& cols = grid_.config().columns;
      const QString text = grid_.text(r, c);
      // The column list is indexed by table column, so entry 0 belongs to the number column. A
      // secret column shows one '*' per character, which keeps the length but not the text. A
      // column beyond the list is shown in plain text.
      if (c < static_cast<int>(cols.size()) && cols[static_cast<size_t>(c)].secret)
        return QString(text.size(), QLatin1Char('*'));
      return text;
    }
    case Qt::TextAlignmentRole: {
      const auto& cols = grid_.config().columns;
      // A column with no config entry returns an empty QVariant, so the view uses its default
      // alignment.
      return c < static_cast<int>(cols.size()) ? QVariant(cols[static_cast<size_t>(c)].align) : QVariant();
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      const bool current = r == grid_.row() && c == grid_.col();
      const bool selected = grid_.isSelected(r, c);
      // The current cell is always drawn inverted. A selected cell is inverted only in the
      // Selection colour mode; otherwise it gets the palette's highlight colours.
      const bool inverted = current || (selected && grid_.config().colours == Colours::Selection);
      const QPalette pal = QApplication::palette();
      if (inverted)
        return role == Qt::BackgroundRole ? QBrush(pal.color(QPalette::WindowText)) : QBrush(Qt::white);
      if (selected)
        return role == Qt::BackgroundRole ? QBrush(pal.color(QPalette::Highlight))
                                          : QBrush(pal.color(QPalette::HighlightedText));
      // Cells that are neither current nor selected get a white background with window-text
      // letters.
      return role == Qt::BackgroundRole ? QBrush(Qt::white) : QBrush(pal.color(QPalette::WindowText));
    }
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DisplayRole)
    return orientation == Qt::Horizontal ? grid_.text(0, section + 1) : grid_.text(section + 1, 0);
  if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical && !grid_.config().columns.empty())
    return QVariant(grid_.config().columns.front().align);
  return {};
}

void GridModel::reshape() {
  // The begin/end pair brackets the count change, so views never query old counts against new
  // data.
  beginResetModel();
  rows_ = std::max(grid_.rows() - 1, 0);
  cols_ = std::max(grid_.cols() - 1, 0);
  takeRowLabels();
  endResetModel();
}

bool GridModel::refresh() {
  // A shape change needs a full reset, which already covers data and headers, so nothing else is
  // emitted and the call returns true.
  if (rows_ != std::max(grid_.rows() - 1, 0) || cols_ != std::max(grid_.cols() - 1, 0)) {
    reshape();
    return true;
  }
  // The guard keeps index(-1, -1) from being used when there are no rows or no columns.
  if (rows_ > 0 && cols_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  int first = -1, last = -1;
  // Collects the first and last changed label so that one signal covers them; for example, changes
  // at rows 2 and 5 announce 2..5, which includes the unchanged rows 3 and 4.
  for (int r = 0; r < rows_; ++r) {
    const QString& label = labelOf(grid_, r);
    if (label == rowLabels_.at(r)) continue;
    rowLabels_[r] = label;
    if (first < 0) first = r;
    last = r;
  }
  if (first >= 0) Q_EMIT headerDataChanged(Qt::Vertical, first, last);
  return false;
}

}  // namespace grid
