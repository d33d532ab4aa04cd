/*
 * Helpers for the restriction tables' keys and stored lists, and the repair that blanks profile
 * references to groups left without classes.
 */
#include "tables/restriction/RestrictionTables.h"

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

#include <algorithm>

namespace tables {

// The width is a minimum: 123 gives "123".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

int rowsToVisit(const QString& path, const QString& section, int capacity) {
  return FileInt(ReadKey(path, section, QStringLiteral("Max")).trimmed(), capacity, std::max(capacity, 999));
}

QStringList splitStored(const QString& value) {
  if (value.isEmpty()) return {};
  // "1|2|" gives "1", "2"; a lone "|" gives one empty entry.
  QStringList entries = value.split(QLatin1Char('|'));
  if (value.endsWith(QLatin1Char('|'))) entries.removeLast();
  return entries;
}

bool clearGroupRefs(const QString& path, const QSet<int>& emptyGroups) {
  if (emptyGroups.isEmpty()) return true;
  bool ok = true;
  const int profiles = rowsToVisit(path, kPortConfigSection, kProfiles);
  for (int j = 1; j <= profiles; ++j) {
    const QString key = twoDigits(j);
    QString record = ReadKey(path, kPortConfigSection, key).trimmed();
    if (record.isEmpty()) continue;
    const QString before = record;
    for (int field = 1; field <= 2; ++field) {
      const QString ref = GetField(record, field).trimmed();
      const int group = FileInt(ref, 0, kFileIntBound);
      if (group > 0 && emptyGroups.contains(group)) record = SetField(record, field, QStringLiteral("F"));
    }
    // Only a profile whose field 1 or 2 changed is written. The call comes before `&& ok`, so
    // later profiles are still handled after a failure.
    if (record != before) ok = WriteKey(path, kPortConfigSection, key, record) && ok;
  }
  return ok;
}

}  // namespace tables
