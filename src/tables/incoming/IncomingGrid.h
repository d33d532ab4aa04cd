#pragma once
// What the grid windows of the incoming-call tables (Incoming List, E1 Mapping, DID Redirect)
// share: the frame of a grid whose "&Sort" packs the rows in use to the top, and the passing
// of a table's rows (cells, with column 0 the row number) and of a picked item's key between
// the window's table and its grid.

#include <QList>
#include <QString>
#include <QStringList>

#include "grid/GridConfig.h"

namespace tables {

// A grid of `caption` that starts with one row (the load sets its size) and only the row-number
// column (the window adds the others); its "&Sort" button packs the rows in use to the top, and
// the changed flag is shown.
grid::GridConfig packedRowsGrid(const QString& caption);

// The grid rows of a table: each row's cells after the row number.
template <class Row>
QList<QStringList> gridCells(const QList<Row>& rows) {
  QList<QStringList> cells;
  for (const Row& r : rows) cells << QStringList(r.cell.begin() + 1, r.cell.end());
  return cells;
}

// Takes a grid row's cells (from column 1, as GridTable::cells gives them) back into a row.
template <class Row>
void takeCells(Row& row, const QStringList& cells) {
  for (int c = 1; c < int(row.cell.size()); ++c) row.cell[c] = cells.value(c - 1);
}

// The held fields of a row whose list cells keep the stored keys of the items picked: the keys
// (`key`), then the texts shown for them (`shown`).
template <class Row>
QStringList heldKeys(const Row& row) {
  QStringList held;
  for (const QString& k : row.key) held << k;
  for (const QString& s : row.shown) held << s;
  return held;
}

// Takes such held fields back into a row.
template <class Row>
void takeHeldKeys(Row& row, const QStringList& held) {
  const int n = int(row.key.size());
  for (int d = 0; d < n; ++d) {
    row.key[d] = held.value(d);
    row.shown[d] = held.value(n + d);
  }
}

// Keeps the item picked from a list in a grid row's held fields: its stored key at `keyAt` and
// the text the cell shows for it at `shownAt`, after growing the fields to `size`.
void holdPick(QStringList& held, int size, int keyAt, const QString& key, int shownAt, const QString& shown);

}  // namespace tables
