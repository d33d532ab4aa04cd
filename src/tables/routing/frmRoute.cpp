/*
 * Edits the 50 route lists one at a time in a grid, holding every list's entries in lists_ between
 * switches. Load_File reads the file into loaded_, copies its lists into lists_ and shows list 1.
 * lsRoute_Click packs the grid, stores it back into lists_ through storeShown, then shows the new
 * list. A start or end time is checked when its cell is left, through afterEnterCell and
 * checkLeftTime. writeTables stores the shown list, refuses the save on a routeListsProblem, and
 * writes lists_ against loaded_.
 */
#include "tables/routing/frmRoute.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/routing/RouteGrid.h"
#include "tables/routing/RouteText.h"

namespace {

// These are grid column numbers. Column 0 has no editor, and column 9 is Type Save.
constexpr int kGroupCol = 1, kSeekCol = 2, kDayCol = 3, kDateCol = 4, kMonthCol = 5, kStartCol = 6,
              kEndCol = 7, kSendCol = 8;
const QString kDialKeys = QStringLiteral("0123456789*#XEANPxeanp");

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  // Entries take rows 1 to 40, so the grid has 41 rows.
  s.rows = tables::kRouteEntries + 1;
  tables::packingGrid(s, QStringLiteral("Route"), false);
  // Time columns take digits only, at most four typed, and the first must be 0, 1 or 2.
  auto time = [](const QString& title) {
    ColumnConfig c = column(title, 1000, kText);
    c.keyClass = KeyClass::Digit;
    c.maxLength = 5;
    c.typedLimit = 4;
    c.firstLo = u'0';
    c.firstHi = u'2';
    return c;
  };
  // Digit columns take kDialKeys in upper case, at most 19 typed. Only Type Save may start with N.
  auto dial = [](const QString& title, bool save) {
    ColumnConfig c = column(title, 1000, kText);
    c.keyClass = KeyClass::Custom;
    c.allowed = kDialKeys;
    if (!save) c.firstKeys = QStringLiteral("0123456789*#XEAPxeap");
    c.maxLength = 20;
    c.typedLimit = 19;
    c.upperCase = true;
    return c;
  };
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), column(QStringLiteral("Group"), 1400, kList1),
               column(QStringLiteral("Type Seek"), 1000, kList2), column(QStringLiteral("Day"), 700, kList2),
               column(QStringLiteral("Date"), 600, kList3), column(QStringLiteral("Month"), 600, kList3),
               time(QStringLiteral("Start Time")), time(QStringLiteral("End Time")),
               dial(QStringLiteral("Type Send"), false), dial(QStringLiteral("Type Save"), true)};
  s.lists[1].rebuildOnShow = true;
  s.lists[2].rebuildOnShow = true;
  s.firstKeyChecksFirstDigits = true;
  s.upDownHidesEditor = true;
  return s;
}

}  // namespace

frmRoute::frmRoute(QWidget* parent)
    : GridForm(QStringLiteral("frmRoute"), QStringLiteral("Route List"), tables::routeWindowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmRoute"));
  cmdOK->setText(QStringLiteral("Save"));
  // The list box stands left of the grid, in its own frame.
  auto* box = new QGroupBox(QStringLiteral("Route List"), body());
  box->setObjectName(QStringLiteral("fraRouteList"));
  auto* boxLayout = new QVBoxLayout(box);
  lsRoute = new QListWidget(box);
  lsRoute->setObjectName(QStringLiteral("lsRoute"));
  boxLayout->addWidget(lsRoute);
  box->setFixedWidth(120);
  // The grid frame is taken out of the body's column and put back in a row beside the list box,
  // which keeps its 120 width while the grid takes the rest.
  auto* column = qobject_cast<QVBoxLayout*>(body()->layout());
  column->removeWidget(gridFrame());
  auto* row = new QHBoxLayout;
  row->addWidget(box);
  row->addWidget(gridFrame(), 1);
  column->addLayout(row, 1);
  connect(lsRoute, &QListWidget::currentRowChanged, this, [this](int index) { lsRoute_Click(index); });
  // The filter lets the window see Delete on the grid before GridForm handles it.
  mgTest->installEventFilter(this);
  resize(1100, 640);
}

void frmRoute::Load_File() {
  loaded_ = tables::readRouteLists(ConfigFilePath);
  lists_ = loaded_.lists;
  grid().setListItems(grid::kList1, loaded_.groupChoices);
  // The dump is for the technician's eyes only: a folder that cannot take it changes nothing.
  tables::writeRouteDump(tables::routeDumpPath(), lists_);
  // Signals are held so that setting row 0 does not call lsRoute_Click; shown_ and showList set
  // list 1 directly.
  const QSignalBlocker block(lsRoute);
  lsRoute->clear();
  for (int n = 1; n <= tables::kRouteLists; ++n) lsRoute->addItem(tables::listName(n));
  lsRoute->setCurrentRow(0);
  shown_ = 0;
  showList(0);
}

