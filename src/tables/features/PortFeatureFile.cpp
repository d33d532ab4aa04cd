/*
 * Reads the Port_Def records whole for the port feature windows and gives each the number of the
 * Assign row that its field 16 names. At a save, a record is rebuilt from the held fields and the
 * window's edits. CodeSet maps stored codes to shown texts in both directions, and the ring time
 * helpers check one cell and give the text to store for it.
 */
#include "tables/features/PortFeatureFile.h"

#include <QHash>

#include <algorithm>

#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"

namespace tables {

QList<PortFeatureRow> readPortFeatures(const QString& path) {
  const QString assign = QStringLiteral("Assign"), portDef = QStringLiteral("Port_Def");
  const int numbers = ReadCount(path, assign, QStringLiteral("Max"), 500);
  QHash<QString, QString> numberOf;  // Assign row key -> number
  for (int k = 1; k <= numbers; ++k) {
    const QString n = field(ReadKey(path, assign, key3(k)).trimmed(), 1);
    if (!isNone(n)) numberOf.insert(key3(k), n);
  }
  QList<PortFeatureRow> rows;
  const int ports = ReadCount(path, portDef, QStringLiteral("Max"), 500);
  for (int i = 1; i <= ports; ++i) {
    const QString record = ReadKey(path, portDef, key3(i)).trimmed();
    if (record.isEmpty()) continue;
    PortFeatureRow row;
    row.key = key3(i);
    const QStringList parts = record.split(u'|');
    // Fields past 23 are dropped, and missing fields stay empty.
    for (int k = 1; k <= kPortFields && k <= parts.size(); ++k) {
      const QString f = parts[k - 1].trimmed();
      row.field[static_cast<size_t>(k)] = f == QLatin1String("F") ? QString() : f;
    }
    // The lookup is exact: field 16 must equal an Assign row's key3 text, so a key written in
    // another form leaves the number empty.
    row.number = numberOf.value(row.field[16]);
    rows << row;
  }
  return rows;
}

QString portFeatureRecord(const PortFeatureRow& row, const std::function<std::optional<QString>(int)>& edited) {
  QStringList fields;
  for (int k = 1; k <= kPortFields; ++k) {
    // An empty edited function keeps every held field, and nullopt for a field keeps that field.
    const std::optional<QString> shown = edited ? edited(k) : std::nullopt;
    const QString f = (shown ? *shown : row.field[static_cast<size_t>(k)]).trimmed();
    fields << (f.isEmpty() ? QStringLiteral("F") : f);
  }
  return fields.join(u'|');
}

QString CodeSet::shown(const QString& code) const {
  for (const auto& [c, t] : codes)
    if (c == code) return t;
  return {};
}

QString CodeSet::stored(const QString& text) const {
  for (const auto& [c, t] : codes)
    if (t == text) return c;
  return QStringLiteral("F");
}

QStringList CodeSet::choices(bool withEmpty) const {
  QStringList out;
  if (withEmpty) out << QString();
  for (const auto& ct : codes) out << ct.second;
  return out;
}

QString ringTimeStored(const QString& cell) {
  const QString t = cell.trimmed();
  if (t.isEmpty()) return QStringLiteral("F");
  // Only the value is capped: "300" stores "254", while "120" is stored as typed.
  return leadingNumber(t) > 254 ? QStringLiteral("254") : t;
}

bool ringTimeAllowed(const QString& text) {
  if (text.isEmpty()) return true;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  // "0", "0120" and "255" are refused; "254" stands.
  return text[0] != u'0' && text.size() <= 3 && text.toInt() <= 254;
}

}  // namespace tables
