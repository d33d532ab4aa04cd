/*
 * Edits the ban and allow numbers of the 20 restriction classes one class at a time. Load_File()
 * reads all of them into data_ and shows class 1. A click on lsCOR sorts and stores the shown
 * class before showing the chosen one. The save stores the shown class again, refuses when
 * poolOverflowMessage() gives a message, and writes. The grid pairs a ban and an allow number per
 * row only for display.
 */
#include "tables/restriction/frmClassDigit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include "shell/Globals.h"
#include "tables/restriction/RestrictionTables.h"
#include "tables/restriction/SelectorList.h"

namespace {

// ShowClass() sets the grid back to this size before each load.
constexpr int kGridRows = 21;  // the title row and 20 numbers of each kind

EditorTraits windowTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s = tables::entryGridConfig(kGridRows, QStringLiteral("Ban / Allow Number"));
  ColumnConfig number = column(QString(), 1850, kText);
  // Each number holds up to 9 of the characters 0-9, * and #; the ban and allow columns are copies
  // that differ only in title.
  number.maxLength = 9;
  number.keyClass = KeyClass::Custom;
  number.allowed = QStringLiteral("0123456789*#");
  ColumnConfig ban = number, allow = number;
  ban.title = QStringLiteral("Ban Number");
  allow.title = QStringLiteral("Allow Number");
  s.columns = {column(QString(), 0), ban, allow};
  s.sortButton = SortButton::None;  // the window's own "Sort Asc" / "Sort Desc" button
  return s;
}

// The class shown is sorted and stored before another class takes the grid and before a save.
void keepClass(frmClassDigit* window, int index) {
  window->SortRows(true);
  window->StoreClass(index);
}

}  // namespace

frmClassDigit::frmClassDigit(QWidget* parent)
    : GridForm(QStringLiteral("frmClassDigit"), QStringLiteral("Ban/Allow Number"), windowTraits(), gridConfig(),
               parent) {
  setObjectName(QStringLiteral("frmClassDigit"));
  cmdOK->setText(QStringLiteral("Save"));

  lsCOR = tables::addSelectorList(body(), gridFrame(), QStringLiteral("COR"), QStringLiteral("fraCOR"),
                                  QStringLiteral("lsCOR"), 90, &fraCOR);

  cmdSort = new QPushButton(QStringLiteral("Sort Asc"), gridFrame());
  cmdSort->setObjectName(QStringLiteral("cmdSort"));
  gridFrame()->buttonRow()->addWidget(cmdSort);
  connect(cmdSort, &QPushButton::clicked, this, [this] { cmdSort_Click(); });
  connect(lsCOR, &QListWidget::currentRowChanged, this, [this] { lsCOR_Click(); });
  resize(520, 560);
}

void frmClassDigit::Form_Load() {
  GridForm::Form_Load();
  tables::placeTopLeft(this);
}

void frmClassDigit::Load_File() {
  ShownClass = 0;
  data_.load(ConfigFilePath);
  tables::fillSelectorList(lsCOR, QStringLiteral("COR "), tables::kCorClasses);
  ShowClass(0);
}

void frmClassDigit::lsCOR_Click() {
  tables::switchSelectorEntry(lsCOR, ShownClass, [this](int index) { keepClass(this, index); },
                              [this](int index) { ShowClass(index); });
}

void frmClassDigit::cmdSort_Click() {
  // The caption names the next sort: a click on "Sort Asc" sorts ascending and switches the
  // caption to "Sort Desc".
  const bool ascending = cmdSort->text() == QLatin1String("Sort Asc");
  cmdSort->setText(ascending ? QStringLiteral("Sort Desc") : QStringLiteral("Sort Asc"));
  SortRows(ascending);
}

void frmClassDigit::SortRows(bool ascending) {
  // Rows with an empty ban number go last either way; every number, a "0" too, stays as it is.
  grid().userSort(ascending);
  gridFrame()->reload();
}

void frmClassDigit::StoreClass(int index) {
  tables::ClassDigitData::ClassLists& lists = data_.lists(index + 1);
  lists.bans.clear();
  lists.allows.clear();
  // Each column closes up on its own: rows ("1", "") and ("", "2") store bans ["1"] and allows
  // ["2"], so a later show pairs them on row 1.
  for (int r = 1; r < table().rowCount(); ++r) {
    if (!table().text(r, 1).isEmpty()) lists.bans << table().text(r, 1);
    if (!table().text(r, 2).isEmpty()) lists.allows << table().text(r, 2);
  }
}

void frmClassDigit::ShowClass(int index) {
  const tables::ClassDigitData::ClassLists& lists = data_.lists(index + 1);
  QList<QStringList> rows;
  const qsizetype count = std::max(lists.bans.size(), lists.allows.size());
  // The shorter list is padded with empty cells: 3 bans and 1 allow give 3 rows.
  for (qsizetype i = 0; i < count; ++i) rows << QStringList{lists.bans.value(i), lists.allows.value(i)};
  // A class read with more than 20 numbers of a kind shows them all: the grid grows for it.
  grid().config().rows = kGridRows;
  grid().loadRows(rows);
  gridFrame()->reload();
  // The cursor goes to the first number row and keeps its column, but never lands on the width-0
  // column 0.
  grid().setCurrent(1, std::max(grid().col(), 1));
}

bool frmClassDigit::writeTables() {
  return tables::saveSelectorEntries([this] { keepClass(this, ShownClass); },
                                     [this] { return data_.poolOverflowMessage(); },
                                     [this] { return data_.save(ConfigFilePath); });
}
