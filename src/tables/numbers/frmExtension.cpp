/*
 * Shows the number table in a grid and turns the window's events into calls on the number table
 * code. Load_File reads the table, keeps its snapshot of other sections in held_ and fills the
 * grid through showRows. rows() reads the grid back into number rows, with each row's stored port,
 * shown type and shown value carried in its held fields. The Value list is built per row from the
 * Type beside it, and the two check buttons fill a panel above the grid with repeated numbers or
 * ports. writeTables checks for repeats, saves, and refills the grid from the saved rows.
 */
#include "tables/numbers/frmExtension.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.answerInMsgAnswer = false;
  return t;
}

// A typed column whose typedLimit is set one below maxLength, with lo and hi as its
// first-character bounds; Company passes 1 and 4, the others keep 0 and 9.
grid::ColumnConfig text(const QString& title, int width, int maxLength, grid::KeyClass keys, QChar lo = u'0',
                      QChar hi = u'9') {
  grid::ColumnConfig c = grid::column(title, width, grid::kText);
  c.maxLength = maxLength;
  c.keyClass = keys;
  c.typedLimit = maxLength - 1;
  c.firstLo = lo;
  c.firstHi = hi;
  return c;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  s.frameCaption = QStringLiteral("Setup Number");
  // Column indices matter: Type sits at 2 and Value at 3, and listItems relies on this by reading
  // the Type from col - 1.
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter | Qt::AlignVCenter),
               text(QStringLiteral("Number"), 1000, 7, KeyClass::Digit),
               column(QStringLiteral("Type"), 1500, kList1),
               column(QStringLiteral("Value"), 1500, kList2),
               text(QStringLiteral("Company"), 950, 2, KeyClass::Digit, u'1', u'4'),
               text(QStringLiteral("Name"), 1600, 16, KeyClass::Free)};
  s.lists[0].items = numberTypeChoices();
  // The second list is rebuilt on each showing, matching listItems, which answers it per row.
  s.lists[1].rebuildOnShow = true;
  s.firstKeyChecksFirstDigits = true;
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  s.sort.mark = QStringLiteral("9");
  return s;
}

// Held fields of a grid row: the stored port key of a "Port" row, and the type and value shown.
enum : int { kHeldPort, kHeldType, kHeldValue, kHeldSize };

}  // namespace

