/*
 * Builds the Route Map Digit table window on top of GridForm. The grid holds a digit pattern, a
 * Send Number list, a Route List list, a Release CO flag and a Timeout per row. Load_File fills
 * the route-list choices and then the rows from the config file. writeTables packs the rows and
 * writes every row from 1 on. The Timeout editor is an editable combo box: eventFilter sends each
 * key typed into it to timeoutBoxKey, and each accepted edit is copied into the grid cell at once.
 * A Delete key pressed on the grid goes to gridDelete.
 */
#include "tables/routing/frmRouteMap.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "shell/Globals.h"
#include "tables/routing/RouteGrid.h"
#include "tables/routing/RouteMapFile.h"

namespace {

// Grid column indexes. Column 0 is the row-number column, which has no editor.
constexpr int kDigitCol = 1, kSendCol = 2, kListCol = 3, kReleaseCol = 4, kTimeoutCol = 5;
const QString kPatternKeys = QStringLiteral("0123456789-*#XZNCYUWLxzncyuwl");

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  // One extra row for the header row 0; the data rows are 1 .. kRouteMapRows, which is why
  // writeTables starts at 1.
  s.rows = tables::kRouteMapRows + 1;
  tables::packingGrid(s, QStringLiteral("Route Map Digit"), true);
  ColumnConfig digit = column(QStringLiteral("Digit"), 1800, kText);
  digit.keyClass = KeyClass::Custom;
  digit.allowed = kPatternKeys;
  digit.maxLength = 20;
  digit.typedLimit = 19;
  digit.limitOverSelection = true;
  digit.upperCase = true;
  ColumnConfig release = column(QStringLiteral("Release CO"), 1200, kText);
  release.keyClass = KeyClass::Custom;
  release.allowed = kPatternKeys;  // the other pattern keys mark the table but are dropped
  release.firstKeys = QStringLiteral("01");
  release.maxLength = 3;
  release.typedLimit = 1;
  release.upperCase = true;
  // The order of these six columns must match kDigitCol .. kTimeoutCol.
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), digit,
               column(QStringLiteral("Send Number"), 1400, kList1), column(QStringLiteral("Route List"), 1500, kList2),
               release, column(QStringLiteral("Timeout"), 1460, kList3)};
  // lists[0] feeds the Send Number editor (kList1). The Timeout list (kList3) offers only the
  // no-limit choice; any other timeout is typed.
  s.lists[0].items = QStringList{QStringLiteral("DID Grp"), QStringLiteral("DID Ext")};
  s.lists[2].items = QStringList{tables::kNoLimit};
  s.listEscape = ListEscape::KeepWhenBlank;
  return s;
}

}  // namespace

frmRouteMap::frmRouteMap(QWidget* parent)
    : GridForm(QStringLiteral("frmRouteMap"), QStringLiteral("Route Map Digit"), tables::routeWindowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmRouteMap"));
  cmdOK->setText(QStringLiteral("Save"));
  // The Timeout is typed into its box; every change goes into the cell at once.
  cmbMask3->setEditable(true);
  // NoInsert keeps typed Timeout text from being added as a list item, so the list keeps its
  // single choice.
  cmbMask3->setInsertPolicy(QComboBox::NoInsert);
  // The box passes keys straight to its text, past the text's own filters: both are watched.
  cmbMask3->installEventFilter(this);
  // Both the combo and its line edit are watched, so keys reach timeoutBoxKey whichever of them
  // has focus.
  cmbMask3->lineEdit()->installEventFilter(this);
  connect(cmbMask3->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    // Typing is copied only while the Timeout editor is the one shown, and only into the current
    // row's Timeout cell.
    if (grid().shownEditor() == grid::kList3) grid().setText(grid().row(), kTimeoutCol, t);
  });
  // Delete pressed on the grid is seen here first, and is then handed on to GridForm::eventFilter.
  mgTest->installEventFilter(this);
  // The Edit menu's Delete also empties the text typed into the Timeout box.
  connect(gridFrame()->mnu_delete, &QAction::triggered, this, [this] {
    // Runs after the frame's Delete has emptied the cell. It clears the box as well, so the box
    // and the cell agree.
    if (grid().shownEditor() == grid::kList3 && grid().text(grid().row(), kTimeoutCol).isEmpty()) showTimeoutText({});
  });
  resize(560, 600);
}

void frmRouteMap::Load_File() {
  // The route-list choices are read from the same config file before the rows are loaded.
  grid().setListItems(grid::kList2, tables::routeListChoices(ConfigFilePath));
  grid().loadRows(tables::readRouteMap(ConfigFilePath));
}

bool frmRouteMap::writeTables() {
  grid().packRows();
  QList<QStringList> rows;
  // packRows has moved the filled rows up, and row 0 is the header, so rows 1 .. rowCount-1 are
  // written in order.
  for (int r = 1; r < table().rowCount(); ++r) rows << table().cells(r);
  return tables::writeRouteMap(ConfigFilePath, rows);
}

