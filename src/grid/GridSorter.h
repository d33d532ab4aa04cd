#pragma once
// Sorting and packing of a grid's data rows. Whole rows move, with their held fields and their
// origin keys; afterwards column 0 numbers the rows again from the top.
//
// The user sort orders by the key columns with the generic comparison: two texts that both
// read as numbers compare as numbers, any other pair as text (ordinal, case-sensitive). Rows
// whose first key is blank go after all others in both directions. Blank keys are told apart by
// a flag, never by a filler text, so every key comes back exactly as it went in (a real "0"
// survives a descending sort, a real "999999" an ascending one). Rows with equal keys keep
// their order.

#include <QString>
#include <functional>

#include "grid/GridConfig.h"
#include "grid/GridTable.h"

namespace grid {

// -1, 0 or 1: the grid's generic comparison. A number is optional blanks, an optional sign,
// digits with at most one ".", optional blanks.
int compareGeneric(const QString& a, const QString& b);

// Column 0 of row r after a sort: r - 1 + base, zero-padded to `width` digits when width > 0.
QString rowLabel(int row, const GridConfig& config);
void numberRows(GridTable& table, const GridConfig& config);

// The user sort of rows 1 .. n on config.sort's key columns.
void userSort(GridTable& table, const GridConfig& config, bool ascending);

// Rows holding any text in columns 1 .. cols - 1 (blanks count as text) to the top in their
// order, empty rows after them.
void pack(GridTable& table, const GridConfig& config);

// Any other order a window needs (a stable sort of rows 1 .. n by `less`), renumbered.
void sortRows(GridTable& table, const GridConfig& config,
              const std::function<bool(const GridRow&, const GridRow&)>& less);

}  // namespace grid
