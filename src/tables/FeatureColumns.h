#pragma once
// Column settings the feature windows share.

#include "grid/GridSpec.h"

namespace tables {

// A text column of digits that stops at `limit` characters, typed or entered otherwise.
inline grid::ColumnSpec digitColumn(const QString& title, int twips, int limit) {
  grid::ColumnSpec c = grid::column(title, twips, grid::kText);
  c.keyClass = grid::KeyClass::Digit;
  c.typedLimit = limit;
  c.maxLength = limit;
  return c;
}

}  // namespace tables
