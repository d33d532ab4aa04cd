#include "tables/numbers/TableRows.h"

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
  if (list.isEmpty()) return {};
  return list.split(QLatin1Char('|'));
}

}  // namespace tables
