/*
 * Implements the mask engine. Val and WholeDigits turn text into a number and back into plain
 * digits. MaskFormat lays those digits right-aligned into the integer positions of a mask and then
 * appends the point and the decimals. The three key procedures rewrite the whole text through Box
 * and then place the caret. FullMask and Layout are rebuilt on every call, so nothing is kept
 * between keys, and at and setAt work on 1-based positions and ignore any position outside the
 * text.
 */
#include "numedit/MNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace MNumber {
namespace {

const QChar kBlank = u' ';

// The character at 1-based position `pos`, or a null character outside the text (which counts
// as "not a blank", like a literal).
QChar at(const QString& s, int pos) { return pos >= 1 && pos <= s.size() ? s[pos - 1] : QChar(); }

// Replaces the character at 1-based position `pos`; nothing outside the text.
void setAt(QString& s, int pos, QChar c) {
  if (pos >= 1 && pos <= s.size()) s[pos - 1] = c;
}

// Only spaces are stripped, not tabs or other whitespace.
QString trimBlanks(const QString& s) {
  int b = 0, e = int(s.size());
  while (b < e && s[b] == kBlank) ++b;
  while (e > b && s[e - 1] == kBlank) --e;
  return s.mid(b, e - b);
}

// A full mask split at its first ";".
struct FullMask {
  QString mask;
  QString emptyValue;
  bool hasEmpty = false;

  explicit FullMask(const QString& full) {
    const qsizetype semi = full.indexOf(u';');
    hasEmpty = semi >= 0;
    mask = hasEmpty ? full.left(semi) : full;
    // Without a ";" the empty value is the whole text, so hasEmpty has to be checked before
    // emptyValue means anything.
    emptyValue = hasEmpty ? full.mid(semi + 1) : full;
  }
};

// P: position of the first "." (length + 1 without one); W = P - 1; D: characters after it.
struct Layout {
  int P, W, D;
  explicit Layout(const QString& mask) {
    const qsizetype dot = mask.indexOf(u'.');
    // Example: the mask "   .  " has its dot at index 3, so P = 4, W = 3 integer positions and D =
    // 2 decimals. The mask "     " has no dot, so P = 6, W = 5 and D = 0.
    P = dot >= 0 ? int(dot) + 1 : int(mask.size()) + 1;
    W = P - 1;
    D = dot >= 0 ? int(mask.size()) - P : 0;
  }
};

bool isDigitIn(char c, int base) {
  if (base == 16) return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  if (base == 8) return c >= '0' && c <= '7';
  return c >= '0' && c <= '9';
}

// Infinity becomes the largest finite double with the same sign, so callers never see an infinite
// result.
double saturate(double v) {
  if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}

}  // namespace

