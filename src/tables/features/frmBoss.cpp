/*
 * Edits kBossPairs boss and secretary pairs in a two-column grid, choosing each from lists filled
 * from table_. Each row's held list keeps the four strings (key and shown text of the boss and of
 * the secretary) that the row was loaded with. writeTables hands those back with the current cell
 * texts, so writeBossTable can compare the loaded and edited choices of each row. A sort on the
 * BOSS column is configured, but its button is hidden.
 */
#include "tables/features/frmBoss.h"

#include <QPushButton>

#include "shell/Globals.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s;
  s.rows = kBossPairs + 1;
  s.frameCaption = QStringLiteral("Boss and Secretary");
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), column(QStringLiteral("BOSS"), 1200, kList1),
               column(QStringLiteral("SECRETARY"), 1200, kList2)};
  s.captionFromCell = true;
  s.topLastButtons = false;
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  // Only the BOSS column is used as the sort key.
  s.sort.keyColumns = {1};
  s.statusLabels = true;
  return s;
}

// The references a row was loaded with, carried in the row's held fields so they move with it.
QStringList held(const BossPair& p) { return {p.boss.key, p.boss.shown, p.secretary.key, p.secretary.shown}; }
BossPair pairOf(const QStringList& h) {
  BossPair p;
  // A held list without exactly four entries gives an empty BossPair.
  if (h.size() == 4) p = {{h[0], h[1]}, {h[2], h[3]}};
  return p;
}

}  // namespace

frmBoss::frmBoss(QWidget* parent)
    : GridForm(QStringLiteral("frmBoss"), QStringLiteral("Boss and Secretary"), windowTraits(), gridConfig(), parent) {
  setObjectName(QStringLiteral("frmBoss"));
  cmdOK->setText(QStringLiteral("Save"));
  // The sort exists but is not offered.
  if (gridFrame()->cmdSort) gridFrame()->cmdSort->hide();
  resize(420, 560);
}

bool frmBoss::gridKeyPress(QChar ch) {
  // Backspace in the SECRETARY column does nothing.
  return ch == QChar(8) && grid().col() == 2 && !grid().blockSelected();
}

void frmBoss::Load_File() {
  table_ = readBossTable(ConfigFilePath);
  grid().setListItems(grid::kList1, table_.bossChoices);
  grid().setListItems(grid::kList2, table_.secretaryChoices);
  grid().resetTable();
  for (int r = 1; r <= kBossPairs; ++r) {
    const BossPair& p = table_.pairs[static_cast<size_t>(r - 1)];
    table().setText(r, 1, p.boss.shown);
    table().setText(r, 2, p.secretary.shown);
    table().row(r).held = held(p);
  }
}

bool frmBoss::writeTables() {
  QList<BossRow> rows;
  for (int r = 1; r < table().rowCount(); ++r)
    rows << BossRow{pairOf(table().row(r).held), table().text(r, 1), table().text(r, 2)};
  return writeBossTable(ConfigFilePath, table_, rows);
}
