/*
 * Holds the seven script identifiers of key "data" of "RunScript" as box texts. load turns "F"
 * into an empty box, and record writes each box as a three-digit field followed by "|", using "F"
 * for an empty box.
 */
#include "tables/system/RunScriptData.h"

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

namespace tables {
namespace {
const QString kSection = QStringLiteral("RunScript");
const QString kKey = QStringLiteral("data");
}  // namespace

void RunScriptData::load(const QString& path) {
  const QString value = ReadKey(path, kSection, kKey).trimmed();
  for (int i = 0; i < kScripts; ++i) {
    // An empty key leaves all seven boxes empty. Field numbers of GetField start at 1.
    const QString field = value.isEmpty() ? QString() : GetField(value, i + 1);
    ids[i] = field == QLatin1String("F") ? QString() : field;
  }
}

QString RunScriptData::record() const {
  QString text;
  bool any = false;
  for (const QString& id : ids) {
    if (id.isEmpty()) {
      text += QStringLiteral("F|");
      continue;
    }
    any = true;
    const double n = records::numValue(id);
    // Values above 510 are written as "510". Others are fitted into -kFileIntBound .. 510 and
    // zero-padded, so "7" becomes "007" and "600" becomes "510".
    text += (n > kLastId ? QStringLiteral("510") : QStringLiteral("%1").arg(FitInt(n, -kFileIntBound, kLastId), 3, 10, QLatin1Char('0'))) +
            QLatin1Char('|');
  }
  // When every box is empty the key is written as an empty value, not as seven "F|" fields.
  return any ? text : QString();
}

void RunScriptData::save(const QString& path) const { WriteKey(path, kSection, kKey, record()); }

}  // namespace tables
