/*
 * Reads and writes the plain number lists and the voice-mail call-back rules one row a key, under
 * the two-digit keys "01", "02" and so on of their section. On load a stored "F" and an empty or
 * missing value both give an empty row. On save the number lists write an empty row as an empty
 * value, while the call-back rules write "F" for each empty field and join check and insert with
 * "|".
 */
#include "tables/system/NumberListData.h"

#include "shell/ConfigFile.h"

namespace tables {
namespace {

// Pads to two digits: 7 gives "07" and 12 gives "12". This covers every row number used here, up
// to 30.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString shown(const QString& field) { return field == QLatin1String("F") ? QString() : field; }
QString stored(const QString& cell) {
  const QString t = cell.trimmed();
  return t.isEmpty() ? QStringLiteral("F") : t;
}

}  // namespace

QStringList LoadNumberList(const QString& path, const NumberListKind& kind) {
  QStringList rows;
  const QString section = QString::fromLatin1(kind.section);
  // rows.value(n - 1) on save and the fixed loop here keep row n under key n, so rows never shift
  // between keys.
  for (int n = 1; n <= kind.rows; ++n) rows << shown(ReadKey(path, section, twoDigits(n)).trimmed());
  return rows;
}

void SaveNumberList(const QString& path, const NumberListKind& kind, const QStringList& rows) {
  const QString section = QString::fromLatin1(kind.section);
  // rows.value returns an empty string past the end of the list, so a list shorter than kind.rows
  // writes empty values for the remaining keys.
  for (int n = 1; n <= kind.rows; ++n) WriteKey(path, section, twoDigits(n), rows.value(n - 1).trimmed());
}

QVector<CallBackRule> LoadCallBackRules(const QString& path) {
  QVector<CallBackRule> rules;
  for (int n = 1; n <= kCallBackRules; ++n) {
    const QString value = ReadKey(path, QStringLiteral("VMCallBack"), twoDigits(n)).trimmed();
    // An empty value becomes an empty rule without splitting into fields. Otherwise each of fields
    // 1 and 2 has "F" turned into "".
    if (value.isEmpty()) rules.append(CallBackRule{});
    else rules.append({shown(GetField(value, 1)), shown(GetField(value, 2))});
  }
  return rules;
}

void SaveCallBackRules(const QString& path, const QVector<CallBackRule>& rules) {
  for (int n = 1; n <= kCallBackRules; ++n) {
    const CallBackRule r = rules.value(n - 1);
    WriteKey(path, QStringLiteral("VMCallBack"), twoDigits(n), stored(r.check) + QLatin1Char('|') + stored(r.insert));
  }
}

}  // namespace tables
