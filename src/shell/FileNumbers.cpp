#include "shell/FileNumbers.h"

#include <cmath>

#include "shell/ConfigFile.h"

double FileValue(QStringView text) {
  qsizetype i = 0;
  auto blank = [&](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (i < text.size() && blank(text[i])) ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    if (text[i] == QLatin1Char('-')) sign = -1;
    ++i;
  }
  double value = 0, scale = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (blank(c)) continue;
    if (c == QLatin1Char('.') && scale == 0) {
      scale = 1;
      continue;
    }
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    if (scale > 0) {
      scale /= 10;
      value += (c.unicode() - '0') * scale;
    } else {
      value = value * 10 + (c.unicode() - '0');
    }
  }
  return sign * value;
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