frmExtension::frmExtension(QWidget* parent)
    : GridForm(QStringLiteral("frmExtension"), QStringLiteral("Setup Number"), windowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmExtension"));
  cmdOK->hide();  // edits are saved through Cancel's question or when the shell closes the window
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    gridFrame()->buttonRow()->addWidget(b);
    return b;
  };
  cmdCheck = button("cmdCheck", QStringLiteral("Check &Number"));
  cmdChk_port = button("cmdChk_port", QStringLiteral("Check &Port"));

  // The repeat panel starts hidden; showRepeats opens it, and cmdClose or a save hides it.
  frameChk = new QGroupBox(aboveGrid());
  frameChk->setObjectName(QStringLiteral("frameChk"));
  auto* panel = new QVBoxLayout(frameChk);
  auto* head = new QHBoxLayout;
  Label8 = new QLabel(QStringLiteral("Show Repeat Number :"), frameChk);
  Label8->setObjectName(QStringLiteral("Label8"));
  cmdClose = new QPushButton(QStringLiteral("&X"), frameChk);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  head->addWidget(Label8, 1);
  head->addWidget(cmdClose);
  panel->addLayout(head);
  List1 = new QListWidget(frameChk);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setMaximumHeight(120);
  panel->addWidget(List1);
  auto* above = new QVBoxLayout(aboveGrid());
  above->setContentsMargins(0, 0, 0, 0);
  above->addWidget(frameChk);
  frameChk->hide();

  connect(cmdCheck, &QPushButton::clicked, this, [this] { CheckRepeatNumber(); });
  connect(cmdChk_port, &QPushButton::clicked, this, [this] { CheckRepeatPort(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  resize(620, 600);
}

QList<NumberRow> frmExtension::rows() const {
  QList<NumberRow> out;
  // table() is not const, hence the cast; the grid is only read here. Grid row 0 is the header, so
  // grid rows 1..rowCount-1 become rows 0..n-1, and a held value a row lacks reads as an empty
  // string.
  const grid::GridTable& t = const_cast<frmExtension*>(this)->table();
  for (int r = 1; r < t.rowCount(); ++r) {
    const grid::GridRow& g = t.row(r);
    NumberRow n;
    for (int c = 0; c < kNumberColumns; ++c) n.cell[c] = g.cells.value(c);
    n.origin = g.origin;
    n.storedPort = g.held.value(kHeldPort);
    n.shownType = g.held.value(kHeldType);
    n.shownValue = g.held.value(kHeldValue);
    out << n;
  }
  return out;
}

void frmExtension::showRows(const QList<NumberRow>& rows) {
  // One header row plus one row per number row; the reset comes before the fill, and held values
  // go in the order of the held enum: port, type, value.
  grid().config().rows = static_cast<int>(rows.size()) + 1;
  grid().resetTable();
  for (int r = 1; r <= rows.size(); ++r) {
    const NumberRow& n = rows[r - 1];
    grid::GridRow& g = table().row(r);
    for (int c = 0; c < kNumberColumns; ++c) g.cells[c] = n.cell[c];
    g.held = QStringList{n.storedPort, n.shownType, n.shownValue};
    g.origin = n.origin;
  }
}

void frmExtension::Load_File() {
  NumberTable t = readNumberTable(ConfigFilePath);
  // The snapshot is kept for the Value choices and for the save, which needs the other sections as
  // they were read.
  held_ = t.held;
  showRows(t.rows);
}

QStringList frmExtension::listItems(int list, int row, int col, const QStringList& standard) {
  if (list != grid::kList2) return standard;
  // The Value choices depend on the Type text one column to the left in the same row, drawn from
  // the snapshot; every other list keeps its standard items.
  return valueChoices(valueKindFor(table().text(row, col - 1)), held_);
}

void frmExtension::afterListChoice(int list, int row, int, const QString& oldText) {
  // A row whose type leaves "Port" loses its port.
  if (list == grid::kList1 && oldText == QLatin1String("Port") && table().text(row, kNumType) != oldText)
    grid().setText(row, kNumValue, QString());
}

void frmExtension::showRepeats(const QString& caption, const QStringList& repeats, const QString& none) {
  Label8->setText(caption);
  frameChk->show();
  List1->clear();
  // With no repeats the list shows the `none` text as its single item.
  List1->addItems(repeats.isEmpty() ? QStringList{none} : repeats);
}

void frmExtension::CheckRepeatNumber() {
  showRepeats(QStringLiteral("Show repeat number :"), repeatedNumbers(rows()), QStringLiteral("No repeat number"));
}

void frmExtension::CheckRepeatPort() {
  showRepeats(QStringLiteral("Show repeat port :"), repeatedPorts(rows()), QStringLiteral("No repeat port"));
}

void frmExtension::cmdClose_Click() { frameChk->hide(); }

bool frmExtension::writeTables() {
  frameChk->hide();
  List1->clear();
  NumberTable t{rows(), held_};
  QString kind;
  if (!repeatedNumbers(t.rows).isEmpty()) kind = QStringLiteral("numbers");
  // When both kinds repeat, the question names both: "There are repeat numbers and ports".
  if (!repeatedPorts(t.rows).isEmpty()) kind = kind.isEmpty() ? QStringLiteral("ports") : kind + QStringLiteral(" and ports");
  if (!kind.isEmpty()) {
    MsgAnswer = platform::MsgBox(QStringLiteral("There are repeat %1. Do you still want to save?").arg(kind),
                                 platform::vbYesNo + platform::vbInformation);
    if (MsgAnswer != platform::vbYes) return false;  // the window stays open with its edits
  }
  grid().hideEditors();
  saveNumberTable(ConfigFilePath, t);
  // The grid is refilled from t.rows after the save and then reloaded.
  showRows(t.rows);
  gridFrame()->reload();
  return true;
}
