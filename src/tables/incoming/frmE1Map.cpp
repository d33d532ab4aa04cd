#include "tables/incoming/frmE1Map.h"

#include "shell/Globals.h"
#include "tables/incoming/IncomingGrid.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}

// Held fields of a grid row: the stored start and end keys, then the labels shown for them.
constexpr int kHeldKey = 0;
constexpr int kHeldShown = 2;

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  s.rows = 1;
  s.frameCaption = QStringLiteral("E1 Mapping");
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), column(QStringLiteral("Start"), 1200, kList1),
               column(QStringLiteral("End"), 1200, kList1), column(QStringLiteral("Mode"), 1700, kList2)};
  s.lists[1].items = e1ModeChoices();
  // Keys typed on the grid enter nothing: over Start and End they give the port list the focus.
  s.lists[1].typedKeysFocus = false;
  s.scrollHides = 1u << kList1;  // the port list only
  s.captionFromCell = true;
  s.topLastButtons = false;
  s.sortButton = SortButton::Toggle;
  s.sortCaption = QStringLiteral("&Sort Desc");
  s.sort.mode = SortMode::Keys;
  s.sort.keyColumns = {1};
  s.statusLabels = true;
  s.statusLabelsShown = true;
  return s;
}

}  // namespace

frmE1Map::frmE1Map(QWidget* parent)
    : GridForm(QStringLiteral("frmE1Map"), QStringLiteral("Form1"), windowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmE1Map"));
  resize(520, 480);
}

void frmE1Map::Load_File() {
  tables_ = readE1MapTables(ConfigFilePath);
  grid().setListItems(grid::kList1, tables_.choices);
  grid().loadRows(gridCells(tables_.rows));
  for (int r = 1; r <= tables_.rows.size(); ++r) {
    table().row(r).held = heldKeys(tables_.rows[r - 1]);
  }
}

void frmE1Map::afterListPick(int list, int row, int col, int index) {
  // The chosen item names its port: two ports with one label keep apart.
  if (list != grid::kList1 || index < 0 || index >= tables_.choiceKeys.size()) return;
  if (col != kMapStart && col != kMapEnd) return;
  holdPick(table().row(row).held, kHeldShown + 2, kHeldKey + col - kMapStart, tables_.choiceKeys[index],
           kHeldShown + col - kMapStart, table().text(row, col));
}

bool frmE1Map::writeTables() {
  // The grid keeps the order the user sees; the save orders the rows it writes.
  for (int r = 1; r < table().rowCount() && r <= tables_.rows.size(); ++r) {
    E1MapRow& m = tables_.rows[r - 1];
    takeCells(m, table().cells(r));
    takeHeldKeys(m, table().row(r).held);
    m.origin = table().row(r).origin;
  }
  saveE1MapTables(ConfigFilePath, tables_);
  return true;
}
