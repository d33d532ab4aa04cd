/*
 * Thin helpers shared by the port and number tables, each a one-line call into the record codec or
 * the file readers.
 */
#include "tables/numbers/TableRows.h"

#include "records/FieldRules.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

#include <algorithm>
#include <cmath>

namespace tables {

QString key3(int n) { return records::rowKey(n, 3); }
QString key2(int n) { return records::rowKey(n, 2); }

int leadingNumber(const QString& text) { return FileInt(text, -kFileIntBound, kFileIntBound); }

int rowsInUse(const QString& path, const QString& section, int capacity) {
  // The larger count wins: Max 40 with Now 55 gives 55 rows.
  return std::max(ReadCount(path, section, QStringLiteral("Max"), capacity), ReadCount(path, section, QStringLiteral("Now"), capacity));
}

bool isNone(const QString& f, bool anyCase) {
  return f.isEmpty() || f == QLatin1String("F") || (anyCase && f == QLatin1String("f"));
}

QString field(const QString& record, int n) { return GetField(record, n).trimmed(); }


QStringList memberList(const QString& list) {
  // Without this, split would give one empty member for an empty list.
  if (list.isEmpty()) return {};
  return list.split(QLatin1Char('|'));
}

}  // namespace tables
