/*
 * Decides key by key what a column's text editor lets through. editorKey checks a key against the
 * column's key class, digit rules and typed limit, and returns a KeyDecision. applyKey carries out
 * an accepted key on a TextState. pasteText runs each pasted character through both in turn.
 * gridKeyAccepted is the check for a key that starts an edit from the grid.
 */
#include "grid/KeyFilter.h"

#include <algorithm>

namespace grid {

namespace {

bool isDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// Characters no cell may hold: control characters, and "|" in a "|"-separated record.
bool refusedAnywhere(const GridConfig& config, QChar ch) {
  // Codes below 32 and code 127 are refused in every class; editorKey lets Backspace past this
  // check on its own.
  return ch.unicode() < 32 || ch.unicode() == 127 || (config.barSeparated && ch == u'|');
}

bool inClass(const ColumnConfig& col, const GridConfig& config, QChar ch) {
  if (refusedAnywhere(config, ch)) return false;
  switch (col.keyClass) {
    case KeyClass::Digit: return isDigit(ch);
    case KeyClass::Custom: return col.allowed.contains(ch);
    case KeyClass::Free: return true;
  }
  return false;
}

}  // namespace

KeyDecision editorKey(const ColumnConfig& col, const GridConfig& config, const TextState& state, QChar ch) {
  KeyDecision d;
  // Upper-casing happens before the class test, so a Custom class that lists only capitals still
  // accepts lower-case typing.
  d.ch = col.upperCase ? ch.toUpper() : ch;
  const bool backspace = ch == kBackspace;
  if (!backspace && !inClass(col, config, d.ch)) return d;  // refused, table not marked

  d.setsChanged = true;  // every key of the class marks the table, also when a rule drops it
  const QString& text = state.text;
  if (!backspace && col.keyClass == KeyClass::Digit) {
    // The first digit must lie between firstLo and firstHi; with a range of '1' to '9', a leading
    // '0' is dropped but still marks the table changed.
    if (text.isEmpty() && (ch < col.firstLo || ch > col.firstHi)) return d;
    // With twoDigitMax 23, the tens digit is 2 and the units digit is 3: a first digit of '3'
    // blocks every second digit, and after '2' the key '4' is dropped while '3' is accepted.
    if (col.twoDigitMax > 0 && text.size() == 1 && isDigit(text[0])) {
      const int v = text[0].digitValue();
      const int tens = col.twoDigitMax / 10, units = col.twoDigitMax % 10;
      if (v > tens) return d;
      if (v == tens && ch.digitValue() > units) return d;
    }
  }
  // At or past the limit the text is cut to the limit and only Backspace goes through. When there
  // is a selection, the limit applies only if limitOverSelection is set; otherwise typing replaces
  // the selection.
  if (col.typedLimit > 0 && text.size() >= col.typedLimit &&
      (state.selLength == 0 || col.limitOverSelection)) {
    d.truncateTo = col.typedLimit;
    d.accept = backspace;
    return d;
  }
  d.accept = true;
  return d;
}

TextState applyKey(const TextState& state, QChar ch, int maxLength) {
  TextState s = state;
  // The selection is clamped into the text; for example, "abc" with selStart 5 becomes start 3 and
  // length 0.
  const int start = std::clamp(s.selStart, 0, static_cast<int>(s.text.size()));
  const int len = std::clamp(s.selLength, 0, static_cast<int>(s.text.size()) - start);
  if (ch == kBackspace) {
    if (len > 0) {
      s.text.remove(start, len);
      s.selStart = start;
    } else if (start > 0) {
      s.text.remove(start - 1, 1);
      s.selStart = start - 1;
    }
  } else {
    // The limit counts the text left after the selection is removed: "abcd" with maxLength 4 and a
    // one-character selection leaves 3, so the key goes in. Otherwise the state comes back
    // unchanged.
    if (maxLength > 0 && s.text.size() - len >= maxLength) return state;
    s.text.replace(start, len, ch);
    s.selStart = start + 1;
  }
  s.selLength = 0;
  return s;
}

TextState pasteText(const ColumnConfig& col, const GridConfig& config, const TextState& state,
                    const QString& pasted, bool* taken) {
  TextState s = state;
  bool any = false;
  for (const QChar ch : pasted) {
    if (ch == kBackspace) continue;
    const KeyDecision d = editorKey(col, config, s, ch);
    // The cut applies even when the key is refused, as it would when typing, and the caret is
    // pulled back inside the text.
    if (d.truncateTo >= 0) {
      s.text.truncate(d.truncateTo);
      s.selStart = std::min(s.selStart, static_cast<int>(s.text.size()));
      s.selLength = 0;
    }
    if (!d.accept) continue;
    const TextState next = applyKey(s, d.ch, col.maxLength);
    // A key blocked by maxLength leaves the text as it was, so it does not count as taken.
    any = any || next.text != s.text;
    s = next;
  }
  if (taken) *taken = any;
  return s;
}

bool gridKeyAccepted(const ColumnConfig& col, const GridConfig& config, QChar ch) {
  // When firstKeys is set, it replaces the key class for the key that starts an edit, and the key
  // is matched without upper-casing.
  if (!col.firstKeys.isEmpty()) return !refusedAnywhere(config, ch) && col.firstKeys.contains(ch);
  return inClass(col, config, col.upperCase ? ch.toUpper() : ch);
}

}  // namespace grid