void frmRoute::showList(int index) {
  shown_ = index;
  const QList<tables::RouteEntry>& entries = lists_[static_cast<size_t>(index)];
  // A list loaded with more entries than the grid's 40 rows shows them all.
  grid().config().rows = std::max(tables::kRouteEntries, static_cast<int>(entries.size())) + 1;
  grid().loadRows(entries);
  // The last cell is forgotten so that no time of the list just left is checked against the new
  // grid.
  lastRow_ = lastCol_ = 0;
  if (gridFrame()) gridFrame()->reload();
}

void frmRoute::storeShown() {
  QList<tables::RouteEntry> entries;
  // Row 0 is skipped, and only the first nine cells of each row are kept.
  for (int r = 1; r < table().rowCount(); ++r) entries << table().cells(r).mid(0, tables::kRouteCells);
  while (!entries.isEmpty() && !tables::entryFilled(entries.last())) entries.removeLast();
  lists_[static_cast<size_t>(shown_)] = entries;
}

void frmRoute::lsRoute_Click(int index) {
  // Choosing the list already shown keeps its edits.
  if (index < 0 || index >= tables::kRouteLists || index == shown_) return;
  // The time of the cell being left is checked while the grid still holds it, before packing moves
  // rows.
  checkLeftTime();
  grid().packRows();
  storeShown();
  showList(index);
}

std::array<QList<tables::RouteEntry>, tables::kRouteLists> frmRoute::heldLists() {
  // This stores without packing, so blank entries between filled ones are still in the result.
  storeShown();
  return lists_;
}

bool frmRoute::writeTables() {
  // Packing and storing come first so that the check and the write see the grid as edited.
  grid().packRows();
  storeShown();
  const QString problem = tables::routeListsProblem(lists_);
  if (!problem.isEmpty()) {
    platform::MsgBox(problem, platform::vbCritical);
    return false;
  }
  return tables::writeRouteLists(ConfigFilePath, loaded_, lists_);
}

QStringList frmRoute::listItems(int list, int, int col, const QStringList& standard) {
  // Type Seek and Day share list 2, and Date and Month share list 3; the column picks the items.
  if (list == grid::kList2) return col == kSeekCol ? tables::seekTypes() : tables::dayNames();
  if (list != grid::kList3) return standard;
  QStringList days;  // dates 1 to 31, months 1 to 12
  for (int i = 1; i <= (col == kDateCol ? 31 : 12); ++i) days << QString::number(i);
  return days;
}

bool frmRoute::keyAllowed(int col, const grid::TextState& state, QChar ch) {
  if (col == kStartCol || col == kEndCol) {
    // The time as it would read after the key, wherever the caret stands.
    return tables::validTimeStart(grid::applyKey(state, ch, 5).text);
  }
  if (state.text.size() >= 19 && state.selLength > 0) return true;  // replaces the selection
  // Type Send never takes N, in either case.
  if (col == kSendCol && ch.toUpper() == u'N') return false;
  const QString before = state.text.left(state.selStart);
  // A character typed just after a P, in either case, must be a digit.
  if (!before.isEmpty() && before.back().toUpper() == u'P' && !(ch >= u'0' && ch <= u'9')) return false;
  return true;
}

// A time left unfinished (fewer than four digits, or out of range) is pointed out when its cell
// is left; the save refuses it.
void frmRoute::checkLeftTime() {
  const int r = lastRow_, c = lastCol_;
  // The cell is forgotten first, so the same time is not pointed out twice.
  lastRow_ = lastCol_ = 0;
  // Nothing is shown while the window closes, for a column other than the two times, or for a row
  // outside the entries.
  if (FormClosing || (c != kStartCol && c != kEndCol) || r < 1 || r >= table().rowCount()) return;
  const QString t = table().text(r, c).trimmed();
  if (t.isEmpty() || tables::validTime(t)) return;
  platform::MsgBox(QStringLiteral("Entry %1: the %2 \"%3\" is not a time. "
                                  "Type four digits, hour and minute (0000 to 2359, or 2400).")
                       .arg(r)
                       .arg(c == kStartCol ? QStringLiteral("start time") : QStringLiteral("end time"), t),
                   platform::vbExclamation);
}

void frmRoute::afterEnterCell(int row, int col) {
  // Only a move to another cell checks the cell left; entering the same cell again does not.
  if (row != lastRow_ || col != lastCol_) checkLeftTime();
  lastRow_ = row;
  lastCol_ = col;
}

bool frmRoute::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mgTest && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Delete empties a Month cell (the other list columns keep theirs); the frame empties the
    // text columns.
    if (grid().col() == kMonthCol && grid().row() > 0 && !grid().blockSelected()) {
      grid().setText(grid().row(), kMonthCol, QString());
      markChanged();
    }
  }
  // The event always goes on to GridForm::eventFilter, whether or not a Month cell was emptied.
  return GridForm::eventFilter(watched, event);
}
