/*
 * Helpers for reading stored records: fixed-width row keys, a tolerant number reader, the "F"
 * marker for an empty value, trimmed field access and "|" separated member lists. compareGeneric
 * puts all-digit texts first, ordered by numeric value without converting them, and orders any
 * other texts as plain strings.
 */
#include "tables/TableRows.h"

#include "records/FieldRules.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"

#include <algorithm>
#include <cmath>

namespace tables {

QString key3(int n) { return records::rowKey(n, 3); }
QString key2(int n) { return records::rowKey(n, 2); }

int leadingNumber(const QString& text) {
  const double v = records::numValue(text);
  if (!std::isfinite(v)) return 0;
  // Non-finite values give 0. Truncation goes toward zero (12.7 gives 12, -3.9 gives -3), and the
  // clamp keeps the cast to int in range.
  return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9));
}

bool isNone(const QString& f, bool anyCase) {
  return f.isEmpty() || f == QLatin1String("F") || (anyCase && f == QLatin1String("f"));
}

QString field(const QString& record, int n) { return GetField(record, n).trimmed(); }

int readCount(const QString& path, const QString& section, const QString& key) {
  return leadingNumber(ReadKey(path, section, key));
}

QStringList memberList(const QString& list) {
  // Splitting "" would give one empty piece, so an empty text yields no members.
  if (list.isEmpty()) return {};
  return list.split(QLatin1Char('|'));
}

namespace {
bool allDigits(const QString& t) {
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Digit texts by value without converting them: fewer significant digits is smaller.
int compareDigits(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i + 1 < a.size() && a[i] == QLatin1Char('0')) ++i;
  while (j + 1 < b.size() && b[j] == QLatin1Char('0')) ++j;
  const qsizetype la = a.size() - i, lb = b.size() - j;
  // Leading zeros are dropped but one digit is kept, and then the longer run is larger: "007"
  // against "12" compares "7" with "12", lengths 1 and 2, giving -1.
  if (la != lb) return la < lb ? -1 : 1;
  return QStringView(a).mid(i).compare(QStringView(b).mid(j));
}
}  // namespace

int compareGeneric(const QString& a, const QString& b) {
  const QString ta = a.trimmed(), tb = b.trimmed();
  const bool na = allDigits(ta), nb = allDigits(tb);
  if (na && nb) return compareDigits(ta, tb);
  if (na != nb) return na ? -1 : 1;
  return a.compare(b);
}

}  // namespace tables
