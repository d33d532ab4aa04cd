#include "records/NumberRecords.h"

#include "records/FieldRules.h"
#include "records/TextField.h"
#include "shell/ConfigFile.h"

#include <QStringList>

namespace records {
namespace {

const QString kAssign = QStringLiteral("Assign");
const QString kName = QStringLiteral("Name");
const QString kEmpty = QStringLiteral("F");

int rowsInUse(const KeyReader& in, const QString& section) {
  return static_cast<int>(qBound(0.0, numValue(in.key(section, QStringLiteral("Now"))), 1e6));
}

// The number type decides how the value is written back: a port row key with three digits,
// a call group with two, anything else plain.
QString valueText(int value, uchar type) {
  if (type == 0) return rowKey(value, 3);
  if (type == 2 || type == 3) return rowKey(value, 2);
  return QString::number(value);
}

}  // namespace

Built Build_Assign(const KeyReader& in) {
  RecordWriter w(13, kAssignLength);
  const int now = rowsInUse(in, kAssign);
  for (int row = 1; row <= kAssignRows; ++row) {
    const QString key = rowKey(row, 3);
    const QString text = row <= now ? in.key(kAssign, key) : QString();
    if (text.isEmpty()) {
      w.fill(0xFF, kAssignRowLength);
      continue;
    }
    auto field = [&](int n) {
      w.at(kAssign, key, n);
      return TrimBlanks(GetField(text, n));
    };
    const QString number = field(1);
    if (number == kEmpty) w.fill(0x00, 3);
    else if (checkDialText(w, number, DigitMap::ZeroOnly)) w.packed(number, 3, DigitMap::ZeroOnly);

    const QString type = field(2);
    if (type == kEmpty) w.raw(0xFF);
    else byteBelowMarker(w, numValue(type));

    const QString value = field(3);
    if (value == kEmpty) w.fill(0xFF, 2);
    else rowReference16(w, numValue(value));

    const QString company = field(4);
    if (company == kEmpty) w.raw(0xFF);
    else byteBelowMarker(w, numValue(company));

    const QString name = field(5);
    if (name == kEmpty) w.fill(0xFF, 2);
    else rowReference16(w, numValue(name));

    if (w.failed()) break;
  }
  return Built::from(w);
}

void Get_Assign(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kAssign, QStringLiteral("Max"), QString::number(kAssignRows));
  out.write(kAssign, QStringLiteral("Now"), QString::number(kAssignRows));
  for (int row = 1; row <= kAssignRows; ++row) {
    const QString number = unpackNumberField(r.takePadded(3));
    const uchar type = r.byte();
    const int value = r.word16();
    const uchar company = r.byte();
    const int name = r.word16();
    const QStringList fields = {
        number,
        type == 0xFF ? kEmpty : QString::number(type),
        value == 0xFFFF ? kEmpty : valueText(value + 1, type),
        company == 0xFF ? kEmpty : QString::number(company),
        name == 0xFFFF ? kEmpty : rowKey(name + 1, 3),
    };
    const QString record = fields.join(QLatin1Char('|'));
    if (record == QLatin1String("F|F|F|F|F")) out.remove(kAssign, rowKey(row, 3));
    else out.write(kAssign, rowKey(row, 3), record);
  }
}

Built Build_Name(const KeyReader& in) {
  RecordWriter w(14, kNameLength);
  const int now = rowsInUse(in, kName);
  for (int row = 1; row <= kNameRows; ++row) {
    const QString key = rowKey(row, 3);
    w.at(kName, key);
    w.chars(row <= now ? in.key(kName, key) : QString(), kNameWidth);
    if (w.failed()) break;
  }
  return Built::from(w);
}

// A row of blanks is no name: its key is deleted. Any other row is written up to its first
// 0x00 byte (a row of 0x00 bytes as an empty value), control characters left out so that no
// received byte can break the line. "Now" is the last row that holds a name, so the next send
// covers every row written here.
void Get_Name(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  QStringList names;
  QList<bool> blank;
  int last = 0;
  for (int row = 1; row <= kNameRows; ++row) {
    const QByteArray raw = r.takePadded(kNameWidth);
    blank << (raw.count(' ') == kNameWidth);
    if (!blank.back()) last = row;
    names << receivedText(raw, {.endAtZero = true, .keepBar = true, .trim = false});
  }
  out.write(kName, QStringLiteral("Max"), QString::number(kNameRows));
  out.write(kName, QStringLiteral("Now"), QString::number(last));
  for (int row = 1; row <= kNameRows; ++row) {
    if (blank[row - 1]) out.remove(kName, rowKey(row, 3));
    else out.write(kName, rowKey(row, 3), names[row - 1]);
  }
}

}  // namespace records
