#pragma once
// The key filter of a text column: which characters typed into the text editor reach the text,
// and whether a key marks the table changed. Pure functions over the editor's text, caret and
// selection, so the rules are tested without a widget.
//
// Codes: Backspace 8, Enter 13 and Esc 27 arrive as those characters; Enter and Esc are the
// caller's (they end the edit) and never reach these functions.

#include <QChar>
#include <QString>

#include "grid/GridConfig.h"

namespace grid {

inline constexpr QChar kBackspace = QChar(8);
inline constexpr QChar kEnter = QChar(13);
inline constexpr QChar kEscape = QChar(27);

// The text editor's text, caret and selection.
struct TextState {
  QString text;
  int selStart = 0;
  int selLength = 0;
};

struct KeyDecision {
  bool accept = false;     // the key reaches the text (apply it with applyKey)
  QChar ch;                // the key as it is entered (upper case where the column asks)
  int truncateTo = -1;     // cut the text to this many characters first (-1: no cut)
  bool setsChanged = false;
};

// A character typed into the text editor over column `col` (Backspace included).
KeyDecision editorKey(const ColumnConfig& col, const GridConfig& config, const TextState& state, QChar ch);

// The text after an accepted key: the selection is replaced by the character, Backspace removes
// the selection or the character before the caret. The caret ends after the change.
TextState applyKey(const TextState& state, QChar ch, int maxLength);

// Text pasted or dropped into the editor: every character goes through editorKey as if typed
// (line breaks and other control characters are refused). Returns the resulting text and
// whether any character was taken.
TextState pasteText(const ColumnConfig& col, const GridConfig& config, const TextState& state,
                    const QString& pasted, bool* taken);

// Whether a character typed on the grid may start the text of column `col`.
bool gridKeyAccepted(const ColumnConfig& col, const GridConfig& config, QChar ch);

}  // namespace grid
