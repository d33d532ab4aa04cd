/*
 * Converts the port configuration profiles of section "PortConfig" between the key file and the
 * device tables: table 1 in two layouts chosen by the version number, and table 42 for the long
 * hot line, the hold class and the ring time-out. Builders and parsers both walk twenty 20-byte
 * profiles keyed "01" to "20". Before each field is read, the builders set its key and field
 * number on the writer, so an error names them. Get_PortConfig2 reads back the rows that the
 * table-1 parser has just written and appends to them, so it must run after Get_PortConfig_V2.
 */
#include "records/PortConfigRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QStringList>

namespace records {
namespace {

const QString kSection = QStringLiteral("PortConfig");
const QString kF = QStringLiteral("F");
constexpr int kProfiles = 20;
constexpr int kProfileLength = 20;

// The rows a table-1 parser reads from a missing profile; it deletes them.
const QString kEmptyV1 = QStringLiteral("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0");
// Worked case: an empty profile is built as 0x00, two 0xFF and zeros. Parsed, offsets 1 and 2 give
// "F|F", the zero bytes give "0" and the all-zero hot line gives "F": exactly kEmptyV1, or
// kEmptyV2 with field 17 added.
const QString kEmptyV2 = QStringLiteral("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0");

// Table 42: an unset ring-transfer time-out is the exchange's default, and "256" stands for
// the byte 0xFF.
constexpr uchar kRingDefault = 0x08;

bool isEmptyField(const QString& v) { return v.isEmpty() || v == QLatin1String("F"); }

// Lays each profile out as: offset 0 field 5, offsets 1 and 2 fields 1 and 2, offsets 3 to 8
// fields 3, 4, 6, 7, 8, 9, offsets 9 to 11 the six-digit hot line (0xFF in the second layout,
// which carries it in table 42), offsets 12 to 17 fields 11 to 16, offset 18 field 17 in the
// second layout, offset 19 zero.
Built buildTable1(const KeyReader& in, bool secondLayout) {
  RecordWriter w(1, kProfiles * kProfileLength);
  for (int n = 1; n <= kProfiles; ++n) {
    const QString key = rowKey(n, 2);
    const QString text = in.key(kSection, key);
    if (text.isEmpty()) {
      w.raw(0x00);
      w.fill(0xFF, 2);
      w.fill(0x00, 17);
      continue;
    }
    auto field = [&](int f) {
      w.at(kSection, key, f);
      return GetField(text, f);
    };
    auto plain = [&](int f) {
      const QString v = field(f);
      if (isEmptyField(v)) w.raw(0x00);
      else w.byte(numValue(v));
    };
    // Groups go on the wire less one: "03" becomes 2, while "0", "F" and an empty field become
    // 0xFF.
    auto group = [&](int f) {
      const QString v = field(f);
      if (isEmptyField(v) || v == QLatin1String("0")) w.raw(0xFF);
      else w.oneBased(numValue(v));
    };
    plain(5);
    group(1);
    group(2);
    for (int f : {3, 4, 6, 7, 8, 9}) plain(f);
    if (secondLayout) {
      w.fill(0xFF, 3);
    } else {
      const QString hotLine = field(10);
      // An unset hot line is three zero bytes, which the parser skips and reads back as "F".
      if (isEmptyField(hotLine)) w.fill(0x00, 3);
      else w.packed(packableDigits(w, hotLine, DigitMap::ZeroOnly), 3, DigitMap::ZeroOnly);
    }
    for (int f = 11; f <= 16; ++f) plain(f);
    if (secondLayout) plain(17);
    else w.raw(0x00);
    w.raw(0x00);
  }
  return Built::from(w);
}

// Hot-line digits: zero bytes skipped, cut at the first 0 half-byte, 0xA back to "0".
QString hotLineText(QByteArrayView bytes) {
  return unpackDigits(bytes, {ByteRule::Skip, ByteRule::Append, DigitMap::ZeroOnly});
}

void parseTable1(QByteArrayView data, KeyWriter& out, bool secondLayout) {
  out.write(kSection, QStringLiteral("Max"), QString::number(kProfiles));
  out.write(kSection, QStringLiteral("Now"), QString::number(kProfiles));
  RecordReader r(data);
  for (int n = 1; n <= kProfiles; ++n) {
    const QByteArray p = r.takePadded(kProfileLength);
    auto at = [&](int offset) { return static_cast<uchar>(p[offset]); };
    auto group = [&](int offset) {
      return at(offset) == 0xFF ? kF : rowKey(at(offset) + 1, 2);
    };
    // code turns 0xFF into "0", while value keeps the raw byte, so offsets 6 to 8 and 18 come back
    // as sent even when 0xFF.
    auto code = [&](int offset) { return at(offset) == 0xFF ? QStringLiteral("0") : QString::number(at(offset)); };
    auto value = [&](int offset) { return QString::number(at(offset)); };

    QStringList f;
    // Undoes the offset order of buildTable1: offset 0 returns as field 5 and offset 5 as field 6.
    f << group(1) << group(2) << code(3) << code(4) << code(0) << code(5);
    f << value(6) << value(7) << value(8);
    QString hotLine;
    // The second layout has no hot line here, so field 10 stays "F" until Get_PortConfig2 fills it
    // from table 42.
    if (!secondLayout) hotLine = hotLineText(QByteArrayView(p).sliced(9, 3));
    f << (hotLine.isEmpty() ? kF : hotLine);
    for (int offset = 12; offset <= 17; ++offset) f << code(offset);
    if (secondLayout) f << value(18);

    const QString record = f.join(QLatin1Char('|'));
    const QString key = rowKey(n, 2);
    // A profile that came back as built from a missing key is deleted, so it does not reappear as
    // a row of zeros.
    if (record == (secondLayout ? kEmptyV2 : kEmptyV1)) out.remove(kSection, key);
    else out.write(kSection, key, record);
  }
}

}  // namespace

// Versions below 106 use the first table-1 layout; 106 and later use the second one together with
// table 42.
bool PortConfigFirstLayout(int version) { return version < 106; }

Built Build_PortConfig_V1(const KeyReader& in) { return buildTable1(in, false); }
Built Build_PortConfig_V2(const KeyReader& in) { return buildTable1(in, true); }
Built Build_PortConfig(const KeyReader& in, int version) {
  return PortConfigFirstLayout(version) ? Build_PortConfig_V1(in) : Build_PortConfig_V2(in);
}

void Get_PortConfig_V1(QByteArrayView data, KeyWriter& out) { parseTable1(data, out, false); }
void Get_PortConfig_V2(QByteArrayView data, KeyWriter& out) { parseTable1(data, out, true); }
void Get_PortConfig(QByteArrayView data, KeyWriter& out, int version) {
  if (PortConfigFirstLayout(version)) Get_PortConfig_V1(data, out);
  else Get_PortConfig_V2(data, out);
}

Built Build_PortConfig2(const KeyReader& in) {
  RecordWriter w(42, kProfiles * kProfileLength);
  for (int n = 1; n <= kProfiles; ++n) {
    const QString key = rowKey(n, 2);
    const QString text = in.key(kSection, key);
    // A missing profile is six zero bytes, a 0xFF hold byte, a zero ring byte and zeros;
    // Get_PortConfig2 skips exactly this pattern.
    if (text.isEmpty()) {
      w.fill(0x00, 6);
      w.raw(0xFF);
      w.fill(0x00, 13);
      continue;
    }
    w.at(kSection, key, 10);
    const QString hotLine = GetField(text, 10);
    if (isEmptyField(hotLine)) w.fill(0x00, 6);
    else w.packed(packableDigits(w, hotLine, DigitMap::ZeroOnly), 6, DigitMap::ZeroOnly);

    // Hold classes go out less one: "2" is sent as 1 and read back as "2".
    w.at(kSection, key, 18);
    const QString hold = GetField(text, 18);
    if (isEmptyField(hold)) w.raw(0xFF);
    else w.oneBased(numValue(hold));

    // An unset time-out sends kRingDefault, "256" sends 0xFF, and any other value must fit a byte:
    // "30" sends 30.
    w.at(kSection, key, 19);
    const QString ring = GetField(text, 19);
    if (isEmptyField(ring)) w.raw(kRingDefault);
    else if (ring == QLatin1String("256")) w.raw(0xFF);
    else w.byte(numValue(ring));
    w.fill(0x00, 12);
  }
  return Built::from(w);
}

void Get_PortConfig2(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int n = 1; n <= kProfiles; ++n) {
    const QByteArray p = r.takePadded(kProfileLength);
    const QString hotLine = hotLineText(QByteArrayView(p).first(6));
    const uchar hold = static_cast<uchar>(p[6]);
    const uchar ring = static_cast<uchar>(p[7]);

    const QString key = rowKey(n, 2);
    QString row = out.read(kSection, key);
    if (row.isEmpty()) {
      // Table 1 reported the profile empty: it exists only when table 42 holds a setting.
      // A missing profile travels as no hot line, no hold class and a zero ring byte.
      if (hotLine.isEmpty() && hold == 0xFF && ring == 0x00) continue;
      row = kEmptyV2;
    }
    // Field 10 keeps "F" when table 42 holds no digits for the profile.
    if (!hotLine.isEmpty()) row = SetField(row, 10, hotLine);
    // Fields 18 and 19 are appended after the 17 fields that the table-1 parser wrote.
    row += hold == 0xFF ? QStringLiteral("|F") : QStringLiteral("|%1").arg(hold + 1);
    row += QStringLiteral("|%1").arg(ring);
    out.write(kSection, key, row);
  }
}

}  // namespace records
