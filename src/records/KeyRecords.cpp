/*
 * Builds and reads table 27, which has 24 key groups. Each group is 20 eleven-byte keys followed
 * by 64 four-byte DSS keys. A key is a kind byte and ten data bytes, and a DSS key is a kind byte
 * and three data bytes. Build_Key sends each "|"-separated field through writeKey or writeDss.
 * Get_Key decodes the same layout with readKey and readDss, then numbers any multiline keys that
 * came back without a number. A group with no Key or DSS value is zero-filled, and kind 0 or
 * all-zero data reads back as "F".
 */
#include "records/KeyRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <set>

namespace records {
namespace {

const QString kKey = QStringLiteral("Key");
const QString kDss = QStringLiteral("DSS");
const QString kF = QStringLiteral("F");

constexpr int kGroups = 24;
constexpr int kKeys = 20;
constexpr int kDssKeys = 64;
constexpr int kKeyLength = 11;
constexpr int kDssLength = 4;
// Each group is 20 × 11 + 64 × 4 = 220 + 256 = 476 bytes. The 24 groups make 11,424 bytes.
constexpr int kGroupLength = kKeys * kKeyLength + kDssKeys * kDssLength;  // 476
constexpr int kTrunkDigits = 6;  // with a map: six trunk half-bytes, then fourteen map half-bytes
constexpr int kMapDigits = 14;
constexpr int kMultilines = 5;

// These are the kind byte values of a key. A DSS key uses only 1 to 3.
enum KeyKind : uchar { None = 0, Telephone = 1, Trunk = 2, Extension = 3, GroupOut = 4, Multiline = 5 };


// A key field that is missing or a single character other than "F" is no key value.
bool checkValue(RecordWriter& w, const QString& f) {
  // A missing field is reported as "missing", and text such as "T" is reported as itself. The
  // caller then writes no bytes for that key.
  if (f.size() < 2 && f != kF) {
    w.fail(QStringLiteral("Invalid key value"), f.isEmpty() ? QStringLiteral("missing") : f);
    return false;
  }
  return true;
}

// Trunk and map digits of a trunk key with a map, each part filled with 0 half-bytes.
void writeTrunkWithMap(RecordWriter& w, const QString& rest) {
  // The text is split at the first comma: trunk digits before it, map digits after. Each 0 digit
  // becomes "A" so that it differs from the 0 half-bytes used as fill. The trunk is padded to 6
  // half-bytes and the map is padded or cut to 14, giving 10 bytes. For example, "12,305" gives
  // "120000" + "3A500000000000", which is sent as the bytes 12 00 00 3A 50 00 00 00 00 00.
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  QString trunk = rest.left(comma), map = rest.mid(comma + 1);
  if (trunk.size() > kTrunkDigits) {
    w.fail(QStringLiteral("Overflow"), QStringLiteral("more than %1 trunk digits before the map").arg(kTrunkDigits));
    return;
  }
  trunk.replace(QLatin1Char('0'), QLatin1Char('A'));
  map.replace(QLatin1Char('0'), QLatin1Char('A'));
  const QString halves =
      trunk.leftJustified(kTrunkDigits, QLatin1Char('0')) + map.leftJustified(kMapDigits, QLatin1Char('0'), true);
  for (int k = 0; k < 10; ++k) w.byte(hexValue(QStringView(halves).mid(2 * k, 2)));
}

void writeKey(RecordWriter& w, const QString& f) {
  if (!checkValue(w, f)) return;
  // "F" is kind 0 followed by ten 0xFF bytes. The reader turns kind 0 back into "F".
  if (f == kF) {
    w.raw(None);
    w.fill(0xFF, 10);
    return;
  }
  // The first two letters pick the kind, and the rest is the digits. Only TE packs with
  // AllSymbols, so "*" and "#" are accepted there. TR, EX and the map of GO use ZeroOnly.
  const QString kind = f.left(2), rest = f.mid(2);
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  if (kind == QLatin1String("TE")) {
    w.raw(Telephone);
    w.packed(rest, 10, DigitMap::AllSymbols);
  } else if (kind == QLatin1String("TR")) {
    w.raw(Trunk);
    if (comma < 0) w.packed(rest, 10, DigitMap::ZeroOnly);
    else writeTrunkWithMap(w, rest);
  } else if (kind == QLatin1String("EX")) {
    w.raw(Extension);
    w.packed(rest, 10, DigitMap::ZeroOnly);
  } else if (kind == QLatin1String("GO")) {
    w.raw(GroupOut);
    // For GO, the group number is one byte, then the map digits are packed into the other nine
    // bytes, or nine zeros when there is no comma.
    w.byte(numValue(rest.left(comma)));
    if (comma < 0) w.fill(0x00, 9);
    else w.packed(QStringView(rest).mid(comma + 1), 9, DigitMap::ZeroOnly);
  } else if (kind == QLatin1String("ML")) {
    w.raw(Multiline);
    w.byte(numValue(rest));
    w.fill(0x00, 9);
  } else {
    // An unknown kind writes the whole key as eleven zero bytes, so it reads back as "F".
    w.fill(0x00, kKeyLength);
  }
}

void writeDss(RecordWriter& w, const QString& f) {
  if (!checkValue(w, f)) return;
  if (f == kF) {
    // An "F" DSS key is four zero bytes. Any kind other than TR or EX is sent as a telephone key,
    // and its three data bytes hold the packed digits.
    w.fill(0x00, kDssLength);
    return;
  }
  const QString kind = f.left(2), rest = f.mid(2);
  if (kind == QLatin1String("TR")) w.raw(Trunk);
  else if (kind == QLatin1String("EX")) w.raw(Extension);
  else w.raw(Telephone);
  w.packed(rest, 3, kind == QLatin1String("TE") ? DigitMap::AllSymbols : DigitMap::ZeroOnly);
}

QString digits(QByteArrayView bytes, DigitMap map) {
  return unpackDigits(bytes, {ByteRule::Skip, ByteRule::Append, map});
}

// Whether any byte is not 0x00.
bool anyByte(QByteArrayView bytes) {
  for (char c : bytes)
    if (c != 0) return true;
  return false;
}

QString readKey(QByteArrayView e, std::set<int>& used) {
  const uchar kind = static_cast<uchar>(e[0]);
  const QByteArrayView data = e.sliced(1);
  switch (kind) {
    case Telephone:
      return QStringLiteral("TE") + digits(data, DigitMap::AllSymbols);
    case Trunk: {
      // The first three data bytes hold the six trunk half-bytes. The last seven are added as
      // ",map" only when one of them is non-zero, matching the layout of writeTrunkWithMap.
      QString value = QStringLiteral("TR") + digits(data.first(3), DigitMap::ZeroOnly);
      if (anyByte(data.sliced(3))) value += QLatin1Char(',') + digits(data.sliced(3), DigitMap::ZeroOnly);
      return value;
    }
    case Extension:
      return QStringLiteral("EX") + digits(data, DigitMap::ZeroOnly);
    case GroupOut: {
      // Data byte 0 is the group number in decimal. The other nine bytes become ",map" only if one
      // of them is non-zero.
      QString value = QStringLiteral("GO") + QString::number(static_cast<uchar>(data[0]));
      if (anyByte(data.sliced(1))) value += QLatin1Char(',') + digits(data.sliced(1), DigitMap::ZeroOnly);
      return value;
    }
    case Multiline: {
      // The first hex digit of the non-zero data bytes is the multiline number.
      QString text;
      for (char c : data)
        if (c != 0) text += hexText(static_cast<uchar>(c));
      const QChar first = text.isEmpty() ? QChar() : text[0];
      // A number 1 to 5 is recorded in `used` so that Get_Key does not give it to another key.
      // Otherwise a bare "ML" is returned for Get_Key to number.
      if (first >= QLatin1Char('1') && first <= QLatin1Char('5')) {
        used.insert(first.unicode() - '0');
        return QStringLiteral("ML") + first;
      }
      return QStringLiteral("ML");
    }
    default:
      return kF;
  }
}

QString readDss(QByteArrayView e) {
  const QByteArrayView data = e.sliced(1);
  // Three zero data bytes read as "F" whatever the kind byte holds.
  if (!anyByte(data)) return kF;
  switch (static_cast<uchar>(e[0])) {
    case Telephone:
      return QStringLiteral("TE") + digits(data, DigitMap::AllSymbols);
    case Trunk:
      return QStringLiteral("TR") + digits(data, DigitMap::ZeroOnly);
    case Extension:
      return QStringLiteral("EX") + digits(data, DigitMap::ZeroOnly);
    default:
      return kF;
  }
}

}  // namespace

Built Build_Key(const KeyReader& in) {
  // The record is 24 groups of 476 bytes.
  RecordWriter w(27, kGroups * kGroupLength);
  for (int g = 1; g <= kGroups; ++g) {
    const QString key = rowKey(g, 2);
    const QString keys = in.key(kKey, key);
    if (keys.isEmpty()) {
      // Missing key values become 220 zero bytes, which read back as twenty "F" keys.
      w.fill(0x00, kKeys * kKeyLength);
    } else {
      for (int k = 1; k <= kKeys; ++k) {
        w.at(kKey, key, k);
        writeKey(w, GetField(keys, k));
      }
    }
    const QString dss = in.key(kDss, key);
    if (dss.isEmpty()) {
      w.fill(0x00, kDssKeys * kDssLength);
      continue;
    }
    for (int d = 1; d <= kDssKeys; ++d) {
      w.at(kDss, key, d);
      writeDss(w, GetField(dss, d));
    }
  }
  return Built::from(w);
}

void Get_Key(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  for (int g = 1; g <= kGroups; ++g) {
    std::set<int> used;
    QString values[kKeys];
    for (QString& v : values) v = readKey(r.takePadded(kKeyLength), used);
    for (QString& v : values) {
      // For example, with keys ML3, ML, ML, the used set starts as {3}, so the first bare key gets
      // 1 and the second gets 2. Once five numbers are taken, any further bare "ML" keys stay
      // unnumbered.
      if (static_cast<int>(used.size()) >= kMultilines) break;
      if (v != QLatin1String("ML")) continue;
      int n = 1;
      while (used.count(n)) ++n;
      used.insert(n);
      v += QString::number(n);
    }
    QString keys, dss;
    // Every value, the last one included, is followed by "|".
    for (const QString& v : values) keys += v + QLatin1Char('|');
    for (int d = 0; d < kDssKeys; ++d) dss += readDss(r.takePadded(kDssLength)) + QLatin1Char('|');
    out.write(kKey, rowKey(g, 2), keys);
    out.write(kDss, rowKey(g, 2), dss);
  }
}

}  // namespace records
