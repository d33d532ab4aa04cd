/*
 * Maps the "Key" and "DSS" sections to KeyTables. Each group g is one record under a two-digit
 * key, and the record's "|"-separated fields are the group's values, with "F" marking a key that
 * is not set. readKeyTables fills every group from both sections, and writeKeyTables writes every
 * group back after cutting its DSS values.
 */
#include "tables/keys/SetupKeyFile.h"

#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

namespace tables {

namespace {

const QString kKeySection = QStringLiteral("Key");
const QString kDssSection = QStringLiteral("DSS");
const QString kUnset = QStringLiteral("F");

// For example, group 7 gives the key "07".
QString groupKey(int g) { return QString::number(g).rightJustified(2, u'0'); }

// The whole number at the start of a text (blanks before it skipped); 0 when there is none.
int leadingNumber(const QString& text) { return FileInt(text, 0, kFileIntBound); }

template <size_t N>
void readFields(const QString& path, const QString& section, int g, std::array<QString, N>& out) {
  const QString record = ReadKey(path, section, groupKey(g)).trimmed();
  for (size_t j = 0; j < N; ++j) {
    // A missing or blank record gives every field empty; fields count from 1.
    const QString f = record.isEmpty() ? QString() : GetField(record, static_cast<int>(j) + 1);
    out[j] = f == kUnset ? QString() : f;
  }
}

template <size_t N>
QString record(const std::array<QString, N>& values) {
  QString out;
  // For example, {"TE12", "", ...} gives "TE12|F|...", with a "|" after the last field too.
  for (const QString& v : values) out += (v.isEmpty() ? kUnset : v) + u'|';
  return out;
}

}  // namespace

QString shownKeyText(const QString& stored) {
  if (!stored.startsWith(u'C')) return stored;
  return QStringLiteral("Grp Out ") + QString::number(leadingNumber(stored.right(2)));
}

int multiLineCount(const QStringList& cellTexts) {
  int n = 0;
  // A text counts here when "ML" appears anywhere in it, while loadKeyEntry looks only at the
  // first two characters.
  for (const QString& t : cellTexts)
    if (t.contains(QLatin1String("ML"))) ++n;
  return n;
}

QString cutDssValue(const QString& value) { return value.left(kDssValueLength); }

KeyTables readKeyTables(const QString& path) {
  KeyTables t;
  for (int g = 1; g <= kKeyGroups; ++g) {
    readFields(path, kKeySection, g, t.group(g).keys);
    // Section names match without case: "Dss" is the section DSS.
    readFields(path, QStringLiteral("Dss"), g, t.group(g).dss);
  }
  return t;
}

QString keyRecord(const KeyGroup& group) { return record(group.keys); }

QString dssRecord(const KeyGroup& group) {
  std::array<QString, kGroupDss> cut;
  for (size_t j = 0; j < cut.size(); ++j) cut[j] = cutDssValue(group.dss[j]);
  return record(cut);
}

bool writeKeyTables(const QString& path, KeyTables& tables) {
  bool ok = true;
  for (int g = 1; g <= kKeyGroups; ++g) {
    KeyGroup& group = tables.group(g);
    // The write comes before `&& ok` so every record is still written after one fails.
    ok = WriteKey(path, kKeySection, groupKey(g), keyRecord(group)) && ok;
    // The values are cut in place, so the tables in memory match what the file gets.
    for (QString& v : group.dss) v = cutDssValue(v);
    ok = WriteKey(path, kDssSection, groupKey(g), dssRecord(group)) && ok;
  }
  return ok;
}

}  // namespace tables
