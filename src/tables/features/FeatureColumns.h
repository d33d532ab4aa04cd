#pragma once
// Column settings the feature windows share.

#include "grid/GridConfig.h"

namespace tables {

// A text column of digits that stops at `limit` characters, typed or entered otherwise.
inline grid::ColumnConfig digitColumn(const QString& title, int twips, int limit) {
  grid::ColumnConfig c = grid::column(title, twips, grid::kText);
  c.keyClass = grid::KeyClass::Digit;
  c.typedLimit = limit;
  c.maxLength = limit;
  return c;
}

}  // namespace tables
