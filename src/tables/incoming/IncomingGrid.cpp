/*
 * Builds the grid frame shared by the incoming-call windows and stores a picked list item in a
 * row's held fields.
 */
#include "tables/incoming/IncomingGrid.h"

namespace tables {

grid::GridConfig packedRowsGrid(const QString& caption) {
  using namespace grid;
  GridConfig s;
  s.rows = 1;
  s.frameCaption = caption;
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter)};
  s.sortButton = SortButton::Fixed;
  s.sortCaption = QStringLiteral("&Sort");
  s.sort.mode = SortMode::Pack;
  s.changedFlagTimer = true;
  return s;
}

void holdPick(QStringList& held, int size, int keyAt, const QString& key, int shownAt, const QString& shown) {
  while (held.size() < size) held << QString();
  held[keyAt] = key;
  held[shownAt] = shown;
}

}  // namespace tables
