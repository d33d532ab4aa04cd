/*
 * Shared field rules: positional splitting on "|" and the dial-digit checks, which report a bad
 * character through the writer's fail.
 */
#include "records/FieldRules.h"

#include "shell/ConfigFile.h"

namespace records {

QString PositionalField(const QString& record, int n) {
  if (n <= 0) return {};
  // With start and end both n - 1 the section is a single field: "a||c" gives "" for n 2 and "c"
  // for n 3.
  return record.section(QLatin1Char('|'), n - 1, n - 1);
}

bool isDialText(QStringView text, DigitMap map, DigitSet set) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') continue;
    if (set == DigitSet::Hex && ((u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f'))) continue;
    if (map == DigitMap::AllSymbols && (u == '*' || u == '#')) continue;
    return false;
  }
  return true;
}

bool checkDialText(RecordWriter& w, QStringView text, DigitMap map, DigitSet set) {
  if (isDialText(text, map, set)) return true;
  w.fail(QStringLiteral("Invalid digit"), text.toString());
  return false;
}

QString packableDigits(RecordWriter& w, const QString& text, DigitMap map) {
  const QString digits = TrimBlanks(text);
  // Always checked as hexadecimal, so the letters A to F pass whatever `map` is.
  return checkDialText(w, digits, map, DigitSet::Hex) ? digits : QString();
}

}  // namespace records
