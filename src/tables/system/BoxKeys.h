#pragma once
// Key handling of the plain text boxes of the system windows, the way their key-press
// handlers see it: each typed character arrives as a character code (Backspace 8, Enter 13,
// Esc 27) before it reaches the box, together with the box's text as it stands; the handler
// may shorten the text and returns the code to let through, or 0 to drop the key. Text pasted
// (Ctrl+V, Shift+Insert, the middle mouse button) goes through the same handler one character
// at a time, and nothing can be dropped into the box, so no filter can be bypassed.
//
// The pure filters used by several windows live here too: they take the text before the key
// and whether part of it is selected, may cut the text, and report whether the key marks the
// window changed.

#include <QString>
#include <functional>

class QLineEdit;

namespace tables {

inline constexpr int kKeyBack = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyDelete = 46;  // key code of the Delete key (key-down)

// The key-press handler of a box: returns the key to let through (0 drops it).
using KeyPressHandler = std::function<int(QLineEdit* box, int key)>;
// The key-down handler of a box; it sees only the Delete key (kKeyDelete).
using KeyDownHandler = std::function<void(QLineEdit* box, int keyCode)>;

// Routes the keys and pasted text of `box` through the handlers.
void hookKeys(QLineEdit* box, KeyPressHandler onKeyPress, KeyDownHandler onKeyDown = {});

// Hands a key-press handler's shortened text to its box, caret at the end.
void takeText(QLineEdit* box, const QString& text);

// A pure filter: the text before the key (which it may cut), whether part of it is selected,
// the key; returns the key to let through (0 drops it) and says whether the key marks the
// window changed.
using TextFilter = std::function<int(QString& text, bool selected, int key, bool& marks)>;

// Hooks a pure filter to a box: `changed` runs for every key the filter says marks the window
// changed, and for the Delete key too when `deleteMarks` is set.
void hookFilter(QLineEdit* box, TextFilter filter, std::function<void()> changed, bool deleteMarks = true);

// True for Enter, Esc, Backspace and the digits "0" to "9": the keys every digit box lets
// through its first step.
bool isDigitBoxKey(int key);

// A whole-number box of at most `limit` characters: digits, Enter, Esc and Backspace pass;
// at the limit with nothing selected the text is cut to it and only Backspace passes. Every
// key of the first step marks the window changed.
int LimitedDigitsKey(QString& text, bool selected, int key, int limit, bool& marks);

}  // namespace tables