double Val(QStringView text) {
  std::string s;
  s.reserve(size_t(text.size()));
  for (QChar c : text) {
    // Whitespace is dropped before parsing, so "1 2" reads as 12. A non-ASCII character becomes a
    // byte that no rule accepts, so reading stops there.
    if (c == u' ' || c == u'\t' || c == u'\n') continue;
    s += c.unicode() < 128 ? char(c.unicode()) : '\x01';
  }
  const size_t n = s.size();
  size_t i = 0;
  if (n >= 2 && s[0] == '&') {
    const char kind = char(std::toupper(static_cast<unsigned char>(s[1])));
    if (kind == 'H' || kind == 'O') {
      const int base = kind == 'H' ? 16 : 8;
      double v = 0;
      // Digits are read up to the first one outside the base: "&H1F" gives 31 and "&Hx" gives 0. A
      // bare "&" not followed by H or O falls through to decimal reading.
      for (i = 2; i < n && isDigitIn(s[i], base); ++i) {
        const char d = char(std::toupper(static_cast<unsigned char>(s[i])));
        v = v * base + (d <= '9' ? d - '0' : d - 'A' + 10);
      }
      return saturate(v);
    }
  }
  std::string number;
  if (i < n && (s[i] == '+' || s[i] == '-')) number += s[i++];
  size_t digits = 0;
  while (i < n && isDigitIn(s[i], 10)) number += s[i++], ++digits;
  if (i < n && s[i] == '.') {
    number += s[i++];
    while (i < n && isDigitIn(s[i], 10)) number += s[i++], ++digits;
  }
  // A sign or a "." without any digit, such as "-." or an empty text, gives 0.
  if (digits == 0) return 0;
  bool negativeExponent = false;
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (s[j] == '+' || s[j] == '-')) {
      negativeExponent = s[j] == '-';
      exponent += s[j++];
    }
    const size_t first = j;
    while (j < n && isDigitIn(s[j], 10)) exponent += s[j++];
    // An exponent marker with no digits after it is ignored, so "5E" reads as 5. D counts like E,
    // so "1D2" reads as 100.
    if (j > first) number += exponent;
  }
  const char* begin = number.data();
  // std::from_chars does not accept a leading plus, so the plus is skipped.
  if (*begin == '+') ++begin;
  double v = 0;
  const auto [end, error] = std::from_chars(begin, number.data() + number.size(), v);
  (void)end;
  // Out of range with a negative exponent is an underflow and gives 0. Any other out-of-range
  // result gives the largest double with the number's sign.
  if (error == std::errc::result_out_of_range) {
    if (negativeExponent) return 0;
    return number[0] == '-' ? -std::numeric_limits<double>::max()
                            : std::numeric_limits<double>::max();
  }
  return saturate(v);
}

QString WholeDigits(double value) {
  // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  const double r = std::round(value);
  if (r == 0) return QStringLiteral("0");
  // Below 1e15 the rounded value converts to qint64 exactly.
  if (std::fabs(r) < 1e15) return QString::number(static_cast<qint64>(r));
  // 15 significant digits, then zeros.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, r, std::chars_format::scientific, 14);
  const std::string text(buffer, result.ptr);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const int exponent = std::stoi(text.substr(e + 1));
  QString out;
  if (mantissa[0] == '-') {
    out += u'-';
    mantissa.erase(0, 1);
  }
  // Dropping the point leaves 15 digits, and exponent − 14 zeros restore the magnitude. With
  // exponent 17 that is 3 zeros, 18 digits in all.
  mantissa.erase(1, 1);  // the "."
  out += QString::fromLatin1(mantissa.data(), qsizetype(mantissa.size()));
  out += QString(exponent - 14, u'0');
  return out;
}

QString MaskFormat(const QString& mask, const QString& value) {
  const QString m = FullMask(mask).mask;
  const Layout L(m);
  QString v = value;
  bool negative = false;
  // Only the first minus is recorded. It is turned into a blank so that Val reads the digits
  // around it.
  if (const qsizetype minus = v.indexOf(u'-'); minus >= 0) {
    v[minus] = kBlank;
    negative = true;
  }
  QString digits, decimals;
  if (const qsizetype dot = v.indexOf(u'.'); dot >= 0) {
    // The integer part is read again and rounded, so leading blanks and zeros vanish.
    digits = WholeDigits(Val(QStringView(v).left(dot)));
    // The 30 padding zeros make sure left(D) finds enough characters. A blank at the very start is
    // trimmed away behind a leading "0"; the first blank anywhere else becomes "0".
    decimals = v.mid(dot + 1) + QString(30, u'0');
    const qsizetype blank = decimals.indexOf(kBlank);
    if (blank == 0)
      decimals = QStringLiteral("0") + trimBlanks(decimals);
    else if (blank > 0)
      decimals[blank] = u'0';
  } else {
    digits = WholeDigits(Val(v));
  }
  // Digits are written right to left from the last integer position, and a literal in the mask is
  // copied before the digit that comes next. Example: mask "   .  " with " 12.5" gives " 12" and
  // then ".50".
  QString result(L.W, kBlank);
  int j = L.W;
  int i = int(digits.size());
  while (i >= 1 && j >= 1) {
    if (at(m, j) != kBlank) {
      setAt(result, j, at(m, j));
      --j;
      // j never drops below 1, so when a literal stands at position 1 the next digit overwrites
      // it.
      if (j < 1) j = 1;
    }
    setAt(result, j, digits[i - 1]);
    --j;
    --i;
  }
  // The minus goes just left of the last digit written, or onto position 1 when the digits filled
  // the whole width.
  if (negative && L.W >= 1) {
    if (j < 1) j = 1;
    setAt(result, j, u'-');
  }
  // A value without "." leaves decimals empty, so the result ends in a bare "." with no decimal
  // digits.
  if (L.D > 0) result += u'.' + decimals.left(L.D);
  if (result.size() > m.size()) result = result.right(m.size());
  return result;
}

