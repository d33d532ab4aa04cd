/*
 * Converts key "Pbx" of "SystemConfig" between its twenty "|"-separated fields and the members of
 * PabxModeData. load also reads the "Assign" rows into portNumbers, which turns field 17's port
 * key into a number. record does the reverse lookup, so portNumbers must be loaded before record
 * or save is called, or field 17 is written as "F". TrunkLimitKey is the key filter of the trunk
 * limit box.
 */
#include "tables/system/PabxModeData.h"

#include <algorithm>

#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "tables/system/BoxKeys.h"

namespace tables {
namespace {

const QString kSection = QStringLiteral("SystemConfig");
const QString kAssign = QStringLiteral("Assign");
constexpr int kFields = 20;
// Rows of "Assign" looked at: a row key has three digits.
constexpr int kLastAssignRow = 999;

// Which field each option box keeps (Check1(i) -> field).
constexpr int kOptionField[PabxModeData::kOptions + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19};

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void PabxModeData::load(const QString& path) {
  const QString value = ReadKey(path, kSection, QStringLiteral("Pbx")).trimmed();
  // A missing or empty key gives every field as empty, which loads as all options off.
  auto field = [&](int n) { return value.isEmpty() ? QString() : GetField(value, n); };
  for (int i = 1; i <= kOptions; ++i) {
    const double v = records::numValue(field(kOptionField[i]));
    // Options 1..8 are on for any nonzero value. Options 9..15 are on only for exactly 1, so "2"
    // turns option 3 on but option 12 off.
    option[i] = i <= 8 ? v != 0 : v == 1;
  }
  night = field(9) == QLatin1String("1");
  trunkLimit = field(10) == QLatin1String("F") ? QString() : field(10);
  personalMessage = records::numValue(field(16)) == 1;

  portNumbers.clear();
  // FileInt bounds the stored "Max" to 0 .. 999, the largest row a three-digit key can name.
  const int max = FileInt(ReadKey(path, kAssign, QStringLiteral("Max")).trimmed(), 0, kLastAssignRow);
  for (int r = 1; r <= max; ++r) {
    const QString row = ReadKey(path, kAssign, QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'))).trimmed();
    // Only rows whose field 2 is "0" count as port numbers. Every other row still adds an empty
    // entry, so entry r - 1 always stands for row r.
    if (!row.isEmpty() && GetField(row, 2) == QLatin1String("0")) portNumbers.append({GetField(row, 3), GetField(row, 1)});
    else portNumbers.append(PortNumber{});
  }
  number.clear();
  const QString port = field(17);
  if (!port.isEmpty()) {
    for (const PortNumber& p : portNumbers) {
      // The first row with the stored port key wins. A key that no row carries leaves the number
      // empty.
      if (p.portKey == port) {
        number = p.number;
        break;
      }
    }
  }
  storedRevision = field(20);
  const double rev = records::numValue(storedRevision);
  // Only 0 and 1 are list items. Any other value, such as "2" or "", gives -1, and the text is
  // kept in storedRevision so that record writes it back unchanged.
  revision = (rev == 0 || rev == 1) ? static_cast<int>(rev) : -1;
}

QString PabxModeData::record() const {
  // Index 0 is unused. Every field from 1 to 20 is set below before the record is joined.
  QStringList f(kFields + 1);
  for (int i = 1; i <= kOptions; ++i) f[kOptionField[i]] = flag(option[i]);
  f[9] = night ? QStringLiteral("1") : QStringLiteral("0");
  if (trunkLimit.isEmpty()) f[10] = QStringLiteral("F");
  else f[10] = records::numValue(trunkLimit) > 254 ? QStringLiteral("254") : trunkLimit;
  f[16] = flag(personalMessage);
  f[17] = QStringLiteral("F");
  if (!number.isEmpty()) {
    for (const PortNumber& p : portNumbers) {
      // If several ports carry the same number, the first one's port key is written. A number that
      // no port carries leaves "F".
      if (p.number == number) {
        f[17] = p.portKey;
        break;
      }
    }
  }
  f[20] = revision >= 0 ? QString::number(revision) : storedRevision;
  QString text;
  // Fields 1..19 are each followed by "|" and field 20 ends the record, with no trailing
  // separator.
  for (int n = 1; n < kFields; ++n) text += f[n] + QLatin1Char('|');
  return text + f[kFields];
}

void PabxModeData::save(const QString& path) const { WriteKey(path, kSection, QStringLiteral("Pbx"), record()); }

QStringList PabxModeData::numberChoices() const {
  QStringList numbers;
  for (const PortNumber& p : portNumbers)
    if (!p.number.isEmpty() || !p.portKey.isEmpty()) numbers << p.number;
  std::sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return numbers;
}

// Returns the key to accept, or 0 to drop it. marks is set only for keys the digit-box filter
// recognises. With the text selected, any such key replaces it. After "25", keys '5'..'9' are
// refused, so 255 cannot be typed but 254 can. After "26" or higher only Backspace passes. A
// leading '0' is refused, and at three characters the text is cut to three and only Backspace is
// accepted.
int TrunkLimitKey(QString& text, bool selected, int key, bool& marks) {
  marks = false;
  if (!isDigitBoxKey(key)) return 0;
  marks = true;
  if (selected) return key;
  const auto length = text.size();
  if (length == 2) {
    const double v = records::numValue(text);
    if (v > 25 && key != kKeyBack) return 0;
    if (v == 25 && key >= '5' && key <= '9') return 0;
  }
  if (length == 0 && key == '0') return 0;
  if (length >= 3) {
    text.truncate(3);
    if (key != kKeyBack) return 0;
  }
  return key;
}

}  // namespace tables
