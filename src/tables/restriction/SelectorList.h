#pragma once
// Pieces the restriction windows share: a titled list of the rows to choose from (classes,
// groups) to the left of a grid window's grid, the grid showing one entry of that list at a
// time while the window holds them all, and the placement of a table window at the top left of
// the main window's client area.

#include <QString>
#include <functional>

#include "grid/GridConfig.h"

class QGroupBox;
class QListWidget;
class QWidget;

namespace tables {

// Puts `gridFrame` in a row after a titled frame (object name `frameName`) holding a list
// (object name `listName`, `width` pixels wide), in the layout of `body`. The frame is returned
// through `frame`.
QListWidget* addSelectorList(QWidget* body, QWidget* gridFrame, const QString& caption, const QString& frameName,
                             const QString& listName, int width, QGroupBox** frame);

// The grid of one entry: `rows` rows (the title row among them), no row numbers, no Top, Last
// or Del Row buttons; its sort orders the rows on the first column and leaves the window's
// changed flag as it is. The window adds its columns and its sort button.
grid::GridConfig entryGridConfig(int rows, const QString& caption);

// Fills `list` with "<prefix>1" to "<prefix><count>" and selects the first entry without a
// click: the window shows that entry itself.
void fillSelectorList(QListWidget* list, const QString& prefix, int count);

// A click on the list: the entry chosen (the first when none is) takes the grid, after the entry
// shown until now was kept (`keep` sorts the grid and stores it as that entry). Clicking the
// entry already shown does nothing, so its grid keeps the edits it holds. `shown` follows.
void switchSelectorEntry(QListWidget* list, int& shown, const std::function<void(int)>& keep,
                         const std::function<void(int)>& show);

// The save of such a window: the entry shown is kept first (`keepShown`); then a refusal (a
// message, when `refusal` gives one) shows in a critical message box and nothing is written, or
// `save` writes every entry and a save that wrote clears DataChanged.
bool saveSelectorEntries(const std::function<void()>& keepShown, const std::function<QString()>& refusal,
                         const std::function<bool()>& save);

// Moves the window's frame in the main window to its top left corner.
void placeTopLeft(QWidget* window);

}  // namespace tables