void MaskKeyPress(Box& box, qint16& key, const QString& fullMask) {
  const FullMask full(fullMask);
  const QString& m = full.mask;
  const QString emptyText = full.hasEmpty ? MaskFormat(m, full.emptyValue) : m;
  const Layout L(m);
  const int k = key;
  // The key comes back cancelled whether it is accepted or not, so the box never edits the text by
  // itself.
  key = 0;
  if (!(k == 8 || k == 45 || k == 46 || (k >= 47 && k <= 57))) return;
  const QChar typed(static_cast<char16_t>(k));

  int c;
  // A selection at least as long as the empty text (for example, everything selected) first resets
  // the field to the empty text and puts the caret at W.
  if (box.SelLength() >= emptyText.size()) {
    box.setText(emptyText);
    box.setSelStart(L.W);
    c = L.W;
  } else {
    c = box.SelStart();
  }

  // Example with mask "   .  ": at caret 3, typing 3 into " 12.00" inserts it before the point,
  // and the reformat gives "123.00".
  if (c == L.W) {
    // The end of the integer part works like a calculator display.
    QString T = box.Text();
    // The first minus is blanked, or a minus is written at position 1, and the reformat then moves
    // it next to the digits.
    if (k == 45) {
      if (const qsizetype minus = T.indexOf(u'-'); minus >= 0)
        T[minus] = kBlank;
      else
        setAt(T, 1, u'-');
    } else if (k == 8) {
      // Backspace blanks the last integer position, and the reformat shifts the digits right: "
      // 12.00" becomes "  1.00".
      setAt(T, c, kBlank);
    } else if (k != 46) {
      if (const qsizetype dot = T.indexOf(u'.'); dot >= 0)
        T = T.left(dot) + typed + T.mid(dot);
      else
        T += typed;
    }
    T = MaskFormat(m, T);
    // At this caret, "." only moves the caret to P, just right of the point.
    if (k == 46) c = L.P;
    box.setText(T);
    box.setSelStart(c);
    return;
  }

  if (k == 8) {
    QString T = box.Text();
    int p = c;
    if (p > 0) {
      // A blank in the mask here means an input position, which is simply cleared. Behind a
      // literal the scan walks left to the nearest input position and clears that instead.
      if (at(m, p) == kBlank) {
        setAt(T, p, kBlank);
      } else if (p > 1) {
        while (p > 1 && at(m, p) != kBlank) --p;
        setAt(T, p, kBlank);
      } else {
        // A literal at position 1 clears nothing, and the caret lands at 1.
        p = 2;
      }
    }
    box.setText(T);
    if (p > 0) box.setSelStart(p - 1);
    return;
  }

  int p = c + 1;
  // With the caret at the end of the mask, nothing changes.
  if (p > m.size()) return;  // past the last position
  // Typing the literal that follows the caret steps over it, and also over a second literal right
  // behind it.
  if (p < m.size() && typed == at(m, p)) {
    // Typing a literal steps over it.
    box.setSelStart(c + 1 + (at(m, p + 1) != kBlank ? 1 : 0));
    return;
  }
  // A "." typed right of the point, and a "-" anywhere except at W, are ignored.
  if ((k == 46 && p > L.P) || k == 45) return;
  QString T = box.Text();
  // Literals from p to the next input position are copied into the text, except "^", whose place
  // in the text is left untouched. The typed character then lands on that input position.
  while (p <= m.size() && at(m, p) != kBlank) {
    if (at(m, p) != u'^') setAt(T, p, at(m, p));
    ++p;
  }
  // A "." typed left of the point reformats the text. The caret goes just after the point, or just
  // before it when the mask has no decimals.
  if (k == 46 && p < L.P) {
    T = MaskFormat(m, T);
    p = L.D > 0 ? L.P : L.W;
  } else if (p > T.size()) {
    // Past the end of the text, the character is appended to the box's text as it was, without the
    // copied literals.
    T = box.Text() + typed;
  } else {
    setAt(T, p, typed);
  }
  box.setText(T);
  box.setSelStart(p);
}

