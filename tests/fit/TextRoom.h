#pragma once
// What a technician would see as cut in a window: every text of a visible label, text box,
// list box, button, check box and item view (grid cells, list rows, column titles) measured in
// the control's own font against the room the style gives it, every push button against the
// part of the screen the window really shows, and item views and scrolled panels that show a
// horizontal scroll bar.

#include <QString>
#include <QStringList>

class QWidget;

namespace fit {

// One line per text wider than its room ("lblName 'Front 12' needs 60 px, has 52"), each
// named by the control's object name and prefixed with `where`.
QStringList cutTexts(QWidget* root, const QString& where);

// One line per visible push button of `root` not wholly inside the area the window shows:
// the button's rectangle clipped by every ancestor up to `top` must be the whole button.
QStringList hiddenButtons(QWidget* root, QWidget* top, const QString& where);

}  // namespace fit
