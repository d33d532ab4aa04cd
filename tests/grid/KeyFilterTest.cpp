// The key filter of text columns: which typed or pasted characters reach the text, and which
// keys mark the table changed.
#include <gtest/gtest.h>

#include "grid/KeyFilter.h"

using namespace grid;

namespace {

// maxLength is one over the typed limit, and a limit of 0 gives 0. lo and hi bound only the first
// digit. The cases built with twoDigitMax 0 show no two-digit maximum.
ColumnConfig digits(int limit, QChar lo = u'0', QChar hi = u'9', int twoDigitMax = 0) {
  ColumnConfig c;
  c.editor = kText;
  c.keyClass = KeyClass::Digit;
  c.typedLimit = limit;
  c.maxLength = limit > 0 ? limit + 1 : 0;
  c.firstLo = lo;
  c.firstHi = hi;
  c.twoDigitMax = twoDigitMax;
  return c;
}

ColumnConfig freeText(int limit) {
  ColumnConfig c;
  c.editor = kText;
  c.typedLimit = limit;
  c.maxLength = limit + 1;
  return c;
}

// Types `keys` into the editor holding `text` with `selected` characters selected from the
// start (the caret at the end otherwise), as the text editor does.
struct Typed {
  QString text;
  bool changed;
};
// Replays each key as the text editor does. A decision may first cut the text to truncateTo, which
// clamps the selection start and clears the selection. Only an accepted key is then applied,
// within maxLength. changed is set once any key marks the table, even a refused one.
Typed type(const ColumnConfig& col, const QString& text, int selected, const QString& keys) {
  GridConfig config;
  // With a selection the caret starts at 0, otherwise at the end of the text.
  TextState s{text, selected > 0 ? 0 : static_cast<int>(text.size()), selected};
  bool changed = false;
  for (const QChar ch : keys) {
    const KeyDecision d = editorKey(col, config, s, ch);
    if (d.truncateTo >= 0) {
      s.text.truncate(d.truncateTo);
      s.selStart = std::min(s.selStart, d.truncateTo);
      s.selLength = 0;
    }
    if (d.accept) s = applyKey(s, d.ch, col.maxLength);
    changed = changed || d.setsChanged;
  }
  return {s.text, changed};
}

}  // namespace

// A refused digit still marks the table, but dropped letters, '|' and control characters leave it
// unmarked. With a maximum of 20, the 5 after a 2 is refused (25 > 20) and a first 3 takes no
// second digit. With 32, the second 3 is refused.
TEST(KeyFilterTest, EditorKeysByColumnRules) {
  const QString bs(kBackspace);
  const struct {
    const char* what;
    ColumnConfig col;
    const char* text;
    int selected;
    QString keys;
    const char* expected;
    bool changed;
  } cases[] = {
      {"limit 2 refuses a third digit", digits(2), "12", 0, "3", "12", true},
      {"a selection is replaced", digits(2), "12", 2, "3", "3", true},
      {"Backspace passes the limit", digits(2), "12", 0, bs, "1", true},
      {"text over the limit is cut", digits(2), "123", 0, "4", "12", true},
      {"max 20: 2 then 5", digits(2, u'0', u'9', 20), "", 0, "25", "2", true},
      {"max 20: 2 then 0", digits(2, u'0', u'9', 20), "", 0, "20", "20", true},
      {"max 20: 3 takes no second digit", digits(2, u'0', u'9', 20), "", 0, "31", "3", true},
      {"max 32: 3 then 2", digits(2, u'0', u'9', 32), "", 0, "32", "32", true},
      {"max 32: 3 then 3", digits(2, u'0', u'9', 32), "", 0, "33", "3", true},
      {"max 32 holds over a selection", digits(2, u'0', u'9', 32), "3", 1, "5", "3", true},
      {"first digits 1-9 refuse a first 0", digits(2, u'1', u'9'), "", 0, "0", "", true},
      {"first digits only for the first", digits(3, u'1', u'9'), "1", 0, "0", "10", true},
      {"letters are dropped unmarked", digits(4), "12", 0, "a", "12", false},
      {"free column takes letters", freeText(15), "ab", 0, "C", "abC", true},
      {"free column limit", freeText(3), "abc", 0, "d", "abc", true},
      {"| never reaches a record field", freeText(15), "ab", 0, "|", "ab", false},
      {"control characters never reach a cell", freeText(15), "ab", 0, QString(QChar(9)), "ab", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Typed t = type(c.col, QString::fromLatin1(c.text), c.selected, c.keys);
    EXPECT_EQ(t.text, QString::fromLatin1(c.expected));
    EXPECT_EQ(t.changed, c.changed);
  }
}

TEST(KeyFilterTest, CustomSetAndUpperCase) {
  ColumnConfig c = freeText(6);
  c.keyClass = KeyClass::Custom;
  c.allowed = QStringLiteral("0123456789*#N");
  c.upperCase = true;
  // 'n' is upper-cased to N and then found in the set. 'x' becomes X, which is not in the set, so
  // it is dropped.
  EXPECT_EQ(type(c, QString(), 0, QStringLiteral("1n*x#")).text, QStringLiteral("1N*#"));
}

TEST(KeyFilterTest, PastedTextGoesThroughTheSameFilter) {
  GridConfig config;
  const struct {
    const char* what;
    ColumnConfig col;
    const char* before;
    int selected;
    QString pasted;
    const char* expected;
    bool taken;
  } cases[] = {
      {"digits only, up to the limit", digits(4), "", 0, QStringLiteral("12ab|3\r\n45"), "1234", true},
      {"first digit rule on the pasted text", digits(3, u'1', u'9'), "", 0, QStringLiteral("0567"), "567", true},
      {"two-digit maximum", digits(2, u'0', u'9', 20), "", 0, QStringLiteral("25"), "2", true},
      {"bars and line breaks dropped", freeText(15), "", 0, QStringLiteral("Room|1\n2\t"), "Room12", true},
      {"replaces the selection", digits(4), "99", 2, QStringLiteral("7"), "7", true},
      {"nothing usable", digits(4), "12", 0, QStringLiteral("abc"), "12", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = QString::fromLatin1(c.before);
    TextState s{before, c.selected > 0 ? 0 : static_cast<int>(before.size()), c.selected};
    bool taken = false;
    // taken reports whether any character was used, so "abc" into a digit column leaves "12" and
    // taken false. In "0567", with first digits 1 to 9 and a limit of 3, the 0 is dropped as a
    // first digit and 567 fits.
    EXPECT_EQ(pasteText(c.col, config, s, c.pasted, &taken).text, QString::fromLatin1(c.expected));
    EXPECT_EQ(taken, c.taken);
  }
}
