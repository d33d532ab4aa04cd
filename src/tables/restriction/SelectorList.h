#pragma once
// Pieces the restriction windows share: a titled list of the rows to choose from (classes,
// groups) to the left of a grid window's grid, and the placement of a table window at the top
// left of the main window's client area.

#include <QString>

class QGroupBox;
class QListWidget;
class QWidget;

namespace tables {

// Puts `gridFrame` in a row after a titled frame (object name `frameName`) holding a list
// (object name `listName`, `width` pixels wide), in the layout of `body`. The frame is returned
// through `frame`.
QListWidget* addSelectorList(QWidget* body, QWidget* gridFrame, const QString& caption, const QString& frameName,
                             const QString& listName, int width, QGroupBox** frame);

// Moves the window's frame in the main window to its top left corner.
void placeTopLeft(QWidget* window);

}  // namespace tables
