/*
 * Builds and drives the list-beside-grid layout of the restriction windows. The list picks which
 * entry the grid shows, and switchSelectorEntry() stores the shown entry before showing another.
 * saveSelectorEntries() stores it once more, checks, then writes.
 */
#include "tables/restriction/SelectorList.h"

#include <algorithm>

#include <QBoxLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>

#include "platform/Dialogs.h"
#include "shell/Globals.h"

namespace tables {

QListWidget* addSelectorList(QWidget* body, QWidget* gridFrame, const QString& caption, const QString& frameName,
                             const QString& listName, int width, QGroupBox** frame) {
  *frame = new QGroupBox(caption, body);
  (*frame)->setObjectName(frameName);
  auto* list = new QListWidget(*frame);
  list->setObjectName(listName);
  list->setFixedWidth(width);
  (new QVBoxLayout(*frame))->addWidget(list);
  // The body's layout must be a box layout. The grid frame leaves its column and returns in a new
  // row, stretched so it takes the spare width beside the fixed-width list.
  auto* column = qobject_cast<QBoxLayout*>(body->layout());
  column->removeWidget(gridFrame);
  auto* row = new QHBoxLayout;
  row->addWidget(*frame);
  row->addWidget(gridFrame, 1);
  column->addLayout(row, 1);
  return list;
}

grid::GridConfig entryGridConfig(int rows, const QString& caption) {
  grid::GridConfig s;
  s.rows = rows;
  s.showRowNumbers = false;
  s.frameCaption = caption;
  s.topLastButtons = false;
  s.delRowButton = false;
  s.sort.mode = grid::SortMode::Keys;
  s.sort.keyColumns = {1};
  s.sort.setsChanged = false;
  return s;
}

void fillSelectorList(QListWidget* list, const QString& prefix, int count) {
  // Signals stay blocked so setCurrentRow(0) fires no currentRowChanged, and so no click handler
  // runs.
  list->blockSignals(true);
  list->clear();
  for (int n = 1; n <= count; ++n) list->addItem(prefix + QString::number(n));
  list->setCurrentRow(0);
  list->blockSignals(false);
}

void switchSelectorEntry(QListWidget* list, int& shown, const std::function<void(int)>& keep,
                         const std::function<void(int)>& show) {
  // currentRow() is -1 when nothing is chosen, which selects entry 0.
  const int chosen = std::max(list->currentRow(), 0);
  if (chosen == shown) return;
  keep(shown);
  show(chosen);
  shown = chosen;
}

bool saveSelectorEntries(const std::function<void()>& keepShown, const std::function<QString()>& refusal,
                         const std::function<bool()>& save) {
  keepShown();
  const QString message = refusal();
  if (!message.isEmpty()) {
    platform::MsgBox(message, platform::vbCritical);
    return false;
  }
  const bool saved = save();
  // DataChanged stays set after a refusal or a failed write.
  if (saved) DataChanged = false;
  return saved;
}

void placeTopLeft(QWidget* window) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->move(0, 0);
}

}  // namespace tables
