/*
 * Converts the route tables between keys of the configuration file and records: the route map
 * patterns (table 8, two layouts), their time limits (43), the route list ends (9) and the route
 * entries (10). Each builder walks its section's rows in order, takes a row's fields with GetField
 * and writes them at fixed widths, naming each field with at() first so a value that does not fit
 * is reported against it. Each parser reads the rows back at the same offsets and rebuilds the key
 * text. The route map and route parsers remove a row's key, rather than write one, when its bytes
 * mark it unused.
 */
#include "records/RouteRecords.h"

#include "records/FieldRules.h"
#include "records/TableList.h"
#include "records/TextField.h"
#include "shell/ConfigFile.h"

#include <QStringList>

#include <cmath>

namespace records {
namespace {

const QString kMap = QStringLiteral("Route_Map_Digit");
const QString kList = QStringLiteral("Route_List");
const QString kRoute = QStringLiteral("Route");
const QString kF = QStringLiteral("F");

constexpr int kMapRows = 200;
constexpr int kPatternWidth = 20;
constexpr uchar kToExtension = 101;  // route byte (and field 3 text "101") of a call to an extension
constexpr int kLists = 50;
constexpr int kRouteRows = 200;
// Nine single bytes (group, field 2, field 3, date, month and two 2-byte times) then two 20-byte
// texts: 9 + 2 × 20 = 49.
constexpr int kRouteRowLength = 49;
constexpr int kRouteTextWidth = 20;
constexpr int kMaxListEnd = kRouteRows + 1;  // a list value is one past its last route row

// 0xFF reads back as "F", any other byte as its decimal value: 0x05 gives "5".
QString orF(uchar b) { return b == 0xFF ? kF : QString::number(b); }

// Field 1 of a row as 20 characters; the second layout sends "*" as 0x3B and "#" as 0x3C.
void writePattern(RecordWriter& w, QString pattern, bool second) {
  if (pattern == kF) {
    w.fill(0x00, kPatternWidth);
    return;
  }
  if (second) {
    pattern.replace(QLatin1Char('*'), QLatin1Char(';'));
    pattern.replace(QLatin1Char('#'), QLatin1Char('<'));
  }
  w.chars(pattern, kPatternWidth);
}

Built buildRouteMap(const KeyReader& in, bool second) {
  // 20 pattern bytes, send mode and route, plus the release CO in the second layout: 200 rows make
  // 4,400 or 4,600 bytes.
  const int rowLength = second ? 23 : 22;
  RecordWriter w(8, kMapRows * rowLength);
  for (int i = 1; i <= kMapRows; ++i) {
    const QString key = rowKey(i, 3);
    const QString text = in.key(kMap, key);
    // An empty row sends the same bytes as a row whose fields are all "F": 20 zeros, then 0xFF for
    // each remaining field.
    if (text.isEmpty()) {
      w.fill(0x00, kPatternWidth);
      w.fill(0xFF, rowLength - kPatternWidth);
      continue;
    }
    w.at(kMap, key, 1);
    writePattern(w, GetField(text, 1), second);

    w.at(kMap, key, 2);
    const QString mode = GetField(text, 2);
    // An empty send mode is not "F": numValue gives 0 and the byte goes as 0x00.
    if (mode == kF) w.raw(0xFF);
    else w.byte(numValue(mode));

    w.at(kMap, key, 3);
    const QString route = GetField(text, 3);
    // Route "0" or empty means no route (0xFF); any other route but "101" goes one less, so route
    // "5" is sent as 4.
    if (route == kF || route.isEmpty() || route == QLatin1String("0")) w.raw(0xFF);
    else if (route == QLatin1String("101")) w.raw(kToExtension);
    else w.oneBased(numValue(route));

    if (second) {
      w.at(kMap, key, 4);
      const QString release = GetField(text, 4);
      if (release == kF || release.isEmpty()) w.raw(0xFF);
      else w.byte(numValue(release));
    }
  }
  return Built::from(w);
}

void parseRouteMap(QByteArrayView data, KeyWriter& out, bool second) {
  RecordReader r(data);
  out.write(kMap, QStringLiteral("Max"), QString::number(kMapRows));
  for (int i = 1; i <= kMapRows; ++i) {
    QByteArray pattern = r.takePadded(kPatternWidth);
    if (second) {
      pattern.replace(';', '*');
      pattern.replace('<', '#');
    }
    const QString text = receivedText(pattern);
    const uchar mode = r.byte();
    const uchar route = r.byte();
    QString value = (text.isEmpty() ? kF : text) + QLatin1Char('|') + orF(mode) + QLatin1Char('|');
    if (route == 0xFF) value += kF;
    else if (route == kToExtension) value += QStringLiteral("101");
    else value += rowKey(route + 1, 2);
    if (second) value += QLatin1Char('|') + orF(r.byte());

    const QString key = rowKey(i, 3);
    if (value == (second ? QLatin1String("F|F|F|F") : QLatin1String("F|F|F"))) out.remove(kMap, key);
    else out.write(kMap, key, value);
  }
}

}  // namespace

Built Build_Route_Map_Digit_V1(const KeyReader& in) { return buildRouteMap(in, false); }
Built Build_Route_Map_Digit_V2(const KeyReader& in) { return buildRouteMap(in, true); }
void Get_Route_Map_Digit_V1(QByteArrayView data, KeyWriter& out) { parseRouteMap(data, out, false); }
void Get_Route_Map_Digit_V2(QByteArrayView data, KeyWriter& out) { parseRouteMap(data, out, true); }

Built Build_Route_Map_Digit(const KeyReader& in, int version) {
  return buildRouteMap(in, !RouteMapFirstLayout(version));
}

void Get_Route_Map_Digit(QByteArrayView data, KeyWriter& out, int version) {
  parseRouteMap(data, out, !RouteMapFirstLayout(version));
}

Built Build_Route_TimeLimit(const KeyReader& in) {
  RecordWriter w(43, kMapRows);
  for (int i = 1; i <= kMapRows; ++i) {
    const QString key = rowKey(i, 3);
    const QString text = in.key(kMap, key);
    if (text.isEmpty()) {
      w.raw(0xFF);
      continue;
    }
    w.at(kMap, key, 5);
    const QString limit = GetField(text, 5);
    if (limit == kF || limit.isEmpty()) w.raw(0x00);
    else w.byte(numValue(limit));
  }
  return Built::from(w);
}

// The time limit always lands in field 5: a row of the first layout (three fields) gets "F" as
// its release CO first, and a row that already holds a time limit has it replaced, so running
// the parser again never adds a sixth field.
void Get_Route_TimeLimit(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int i = 1; i <= kMapRows; ++i) {
    // The byte comes back as its decimal value as it stands: 0x00 gives "0", 0xFF gives "255".
    const uchar limit = r.byte();
    const QString key = rowKey(i, 3);
    const QString row = out.read(kMap, key);
    if (row.isEmpty()) continue;
    QStringList fields = row.split(QLatin1Char('|'));
    while (fields.size() < 4) fields << kF;
    // With a limit byte of 30, "12|1|05" becomes "12|1|05|F|30".
    fields = fields.mid(0, 4);
    fields << QString::number(limit);
    out.write(kMap, key, fields.join(QLatin1Char('|')));
  }
}

