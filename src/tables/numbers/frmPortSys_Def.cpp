/*
 * Shows the port table in a grid and turns the window's events into calls on the port table code.
 * Load_File reads the table, keeps the snapshot of other sections in held_, fills the grid through
 * showRows, and fills the incoming and type lists and the two insert boxes. rows() and showRows
 * convert between grid rows and port rows, packing the hidden fields, the stored incoming keys and
 * their shown names into each grid row's held list. Inserting a card and saving both work on the
 * whole row list and then refill the grid from it.
 */
#include "tables/numbers/frmPortSys_Def.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "shell/Globals.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  t.screenHourglass = true;
  return t;
}

// A digit column whose typed limit is one below its length; Config and Tenant pass a first-digit
// floor of 1 and two-digit maxima of 20 and 32, while the other columns keep 0.
grid::ColumnConfig digits(const QString& title, int width, int maxLength, QChar firstLo = u'0', int twoDigitMax = 0) {
  grid::ColumnConfig c = grid::column(title, width, grid::kText);
  c.maxLength = maxLength;
  c.keyClass = grid::KeyClass::Digit;
  c.typedLimit = maxLength - 1;
  c.firstLo = firstLo;
  c.twoDigitMax = twoDigitMax;
  return c;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  s.frameCaption = QStringLiteral("Port System Define");
  // The columns follow the PortColumn order, since rows() and showRows copy cell c to grid column
  // c.
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter | Qt::AlignVCenter),
               digits(QStringLiteral("Card"), 500, 3),
               digits(QStringLiteral("Channel"), 850, 3),
               column(QStringLiteral("Type"), 1200, kList3),
               digits(QStringLiteral("Config"), 650, 3, u'1', 20),
               digits(QStringLiteral("Tenan"), 700, 3, u'1', 32),
               digits(QStringLiteral("Pickup Group"), 1300, 3),
               column(QStringLiteral("Incoming D"), 1100, kList2),
               column(QStringLiteral("Incoming N"), 1100, kList2),
               digits(QStringLiteral("Number"), 900, 7),
               digits(QStringLiteral("PSW"), 800, 5),
               column(QStringLiteral("Expand T"), 1000, kList1)};
  s.lists[0].items = {QString(), QStringLiteral("USE")};
  s.lists[0].rebuildOnShow = true;
  s.lists[0].defaultItem = QString();
  s.lists[0].blockClick = true;
  // The Type list is given portTypeChoices here and again in Load_File.
  s.lists[2].items = portTypeChoices();
  s.zeroKeyLeavesUnchanged = true;
  s.upDownHidesEditor = true;
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  return s;
}

// Held fields of a grid row: [0] unused, [1..12] the port's fields the grid does not show, then
// the stored incoming-list keys and the names they showed.
constexpr int kHeldIncomingKey = kPortHeld;
// With kPortHeld 13, the incoming keys sit at 13 and 14, the shown names at 15 and 16, and a row
// holds 17 values.
constexpr int kHeldIncomingShown = kPortHeld + 2;
constexpr int kHeldSize = kPortHeld + 4;

}  // namespace

frmPortSys_Def::frmPortSys_Def(QWidget* parent)
    : GridForm(QStringLiteral("frmPortDef"), QStringLiteral("Port Define"), windowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmPortSys_Def"));
  cmdOK->hide();  // edits are saved through Cancel's question or when the shell closes the window
  auto* row = new QHBoxLayout(aboveGrid());
  row->setContentsMargins(0, 0, 0, 0);
  frameInsert = new QGroupBox(QStringLiteral("Auto Insert Port :"), aboveGrid());
  frameInsert->setObjectName(QStringLiteral("frameInsert"));
  auto* inner = new QHBoxLayout(frameInsert);
  auto addLabel = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, frameInsert);
    l->setObjectName(QString::fromLatin1(name));
    inner->addWidget(l);
  };
  addLabel("lblCard", QStringLiteral("Card :"));
  // The card and type boxes are filled in Load_File, not here.
  cmbCard = new QComboBox(frameInsert);
  cmbCard->setObjectName(QStringLiteral("cmbCard"));
  inner->addWidget(cmbCard);
  addLabel("lblType", QStringLiteral("Type :"));
  cmbType = new QComboBox(frameInsert);
  cmbType->setObjectName(QStringLiteral("cmbType"));
  inner->addWidget(cmbType);
  cmbInsert = new QPushButton(QStringLiteral("&Insert"), frameInsert);
  cmbInsert->setObjectName(QStringLiteral("cmbInsert"));
  inner->addWidget(cmbInsert);
  row->addWidget(frameInsert);
  row->addStretch(1);
  connect(cmbInsert, &QPushButton::clicked, this, [this] { InsertCard(); });
  resize(1060, 640);
}

