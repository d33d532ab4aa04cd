#pragma once
// What the two route grid windows (route map digits, route lists) share: their editor traits
// and the frame settings of a grid whose Sort button and save only pack the filled rows.
#include "grid/GridConfig.h"
#include "shell/EditorForm.h"

namespace tables {

inline EditorTraits routeWindowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}

inline void packingGrid(grid::GridConfig& s, const QString& frameCaption, bool packMarksChanged) {
  s.frameCaption = frameCaption;
  s.captionFromCell = true;
  s.sortButton = grid::SortButton::Fixed;
  s.sortCaption = QStringLiteral("&Sort");
  s.sort.mode = grid::SortMode::Pack;
  s.sort.setsChanged = packMarksChanged;
  s.changedFlagTimer = true;
}

}  // namespace tables