void MaskKeyDown(Box& box, qint16& keyCode, const QString& fullMask, const QString& mode) {
  const FullMask full(fullMask);
  const QString& m = full.mask;
  const QString upper = mode.toUpper();
  QString emptyText = m;
  // In mode N the empty value is formatted. In other modes it is used only if its length matches
  // the mask, and otherwise the mask itself is the empty text.
  if (full.hasEmpty) {
    if (upper == u"N")
      emptyText = MaskFormat(m, full.emptyValue);
    else if (full.emptyValue.size() == m.size())
      emptyText = full.emptyValue;
  }
  if (keyCode != 46) return;
  const QString separators = upper == u"D"   ? QStringLiteral("/")
                             : upper == u"N" ? QStringLiteral(",.")
                             : upper == u"T" ? QStringLiteral(":")
                                             : mode;
  // Delete with a selection clears the whole field, not only the selection, and then homes the
  // caret.
  if (box.SelLength() > 0) {
    box.setText(emptyText);
    keyCode = 0;
    MaskCaretHome(box, fullMask, mode);
    return;
  }
  // p is the position just right of the caret, the character that Delete removes.
  const int p = box.SelStart() + 1;
  keyCode = 0;
  if (at(m, p) != kBlank) return;  // a literal, the point or past the end: nothing to delete
  const QString T = box.Text();
  QString A(T.size(), kBlank);
  // i walks the target positions and j the source positions. From p on, j runs one ahead of i, so
  // later characters move one place left while literals keep their own characters.
  int j = 1;
  for (int i = 1; i <= A.size(); ++i) {
    if (i == p) ++j;
    if (at(m, i) != kBlank) {
      setAt(A, i, at(T, i));
    } else if (at(m, j) != kBlank) {
      // A separator, or the end of the mask, pulls j back to i. No character crosses it, and
      // position i stays blank.
      if (j > m.size() || separators.contains(at(m, j))) {
        j = i;  // the gap stays in front of the separator
      } else {
        // For any other literal at the source, the scan moves past it and stops at the next input
        // position or near the end of the text. The character found there fills position i, and j
        // itself does not move.
        int k = 0;
        do {
          ++k;
          if (j + k <= T.size()) setAt(A, i, at(T, j + k));
        } while (!(at(m, j + k) == kBlank || j + k >= T.size() - 1));
      }
    } else if (j <= T.size()) {
      setAt(A, i, at(T, j));
    }
    ++j;
  }
  box.setText(A);
  box.setSelStart(p - 1);
}

void MaskCaretHome(Box& box, const QString& fullMask, const QString& mode) {
  const QString m = FullMask(fullMask).mask;
  // This compares mode case-sensitively, unlike MaskKeyDown. In mode N the caret ends just before
  // the point.
  if (mode == u"N") {
    box.setSelStart(Layout(m).P - 1);
    return;
  }
  // In other modes the caret goes before the first input position. A mask made only of literals
  // puts the caret before its last character.
  int d = 1;
  while (d < m.size() && at(m, d) != kBlank) ++d;
  box.setSelStart(d - 1);
}

}  // namespace MNumber