Built Build_Route_List(const KeyReader& in) {
  RecordWriter w(9, 2 * kLists);
  for (int i = 1; i <= kLists; ++i) {
    const QString key = rowKey(i, 2);
    w.at(kList, key);
    const QString text = in.key(kList, key);
    // The value is sent one less, so "12" goes as 11 (0x0B 0x00); 0, an empty text or a negative
    // value sends two zero bytes.
    const double n = std::nearbyint(numValue(text));
    if (n > kMaxListEnd) w.fail(QStringLiteral("Overflow"), text);
    if (n > 0) w.word16(n - 1);
    else w.fill(0x00, 2);
  }
  return Built::from(w);
}

void Get_Route_List(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kList, QStringLiteral("Max"), QString::number(kLists));
  for (int i = 1; i <= kLists; ++i) {
    const int end = r.word16();
    // 0xFFFF reads as "0"; any other word comes back one higher, so 0x000B gives "12" and a zero
    // word gives "1".
    out.write(kList, rowKey(i, 2), end == 0xFFFF ? QStringLiteral("0") : QString::number(end + 1));
  }
}

Built Build_Route(const KeyReader& in) {
  RecordWriter w(10, kRouteRows * kRouteRowLength);
  for (int i = 1; i <= kRouteRows; ++i) {
    const QString key = rowKey(i, 3);
    const QString text = in.key(kRoute, key);
    if (text.isEmpty()) {
      w.fill(0xFF, 9);
      w.fill(0x00, 2 * kRouteTextWidth);
      continue;
    }
    auto field = [&](int n) {
      w.at(kRoute, key, n);
      return GetField(text, n);
    };
    // Group and day: "F" or "0" is none; the wire counts from 0.
    for (int n : {1, 2, 3}) {
      const QString f = field(n);
      // Only fields 1 and 3 treat "0" as none and go one less; field 2 goes as its value, so "3"
      // is 0x03 there but 0x02 in field 1.
      if (f == kF || (n != 2 && f == QLatin1String("0"))) w.raw(0xFF);
      else if (n == 2) w.byte(numValue(f));
      else w.oneBased(numValue(f));
    }
    for (int n : {4, 5}) {  // date and month, two decimal digits in one byte
      // The text goes as its hex value: date "25" is sent as 0x25.
      const QString f = field(n);
      if (f == kF) w.raw(0xFF);
      else w.bcd(f);
    }
    for (int n : {6, 7}) {  // start and end time HHMM
      const QString f = field(n);
      if (f == kF) {
        w.fill(0xFF, 2);
        continue;
      }
      // The text is split into its first and last two characters: "0830" sends 0x08 0x30.
      w.bcd(QStringView(f).left(2));
      w.bcd(QStringView(f).right(2));
    }
    for (int n : {8, 9}) {
      const QString f = field(n);
      if (f == kF) w.fill(0x00, kRouteTextWidth);
      else w.chars(f, kRouteTextWidth);
    }
  }
  return Built::from(w);
}

