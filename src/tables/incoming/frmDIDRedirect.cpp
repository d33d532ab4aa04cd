#include "tables/incoming/frmDIDRedirect.h"

#include "shell/Globals.h"
#include "tables/incoming/IncomingGrid.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.closeItem = "mnu_clsoe";
  return t;
}

// Held fields of a grid row: the stored map number key, the type and number shown for it.
enum Held { kHeldKey, kHeldType, kHeldNumber, kHeldCount };

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s = packedRowsGrid(QStringLiteral("DID Redirect"));
  ColumnConfig digits = column(QStringLiteral("DID Start"), 1000, kText);
  digits.keyClass = KeyClass::Digit;
  digits.maxLength = 4;
  digits.typedLimit = 4;
  digits.limitOverSelection = true;
  ColumnConfig end = digits;
  end.title = QStringLiteral("DID End");
  s.columns.insert(s.columns.end(), {column(QStringLiteral("E1"), 800, kList1), digits, end,
                                     column(QStringLiteral("Map Type"), 1500, kList2),
                                     column(QStringLiteral("Map Number"), 1500, kList3)});
  s.lists[1].items = didTypeChoices();
  s.lists[2].rebuildOnShow = true;
  s.captionFromCell = true;
  return s;
}

}  // namespace

frmDIDRedirect::frmDIDRedirect(QWidget* parent)
    : GridForm(QStringLiteral("frmDIDRedirect"), QStringLiteral("DID Redirect"), windowTraits(), gridConfig(),
               parent) {
  setObjectName(QStringLiteral("frmDIDRedirect"));
  resize(720, 560);
}

void frmDIDRedirect::Load_File() {
  tables_ = readDidTables(ConfigFilePath);
  grid().setListItems(grid::kList1, tables_.e1Choices);
  grid().loadRows(gridCells(tables_.rows));
  for (int r = 1; r <= tables_.rows.size(); ++r) {
    const DidRow& d = tables_.rows[r - 1];
    table().row(r).held = QStringList{d.numberKey, d.shownType, d.shownNumber};
  }
}

QStringList frmDIDRedirect::listItems(int list, int row, int, const QStringList& standard) {
  if (list != grid::kList3) return standard;
  QStringList items;
  mapNumberItems(tables_, table().text(row, kDidType).trimmed(), &items, &numberKeys_);
  return items;
}

void frmDIDRedirect::afterListChoice(int list, int row, int col, const QString& oldText) {
  if (list == grid::kList2 && col == kDidType) {
    const QString type = table().text(row, col);
    // A type without a map number empties it; "Number" and "Route List" keep it, and so does a
    // list left with no type (the Edit menu's Delete), which blanks only the cell it covers.
    if (type != oldText && !type.isEmpty() && type != QLatin1String("Number") && type != QLatin1String("Route List"))
      table().setText(row, kDidNumber, QString());
  }
}

void frmDIDRedirect::afterListPick(int list, int row, int col, int index) {
  if (list != grid::kList3 || col != kDidNumber) return;
  // The chosen item names its row: two Assign rows with one number keep apart.
  if (index < 0 || index >= numberKeys_.size()) return;
  QStringList& held = table().row(row).held;
  holdPick(held, kHeldCount, kHeldKey, numberKeys_[index], kHeldNumber, table().text(row, col));
  held[kHeldType] = table().text(row, kDidType);
}

bool frmDIDRedirect::writeTables() {
  grid().packRows();
  for (int r = 1; r < table().rowCount() && r <= tables_.rows.size(); ++r) {
    DidRow& d = tables_.rows[r - 1];
    takeCells(d, table().cells(r));
    const QStringList& held = table().row(r).held;
    d.numberKey = held.value(kHeldKey);
    d.shownType = held.value(kHeldType);
    d.shownNumber = held.value(kHeldNumber);
  }
  saveDidRows(ConfigFilePath, tables_);
  return true;
}
