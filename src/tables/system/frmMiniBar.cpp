/*
 * Shows the mini-bar items in a grid whose columns are a marker column, a name and a price.
 * Load_File puts item r-1 into row r for every item. writeTables reads every row back in the same
 * order, checks the whole list with MiniBarProblem, and saves only when that check reports
 * nothing. Keys typed into the name column are also passed through MiniBarNameChar.
 */
#include "tables/system/frmMiniBar.h"

#include <QPushButton>

#include "shell/Globals.h"
#include "tables/system/MiniBarData.h"
#include "tables/system/NumberListForm.h"

using namespace tables;

namespace {

grid::GridConfig miniBarConfig() {
  using namespace grid;
  GridConfig s;
  // One row more than there are items: both loops use rows 1 to kMiniBarRows, so they never touch
  // row 0.
  s.rows = kMiniBarRows + 1;
  s.rowNumberBase = 0;
  s.rowNumberWidth = 3;
  s.frameCaption = QStringLiteral("Mini Bar");
  ColumnConfig name = column(QStringLiteral("Name"), 1700, kText);
  name.maxLength = 17;
  name.typedLimit = kMiniBarNameLength;
  ColumnConfig price = column(QStringLiteral("Price"), 1450, kText);
  price.maxLength = 17;
  // The price column takes only digit keys, up to kMiniBarPriceDigits of them.
  price.keyClass = KeyClass::Digit;
  price.typedLimit = kMiniBarPriceDigits;
  s.columns = {column(QStringLiteral("*"), 350, kNoEditor, Qt::AlignCenter), name, price};
  s.topLastButtons = false;
  s.delRowButton = false;
  return s;
}

}  // namespace

frmMiniBar::frmMiniBar(QWidget* parent)
    : GridForm(QStringLiteral("frmMiniBar"), QStringLiteral("Mini Bar"), HiddenSaveTraits(), miniBarConfig(), parent) {
  setObjectName(QStringLiteral("frmMiniBar"));
  HideSaveButton(this);
  resize(330, 600);
}

void frmMiniBar::Load_File() {
  const QVector<MiniBarItem> items = LoadMiniBar(ConfigFilePath);
  grid().resetTable();
  for (int r = 1; r <= kMiniBarRows; ++r) {
    // LoadMiniBar must return at least kMiniBarRows items, because the loop indexes it up to
    // kMiniBarRows - 1 without checking.
    table().setText(r, 1, items[r - 1].name);
    table().setText(r, 2, items[r - 1].price);
  }
}

// Only column 1 (the name) is filtered here; the price column is limited by its key class instead.
bool frmMiniBar::keyAllowed(int col, const grid::TextState&, QChar ch) { return col != 1 || MiniBarNameChar(ch); }

// Items are written under their own rows: packing them up would send an item to another
// record of the exchange whenever an empty row stood above it.
bool frmMiniBar::writeTables() {
  QVector<MiniBarItem> items;
  // Empty rows are collected too, so list index r-1 always matches grid row r.
  for (int r = 1; r <= kMiniBarRows; ++r) items.append({table().text(r, 1), table().text(r, 2)});
  const QString problem = MiniBarProblem(items);
  if (!problem.isEmpty()) {
    // When a problem is found nothing is saved and false is returned.
    sayNotSaved(problem);
    return false;
  }
  SaveMiniBar(ConfigFilePath, items);
  return true;
}
