#include "shell/FileNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "shell/ConfigFile.h"

double FileValue(QStringView text) {
  qsizetype i = 0;
  auto blank = [&](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  auto digit = [&](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  // "&H" and "&O" (either case) read hexadecimal and octal digits up to the first other
  // character ("&H1F4" is 500, "&O17" is 15); "0x1F4" is 0 like any text that starts "0" and a
  // letter.
  if (i < text.size() && text[i] == QLatin1Char('&')) {
    qsizetype j = i + 1;
    while (j < text.size() && blank(text[j])) ++j;
    const QChar prefix = j < text.size() ? text[j].toUpper() : QChar();
    const int radix = prefix == QLatin1Char('H') ? 16 : prefix == QLatin1Char('O') ? 8 : 0;
    double value = 0;
    for (++j; radix != 0 && j < text.size(); ++j) {
      if (blank(text[j])) continue;
      const int d = text[j].isDigit() && text[j].unicode() < 128 ? text[j].unicode() - '0'
                    : radix == 16 && QStringLiteral("ABCDEF").contains(text[j].toUpper())
                        ? text[j].toUpper().unicode() - 'A' + 10
                        : radix;
      if (d >= radix) break;
      value = value * radix + d;  // exact up to 2^53, infinity far beyond
    }
    return negative ? -value : value;
  }
  // The number is gathered without its blanks and converted in one step, so every text gives
  // the double nearest to the number it writes ("0.1", "1.1e3"). Alongside, the decimal order
  // of its first non-zero digit tells an overflow from an underflow.
  std::string number;
  bool point = false, digits = false, nonZero = false;
  long order = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (blank(c)) continue;
    if (c == QLatin1Char('.') && !point) {
      point = true;
      number += '.';
      continue;
    }
    if (!digit(c)) break;
    digits = true;
    number += char(c.unicode());
    if (c != QLatin1Char('0')) nonZero = true;
    if (!point && nonZero) ++order;
    if (point && !nonZero) --order;
  }
  if (!digits || !nonZero) return 0;
  // An exponent: "E" or "D" in either case, an optional sign and at least one digit ("1e3" is
  // 1000); without its digits the letter ends the number ("1e" is 1).
  if (i < text.size() && QStringLiteral("EeDd").contains(text[i])) {
    qsizetype j = i + 1;
    auto skip = [&] {
      while (j < text.size() && blank(text[j])) ++j;
    };
    skip();
    bool below = false;
    if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
      below = text[j] == QLatin1Char('-');
      ++j;
    }
    long exponent = 0;
    bool exponentDigits = false;
    for (; j < text.size(); ++j) {
      if (blank(text[j])) continue;
      if (!digit(text[j])) break;
      exponentDigits = true;
      // Far beyond any double, with the text's own digits (at most a few thousand) added.
      exponent = std::min(exponent * 10 + (text[j].unicode() - '0'), 1000000L);
    }
    if (exponentDigits) {
      if (below) exponent = -exponent;
      number += 'e' + std::to_string(exponent);
      order += exponent;
    }
  }
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range)
    value = order > 0 ? std::numeric_limits<double>::infinity() : 0;
  return negative ? -value : value;
}

int FitInt(double v, int lo, int hi) {
  if (std::isnan(v) || v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(std::trunc(v));  // lo < v < hi: the cast is defined
}

std::optional<int> IntWithin(double v, int lo, int hi) {
  if (std::isnan(v)) return std::nullopt;
  const double whole = std::trunc(v);
  if (whole < lo || whole > hi) return std::nullopt;
  return static_cast<int>(whole);
}

int ReadCount(const QString& path, const QString& section, const QString& key, int capacity) {
  return FileInt(ReadKey(path, section, key), 0, capacity);
}