void frmRouteMap::showTimeoutText(const QString& text) {
  QLineEdit* edit = cmbMask3->lineEdit();
  edit->setText(text);
  edit->setCursorPosition(static_cast<int>(text.size()));
}

void frmRouteMap::afterEnterCell(int row, int col) {
  // On entering the Timeout cell, the box shows the stored value, so editing starts from it.
  if (col == kTimeoutCol) showTimeoutText(grid().text(row, col));
}

bool frmRouteMap::keyAllowed(int col, const grid::TextState&, QChar ch) {
  // Release CO takes "0" and "1"; its other pattern keys mark the table and are dropped.
  return col != kReleaseCol || ch == u'0' || ch == u'1';
}

bool frmRouteMap::gridKeyPress(QChar ch) {
  // Only applies to the Timeout column with its list editor shown and no block selected; in every
  // other case the grid handles the key itself.
  if (grid().blockSelected() || grid().col() != kTimeoutCol || grid().shownEditor() != grid::kList3) return false;
  // A digit 1 to 9 starts a new Timeout: the cell and the box become that one digit. Focus moves
  // into the box, so the next digits go through timeoutBoxKey. "0" is left to the grid.
  if (ch >= u'1' && ch <= u'9') {
    markChanged();
    grid().setText(grid().row(), kTimeoutCol, QString(ch));
    showTimeoutText(QString(ch));
    cmbMask3->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

bool frmRouteMap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Every key press in the box is decided by timeoutBoxKey; true keeps the key from the box.
    if (watched == cmbMask3 || watched == cmbMask3->lineEdit()) return timeoutBoxKey(key);
    // gridDelete runs, then the event still falls through to the base filter below.
    if (watched == mgTest && key->key() == Qt::Key_Delete) gridDelete();
  }
  return GridForm::eventFilter(watched, event);
}

// Delete on the grid: a list cell is emptied with its list; a text cell under a block selection
// empties the whole block (the frame empties a single text cell itself).
void frmRouteMap::gridDelete() {
  const int col = grid().col(), row = grid().row();
  // Row 0 is the header and column 0 the row numbers; neither is emptied.
  if (row < 1 || col < 1) return;
  if (col == kSendCol || col == kListCol || col == kTimeoutCol) {
    grid().setText(row, col, QString());
    markChanged();
    const int e = col == kSendCol ? grid::kList1 : col == kListCol ? grid::kList2 : grid::kList3;
    // Re-setting the list with its own items leaves no item selected.
    grid().setListItems(e, grid().list(e).items);  // no item selected
    if (col == kTimeoutCol) showTimeoutText({});
  } else if (grid().blockSelected()) {
    markChanged();
    ClearCell();
  }
}

bool frmRouteMap::timeoutBoxKey(QKeyEvent* event) {
  QLineEdit* edit = cmbMask3->lineEdit();
  const int row = grid().row();
  // Delete empties both the box and the cell, and the box never sees the key.
  if (event->key() == Qt::Key_Delete) {
    showTimeoutText({});
    grid().setText(row, kTimeoutCol, QString());
    markChanged();
    return true;
  }
  const QString typed = event->text();
  if (typed.size() != 1) return false;  // caret moves and the like: the box's own
  const QChar ch = typed[0];
  // Enter stores the box text in the cell and moves to the next row.
  if (ch == grid::kEnter) {
    markChanged();
    grid().setText(row, kTimeoutCol, edit->text());
    grid().NextRow();
    return true;
  }
  if (ch == grid::kEscape) {
    // Once the list editor has handled Escape, the box is refreshed from whatever the current cell
    // then holds.
    if (grid().text(row, kTimeoutCol) != grid().entryText()) markChanged();  // else nothing changes
    grid().listKeyPress(grid::kList3, ch);
    showTimeoutText(grid().text(grid().row(), kTimeoutCol));
    return true;
  }
  // Only digits and Backspace go on; every other printable key is consumed without effect.
  if (ch != grid::kBackspace && (ch < u'0' || ch > u'9')) return true;  // dropped
  markChanged();
  // The edit range is the selection, or an empty range at the caret. Example: "120" with the caret
  // at 3 gives selStart 3 and selLength 0.
  const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int selLength = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
  const tables::TimeoutKey k = tables::timeoutKey(edit->text(), selStart, selLength, ch);
  // The box and the cell are rewritten only when timeoutKey changed the text or accepted the key;
  // otherwise the key is simply swallowed.
  if (k.text != edit->text() || k.accept) {
    edit->setText(k.text);
    edit->setCursorPosition(k.caret);
    grid().setText(row, kTimeoutCol, k.text);
  }
  return true;
}
