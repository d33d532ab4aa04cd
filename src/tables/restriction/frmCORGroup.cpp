/*
 * Edits the 15 class groups one at a time. Load_File() reads them into data_, fills the grid's
 * list editor with the classes that may be chosen and the selector with the groups, then shows
 * group 1. A click on the selector sorts the shown group and stores it into data_ before showing
 * the chosen one. The save does the same for the shown group before checking the 8-member limit
 * and writing.
 */
#include "tables/restriction/frmCORGroup.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/restriction/RestrictionTables.h"
#include "tables/restriction/SelectorList.h"

using tables::CorGroupData;

namespace {

// ShowGroup() resets the grid to this size before each load.
constexpr int kGridRows = 9;  // the title row and 8 members

EditorTraits windowTraits() {
  EditorTraits t;
  t.exitItem = "mnu_exti";
  return t;
}

grid::GridConfig gridConfig() {
  using namespace grid;
  GridConfig s = tables::entryGridConfig(kGridRows, QStringLiteral("COR"));
  // An untitled first column of width 0 precedes the member column, whose cells use list editor
  // kList1.
  ColumnConfig member = column(QStringLiteral("COR Number"), 1850, kList1);
  member.deleteKeyClears = false;
  s.columns = {column(QString(), 0), member};
  s.typingOnGrid = false;
  s.sortButton = SortButton::Fixed;
  s.sortCaption = QStringLiteral("&Sort");
  return s;
}

// The group shown is sorted and stored before another group takes the grid and before a save.
void keepGroup(frmCORGroup* window, int index) {
  window->SortRows(true);
  window->StoreGroup(index);
}

}  // namespace

frmCORGroup::frmCORGroup(QWidget* parent)
    : GridForm(QStringLiteral("frmCORGroup"), QStringLiteral("Ban Number Group"), windowTraits(), gridConfig(),
               parent) {
  setObjectName(QStringLiteral("frmCORGroup"));
  cmdOK->setText(QStringLiteral("Save"));

  lsCORGroup = tables::addSelectorList(body(), gridFrame(), QStringLiteral("COR Group"),
                                       QStringLiteral("fraCORGroup"), QStringLiteral("lsCORGroup"), 120, &fraCORGroup);

  QAction* del = gridFrame()->mnu_delete;
  // Every handler already on the grid frame's Delete action is dropped, so only mnu_delete_Click()
  // runs, with its question.
  disconnect(del, &QAction::triggered, nullptr, nullptr);
  connect(del, &QAction::triggered, this, [this] { mnu_delete_Click(); });
  connect(lsCORGroup, &QListWidget::currentRowChanged, this, [this] { lsCORGroup_Click(); });
  resize(420, 420);
}

void frmCORGroup::Form_Load() {
  GridForm::Form_Load();
  tables::placeTopLeft(this);
}

void frmCORGroup::Load_File() {
  // It is reset before loading so it matches the row fillSelectorList() selects without a click.
  ShownGroup = 0;
  data_.load(ConfigFilePath);
  QStringList choices;
  for (int cls : data_.choosable()) choices << CorGroupData::caption(cls);
  grid().setListItems(grid::kList1, choices);
  tables::fillSelectorList(lsCORGroup, QStringLiteral("COR Group "), tables::kCorGroups);
  ShowGroup(0);
}

void frmCORGroup::lsCORGroup_Click() {
  tables::switchSelectorEntry(lsCORGroup, ShownGroup, [this](int index) { keepGroup(this, index); },
                              [this](int index) { ShowGroup(index); });
}

void frmCORGroup::mnu_delete_Click() {
  if (platform::MsgBox(QStringLiteral("Do you want to delete?"), platform::vbYesNo) != platform::vbYes) return;
  markChanged();
  // An open list editor with an item chosen gets its choice set to -1 before the cell is cleared.
  if (grid().list(grid::kList1).shown && grid().list(grid::kList1).index >= 0) grid().listChoose(grid::kList1, -1);
  grid().setText(grid().row(), grid().col(), QString());
  gridFrame()->reload();
}

void frmCORGroup::SortRows(bool ascending) {
  // Members compare as text ("COR 10" before "COR 2"); empty rows go last.
  grid().userSort(ascending);
  gridFrame()->reload();
}

void frmCORGroup::StoreGroup(int index) {
  // The group is rebuilt from the grid in row order. Rows start at 1, below the title row, and a
  // cell that classOf() reads as 0 (empty or naming no class) is dropped.
  QList<int>& members = data_.members(index + 1);
  members.clear();
  for (int r = 1; r < table().rowCount(); ++r) {
    const int cls = CorGroupData::classOf(table().text(r, 1));
    if (cls > 0) members << cls;
  }
}

void frmCORGroup::ShowGroup(int index) {
  QList<QStringList> rows;
  for (int cls : data_.members(index + 1)) rows << QStringList{CorGroupData::caption(cls)};
  // A group read with more than 8 classes shows them all: the grid grows for it.
  grid().config().rows = kGridRows;
  grid().loadRows(rows);
  gridFrame()->reload();
}

bool frmCORGroup::writeTables() {
  return tables::saveSelectorEntries([this] { keepGroup(this, ShownGroup); },
                                     [this] { return data_.overfullMessage(); },
                                     [this] { return data_.save(ConfigFilePath); });
}
