#include "tables/incoming/frmIncomingLst.h"

#include <QMenu>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/incoming/IncomingGrid.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.questionIcon = platform::vbInformation;
  return t;
}

// Held fields of a grid row: the three stored destination keys, then the texts shown for them.
constexpr int kHeldKey = 0;
constexpr int kHeldShown = 3;

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s = packedRowsGrid(QStringLiteral("Incoming List"));
  ColumnConfig name = column(QStringLiteral("Name"), 1400, kText);
  name.maxLength = 10;
  ColumnConfig timeOut = column(QStringLiteral("Time Out"), 1000, kText);
  timeOut.maxLength = 4;
  timeOut.keyClass = KeyClass::Digit;
  timeOut.firstLo = u'1';
  timeOut.typedLimit = 3;
  s.columns.insert(s.columns.end(), {name, column(QStringLiteral("Num1"), 1200, kList1),
                                     column(QStringLiteral("Num2"), 1200, kList1),
                                     column(QStringLiteral("Num3"), 1200, kList1), timeOut});
  return s;
}

}  // namespace

frmIncomingLst::frmIncomingLst(QWidget* parent)
    : GridForm(QStringLiteral("frmIncomingLst"), QStringLiteral("Incoming List"), windowTraits(), gridConfig(),
               parent) {
  setObjectName(QStringLiteral("frmIncomingLst"));
  // The pop-up menu's "Add Row" is there and does nothing: the lists are a fixed number of rows.
  gridFrame()->mnu_edit->addSeparator();
  gridFrame()->mnu_edit->addAction(QStringLiteral("Add Row"))->setObjectName(QStringLiteral("mnu_AddRow"));
  resize(640, 520);
}

void frmIncomingLst::Load_File() {
  tables_ = readIncomingTables(ConfigFilePath);
  grid().setListItems(grid::kList1, tables_.choices);
  grid().loadRows(gridCells(tables_.rows));
  for (int r = 1; r <= tables_.rows.size(); ++r) {
    table().row(r).held = heldKeys(tables_.rows[r - 1]);
  }
}

void frmIncomingLst::afterListPick(int, int row, int col, int index) {
  // The chosen item names its Assign row: the cell keeps that row even when another row holds
  // the same number.
  if (index < 0 || index >= tables_.choiceKeys.size() || col < kInNum1 || col > kInNum3) return;
  holdPick(table().row(row).held, kHeldShown + 3, kHeldKey + col - kInNum1, tables_.choiceKeys[index],
           kHeldShown + col - kInNum1, table().text(row, col));
}

bool frmIncomingLst::keyAllowed(int col, const grid::TextState& state, QChar ch) {
  if (col != kInTimeOut || ch == QChar(u'\b')) return true;
  // At most 254: after "25" only 0 to 4, after 26 and above nothing.
  if (state.text.size() != 2) return true;
  const int v = state.text.toInt();
  return v < 25 || (v == 25 && ch <= u'4');
}

bool frmIncomingLst::writeTables() {
  grid().packRows();
  const int n = table().rowCount() - 1;
  for (int r = 1; r <= n && r <= tables_.rows.size(); ++r) {
    IncomingList& l = tables_.rows[r - 1];
    takeCells(l, table().cells(r));
    takeHeldKeys(l, table().row(r).held);
    l.origin = table().row(r).origin;
  }
  saveIncomingTables(ConfigFilePath, tables_);
  return true;
}
