/*
 * Cuts one "|"-separated field out of a record by its position, checks that packed-digit text
 * holds only characters that fit a half-byte, and formats zero-padded row keys.
 */
#include "records/FieldText.h"

namespace records {

QString PositionalField(const QString& record, int n) {
  if (n <= 0) return {};
  // QString::section counts from 0, so field 3 of "a||c|d" is section 2 and reads "c", while field
  // 2 reads "".
  return record.section(QLatin1Char('|'), n - 1, n - 1);
}

QString packableDigits(RecordWriter& w, const QString& text, DigitMap map) {
  const QString digits = text.trimmed();
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    const bool hex = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
    const bool symbol = map == DigitMap::AllSymbols && (u == '*' || u == '#');
    if (!hex && !symbol) {
      w.fail(QStringLiteral("Invalid digit"), digits);
      return {};
    }
  }
  return digits;
}

QString twoDigitKey(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString threeDigitKey(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

}  // namespace records
