/*
 * Keeps the last two MAC bytes and the four IP octets of section "IP" as box texts, read field by
 * field and written back with each field followed by "|". An empty box is written as "0".
 * MacByteKey filters typing in the MAC boxes.
 */
#include "tables/system/SetIPData.h"

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "tables/system/BoxKeys.h"

namespace tables {
namespace {
const QString kSection = QStringLiteral("IP");

template <std::size_t N>
void loadFields(const QString& value, std::array<QString, N>& boxes) {
  // An empty key leaves every box empty. Box i takes field i + 1, since GetField counts from 1.
  for (std::size_t i = 0; i < N; ++i) boxes[i] = value.isEmpty() ? QString() : GetField(value, int(i) + 1);
}
}  // namespace

void SetIPData::load(const QString& path) {
  loadFields(ReadKey(path, kSection, QStringLiteral("MAC")).trimmed(), mac);
  loadFields(ReadKey(path, kSection, QStringLiteral("IP")).trimmed(), octets);
}

QString SetIPData::macRecord() const {
  QString text;
  for (const QString& b : mac) {
    // A MAC byte is written in upper case, so "a3" becomes "A3". "FF" in any case is written as
    // "FE".
    if (b.isEmpty()) text += QLatin1Char('0');
    else if (b.compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) text += QStringLiteral("FE");
    else text += b.toUpper();
    text += QLatin1Char('|');
  }
  return text;
}

QString SetIPData::ipRecord() const {
  QString text;
  for (const QString& o : octets) {
    if (o.isEmpty()) text += QLatin1Char('0');
    else if (records::numValue(o) > 254) text += QStringLiteral("254");
    else text += o;
    text += QLatin1Char('|');
  }
  return text;
}

void SetIPData::save(const QString& path) const {
  WriteKey(path, kSection, QStringLiteral("MAC"), macRecord());
  WriteKey(path, kSection, QStringLiteral("IP"), ipRecord());
}

// The text and selection are not looked at. marks is set even for refused keys, so any key marks
// the window changed.
int MacByteKey(QString&, bool, int key, bool& marks) {
  marks = true;
  if (key == kKeyBack) return key;
  // The key < 128 test keeps the char conversion to plain ASCII codes before the hex digit lookup.
  return key < 128 && QByteArrayView("0123456789abcdefABCDEF").contains(char(key)) ? key : 0;
}

}  // namespace tables