void Get_Route(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kRoute, QStringLiteral("Max"), QString::number(kRouteRows));
  for (int i = 1; i <= kRouteRows; ++i) {
    const QByteArray row = r.takePadded(kRouteRowLength);
    const QString key = rowKey(i, 3);
    // Row offsets: 0 to 2 the single fields, 3 and 4 date and month, 5 and 7 the two times, 9 and
    // 29 the two texts.
    auto b = [&](int k) { return static_cast<uchar>(row[k]); };
    // A first byte of 0xFF, which an empty row and a field 1 of "F" or "0" both send, drops the
    // key.
    if (b(0) == 0xFF) {
      out.remove(kRoute, key);
      continue;
    }
    auto time = [&](int k) {
      if (b(k) == 0xFF || b(k + 1) == 0xFF) return kF;
      // Each byte gets two hex digits, so 0x08 0x30 reads back as "0830"; either byte at 0xFF
      // gives "F".
      return hexText(b(k)).rightJustified(2, QLatin1Char('0')) + hexText(b(k + 1)).rightJustified(2, QLatin1Char('0'));
    };
    const QString send = receivedText(QByteArrayView(row).sliced(9, kRouteTextWidth));
    const QString save = receivedText(QByteArrayView(row).sliced(29, kRouteTextWidth));
    // Date and month come back without a leading zero (0x05 gives "5"), and field 3's 0xFF reads
    // as "0" where field 2's reads as "F".
    const QStringList fields = {
        rowKey(b(0) + 1, 2),
        orF(b(1)),
        b(2) == 0xFF ? QStringLiteral("0") : QString::number(b(2) + 1),
        b(3) == 0xFF ? kF : hexText(b(3)),
        b(4) == 0xFF ? kF : hexText(b(4)),
        time(5),
        time(7),
        send.isEmpty() ? kF : send,
        save.isEmpty() ? kF : save,
    };
    out.write(kRoute, key, fields.join(QLatin1Char('|')));
  }
}

}  // namespace records
