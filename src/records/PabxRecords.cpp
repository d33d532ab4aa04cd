#include "records/PabxRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QStringList>

namespace records {
namespace {

const QString kSection = QStringLiteral("SystemConfig");
const QString kKey = QStringLiteral("Pbx");

// File fields carried by offsets 1 to 10, in offset order.
constexpr int kPlainFields[] = {1, 2, 9, 4, 3, 5, 6, 20, 8, 10};
// Offsets that fields 1 to 13 come back from.
constexpr int kFieldOffsets[] = {1, 2, 5, 4, 6, 7, 8, 9, 3, 10, 11, 12, 13};

// Mode byte: no busy transfer, transfer to the operator, or transfer to the row of field 17.
constexpr uchar kModeNone = 0, kModeOperator = 1, kModeRow = 2;

// Highest row of section "Assign" that field 17 can name.
constexpr int kLastAssignRow = 500;

}  // namespace

Built Build_Pbx(const KeyReader& in) {
  RecordWriter w(2, 20);
  const QString text = in.key(kSection, kKey);
  if (text.isEmpty()) {
    w.fill(0x00, 11);
    w.fill(0xFF, 9);
    return Built::from(w);
  }
  auto field = [&](int n) {
    w.at(kSection, kKey, n);
    return GetField(text, n);
  };
  auto isOne = [&](int n) { return field(n) == QLatin1String("1"); };

  w.raw(0x00);
  for (int n : kPlainFields) {
    const QString v = field(n);
    w.byte(v == QLatin1String("F") ? 0 : numValue(v));
  }
  for (int n : {11, 12, 13}) w.raw(isOne(n) ? 1 : 0);
  if (!isOne(14)) w.raw(kModeNone);
  else w.raw(field(16) == QLatin1String("0") ? kModeRow : kModeOperator);
  w.raw(isOne(15) ? 1 : 0);

  const double row = numValue(field(17));
  if (row == 0) w.fill(0xFF, 2);
  else w.oneBased16(row);

  for (int n : {18, 19}) w.raw(numValue(field(n)) == 1 ? 1 : 0);
  return Built::from(w);
}

void Get_Pbx(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  const QByteArray b = r.takePadded(20);
  auto at = [&](int offset) { return static_cast<uchar>(b[offset]); };
  auto plain = [](uchar v) { return v == 0xFF ? QStringLiteral("F") : QString::number(v); };
  auto flag = [](uchar v) { return v == 1 ? QStringLiteral("1") : QStringLiteral("0"); };

  QStringList f;
  for (int offset : kFieldOffsets) f << plain(at(offset));  // fields 1 to 13

  const uchar mode = at(14);
  if (mode == 0xFF) f << QStringLiteral("F");
  else f << ((mode == kModeOperator || mode == kModeRow) ? QStringLiteral("1") : QStringLiteral("0"));
  f << plain(at(15));

  // Fields 16 and 17: a row key only under the row mode, and only one that names a row.
  const int row = at(16) + 256 * at(17);
  if (mode == kModeRow) {
    f << QStringLiteral("0");
    f << (row + 1 <= kLastAssignRow ? rowKey(row + 1, 3) : QStringLiteral("0"));
  } else {
    f << QStringLiteral("1") << QStringLiteral("0");
  }

  f << flag(at(18)) << flag(at(19)) << flag(at(8));
  out.write(kSection, kKey, f.join(QLatin1Char('|')));
}

}  // namespace records
