/*
 * Converts whole-number digit text between radixes by repeated long division of the digit list.
 * digitValue maps each character to its value and turns anything invalid into 0.
 */
#include "shell/Radix.h"

#include <QList>
#include <cmath>

namespace {

// Letters compare upper-cased, so 'f' and 'F' both give 15; a digit at or above the radix, such as
// 'G' in radix 16, gives 0.
int digitValue(QChar c, int radix) {
  int v = -1;
  const char16_t u = c.toUpper().unicode();
  if (u >= '0' && u <= '9') v = u - '0';
  else if (u >= 'A' && u <= 'Z') v = u - 'A' + 10;
  return (v >= 0 && v < radix) ? v : 0;
}

}  // namespace

// Example: "255" from 10 to 16 gives top = ceil(3 * ln 10 / ln 16) = 3, so 4 passes write "00FF",
// trimmed to "FF".
QString ConvertBase(const QString& text, int from, int to, const QString& point) {
  if (text.isEmpty() || from < 2 || from > 36 || to < 2 || to > 36) return {};
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

  QString integer = text;
  if (!point.isEmpty()) {
    const qsizetype at = text.indexOf(point);
    // A missing point leaves the whole text as the integer part.
    if (at >= 0) integer = text.left(at);
  }

  // Source digits, most significant first.
  QList<int> digits;
  digits.reserve(integer.size());
  for (QChar c : integer) digits.append(digitValue(c, from));

  // One more result digit than the logarithms ask for, so rounding never loses one.
  const int top = static_cast<int>(std::ceil(digits.size() * std::log(from) / std::log(to)));
  QString out;
  for (int e = 0; e <= top; ++e) {
    int carry = 0;
    for (int& d : digits) {
      // Each pass divides the whole number held in digits by `to`, leaving the quotient digits in
      // place; the final carry is the remainder, the next least significant result digit.
      carry = carry * from + d;
      d = carry / to;
      carry -= d * to;
    }
    out.prepend(QLatin1Char(kDigits[carry]));
  }
  qsizetype lead = 0;
  while (lead < out.size() && out[lead] == QLatin1Char('0')) ++lead;
  out = out.mid(lead);
  // When every digit was 0, stripping leaves nothing, so "0" is returned.
  return out.isEmpty() ? QStringLiteral("0") : out;
}
