/*
 * Edits the account table as a grid of kAccounts rows, one AccountRow per row, with the cells from
 * kAccCode up to kAccColumns. Each row also carries its port reference in its held list, so the
 * reference moves with the row when sorted. Load_File fills the grid from table_. rowsOfGrid reads
 * the rows back, and sortTable reorders them through sortAccounts. A save first lists repeated
 * codes and asks before going on, then sorts ascending and writes table_ with the grid rows. Check
 * Account opens a panel above the grid that shows the same repeat list.
 */
#include "tables/features/frmAccount.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/features/FeatureColumns.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.answerInMsgAnswer = false;  // Cancel keeps its own answer; only the repeat question's goes to MsgAnswer
  return t;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  // One header row plus one grid row per account.
  s.rows = kAccounts + 1;
  s.frameCaption = QStringLiteral("Setup Account");
  ColumnConfig password = digitColumn(QStringLiteral("Password"), 1000, kAccountPasswordLimit);
  password.secret = true;
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter),
               digitColumn(QStringLiteral("Account"), 800, kAccountCodeLimit),
               password,
               column(QStringLiteral("Number"), 1000, kList1),
               column(QStringLiteral("Config"), 800, kList2),
               column(QStringLiteral("Tenan"), 800, kList2),
               digitColumn(QStringLiteral("Time (sec)"), 1150, kAccountTimeLimit)};
  s.lists[1].rebuildOnShow = true;
  s.lists[1].select = ListSelect::Numeric;
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  s.statusLabels = true;
  return s;
}

// Gives "1" up to n as text; n below 1 gives an empty list.
QStringList oneTo(int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QString::number(i);
  return out;
}

}  // namespace

frmAccount::frmAccount(QWidget* parent)
    : GridForm(QStringLiteral("frmAccount"), QStringLiteral("Account"), windowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmAccount"));
  cmdOK->setText(QStringLiteral("Save"));
  cmdOK->hide();
  cmdCheck = new QPushButton(QStringLiteral("Check &Account"), this);
  cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
  // Inserting at index 0 puts Check Account first in the grid's button row.
  gridFrame()->buttonRow()->insertWidget(0, cmdCheck);
  connect(cmdCheck, &QPushButton::clicked, this, [this] { CheckRepeatAccount(); });

  frameChk = new QGroupBox(aboveGrid());
  frameChk->setObjectName(QStringLiteral("frameChk"));
  auto* panel = new QHBoxLayout(frameChk);
  auto* label = new QLabel(QStringLiteral("Show Repeat Account :"), frameChk);
  label->setObjectName(QStringLiteral("lblChk"));
  List1 = new QListWidget(frameChk);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setMaximumHeight(90);
  // The repeat list is drawn on the tooltip background colour so it stands apart from the grid.
  QPalette pal = List1->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
  List1->setPalette(pal);
  cmdClose = new QPushButton(QStringLiteral("&X"), frameChk);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  panel->addWidget(label);
  panel->addWidget(List1, 1);
  panel->addWidget(cmdClose);
  // A margin-free layout on the area above the grid holds the repeat panel, which stays hidden
  // until a check or save shows it.
  auto* row = new QVBoxLayout(aboveGrid());
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(frameChk);
  frameChk->hide();
  // X only hides the panel; List1 keeps its items until showRepeats clears it again.
  connect(cmdClose, &QPushButton::clicked, frameChk, &QWidget::hide);
  resize(640, 620);
}

// Only kList2 is replaced. The Config column gets the choices 1 to 20, and any other kList2 column
// (Tenan) gets 1 to 16.
QStringList frmAccount::listItems(int list, int, int col, const QStringList& standard) {
  if (list != grid::kList2) return standard;
  return oneTo(col == kAccConfig ? 20 : 16);
}

void frmAccount::Load_File() {
  table_ = readAccountTable(ConfigFilePath);
  grid().setListItems(grid::kList1, table_.numberChoices);
  grid().resetTable();
  for (int r = 1; r <= kAccounts; ++r) {
    const AccountRow& a = table_.rows[r - 1];
    for (int c = kAccCode; c < kAccColumns; ++c) table().setText(r, c, a.cell[c]);
    // The port key and its shown text are kept with the row, so they follow the row through
    // sorting and are read back by rowsOfGrid.
    table().row(r).held = {a.port.key, a.port.shown};
  }
}

QList<AccountRow> frmAccount::rowsOfGrid() const {
  QList<AccountRow> rows;
  // table() is not const, so the cast is needed for the call; the table is only read here.
  const grid::GridTable& t = const_cast<frmAccount*>(this)->table();
  for (int r = 1; r < t.rowCount(); ++r) {
    AccountRow a;
    for (int c = kAccCode; c < kAccColumns; ++c) a.cell[c] = t.text(r, c);
    const QStringList& h = t.row(r).held;
    // A row whose held list does not have exactly two entries keeps a default port.
    if (h.size() == 2) a.port = {h[0], h[1]};
    rows << a;
  }
  return rows;
}

bool frmAccount::sortTable(bool ascending) {
  QList<AccountRow> rows = rowsOfGrid();
  sortAccounts(rows, ascending);
  // Both bounds guard the copy-back; the method reports success in every case.
  for (int r = 1; r < table().rowCount() && r - 1 < rows.size(); ++r) {
    const AccountRow& a = rows[r - 1];
    for (int c = kAccCode; c < kAccColumns; ++c) table().setText(r, c, a.cell[c]);
    table().row(r).held = {a.port.key, a.port.shown};
  }
  return true;
}

bool frmAccount::showRepeats() {
  List1->clear();
  const QStringList repeats = repeatedAccounts(rowsOfGrid());
  List1->addItems(repeats);
  return !repeats.isEmpty();
}

void frmAccount::CheckRepeatAccount() {
  frameChk->show();
  // When there are no repeats, a note is added so the opened panel is not empty.
  if (!showRepeats()) List1->addItem(QStringLiteral("No repeat Account"));
}

bool frmAccount::writeTables() {
  frameChk->hide();
  if (showRepeats()) {
    const int answer =
        platform::MsgBox(QStringLiteral("There are repeat Account. Do you still want to save?"), platform::vbYesNo);
    // Only this answer is stored in MsgAnswer; the traits keep Cancel's own answer out of it.
    MsgAnswer = answer;
    if (answer == platform::vbNo) return false;
  }
  // The rows are sorted ascending before they are read back, so the table is written in account
  // order.
  grid().userSort(true);
  return writeAccountTable(ConfigFilePath, table_, rowsOfGrid());
}