QList<PortRow> frmPortSys_Def::rows() const {
  QList<PortRow> out;
  const grid::GridTable& t = const_cast<frmPortSys_Def*>(this)->table();
  for (int r = 1; r < t.rowCount(); ++r) {
    const grid::GridRow& g = t.row(r);
    PortRow p;
    for (int c = 0; c < kPortColumns; ++c) p.cell[c] = g.cells.value(c);
    for (int h = 0; h < kPortHeld; ++h) p.held[h] = g.held.value(h);
    for (int d = 0; d < 2; ++d) {
      p.incomingKey[d] = g.held.value(kHeldIncomingKey + d);
      p.incomingShown[d] = g.held.value(kHeldIncomingShown + d);
    }
    p.origin = g.origin;
    out << p;
  }
  return out;
}

void frmPortSys_Def::showRows(const QList<PortRow>& rows) {
  grid().config().rows = static_cast<int>(rows.size()) + 1;
  grid().resetTable();
  for (int r = 1; r <= rows.size(); ++r) {
    const PortRow& p = rows[r - 1];
    grid::GridRow& g = table().row(r);
    // Column 0 is not copied; the held list is sized to kHeldSize first so every index below can
    // be assigned.
    for (int c = 1; c < kPortColumns; ++c) g.cells[c] = p.cell[c];
    QStringList held(kHeldSize);
    for (int h = 0; h < kPortHeld; ++h) held[h] = p.held[h];
    for (int d = 0; d < 2; ++d) {
      held[kHeldIncomingKey + d] = p.incomingKey[d];
      held[kHeldIncomingShown + d] = p.incomingShown[d];
    }
    g.held = held;
    g.origin = p.origin;
  }
}

void frmPortSys_Def::Load_File() {
  PortTable t = readPortTable(ConfigFilePath);
  held_ = t.held;
  showRows(t.rows);
  grid().setListItems(grid::kList2, incomingChoices(held_));
  grid().setListItems(grid::kList3, portTypeChoices());
  cmbType->clear();
  cmbType->addItems(cardTypeChoices());
  cmbCard->clear();
  for (int c = 1; c <= 16; ++c) cmbCard->addItem(QString::number(c));
}

void frmPortSys_Def::InsertCard() {
  grid().hideEditors();
  markChanged();
  const QString card = cmbCard->currentText();
  QList<PortRow> all = rows();
  // insertCard works on the full row list and asks through the callback before replacing a card
  // that is already there. A No from the user yields Declined, which returns silently, while
  // NoRoom also shows an error.
  const CardInsert result = insertCard(all, card, cmbType->currentText(), [&] {
    const QString question = QStringLiteral("Card \"%1\" already inserted.\r\nDo you want to replace?").arg(card);
    return platform::MsgBox(question, platform::vbYesNo) == platform::vbYes;
  });
  if (result.result == CardInsert::NoRoom)
    platform::MsgBox(QStringLiteral("Cannot insert more card"), platform::vbCritical);
  if (result.result != CardInsert::Inserted) return;
  showRows(all);
  gridFrame()->reload();
  // currentRow indexes the row list, so +1 skips the grid's header row; column 1 is Card.
  grid().placeCurrent(result.currentRow + 1, 1);
  gridFrame()->reload();
}

bool frmPortSys_Def::writeTables() {
  PortTable t{rows(), held_};
  grid().hideEditors();
  savePortTable(ConfigFilePath, t);
  // savePortTable leaves t.rows in the order saved, so the grid shows card and channel order
  // afterwards; no repeat check stands before the save, and it always reports success.
  showRows(t.rows);
  gridFrame()->reload();
  return true;
}
