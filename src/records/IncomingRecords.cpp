/*
 * Builds and reads the two incoming-call tables. Build_Incoming_List writes 50 lists of 7 bytes
 * each: three 16-bit destinations and a time-out byte. Kind codes become fixed words and Assign
 * row keys travel as numbers. Build_DIDRedirect writes 400 rows of 7 bytes each: a DID start word,
 * a DID end word, an E1 byte and a map word whose range gives the map type. The two Get_ functions
 * turn the same bytes back into "|"-separated fields. They remove a row when every field reads "F"
 * instead of writing it.
 */
#include "records/IncomingRecords.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <cmath>

namespace records {
namespace {

const QString kIncoming = QStringLiteral("Incoming_List");
const QString kDid = QStringLiteral("DIDRedirect");
const QString kF = QStringLiteral("F");

constexpr int kLists = 50;
constexpr int kDidRows = 400;
constexpr int kNone = 0xFFFF;

// Destination kind codes of an incoming list and their words on the wire.
struct DestinationKind {
  const char* text;
  int word;
};
constexpr DestinationKind kKinds[] = {{"1000", 0xA001}, {"2000", 0xB001}, {"3000", 0xE000}};

// Map words of the DID redirection: types 1 to 4 in the top four bits, the route list below.
constexpr int kRouteListBase = 0xA000;
constexpr int kMaxAssignKey = 0xA000;  // an Assign key - 1 must stay below the type-1 words
constexpr int kMaxRouteListKey = 0x1000;
constexpr int kE1Limit = 255;  // E1 row - 1 from 0 to 254: 0xFF is none


void writeDestination(RecordWriter& w, const QString& field) {
  // "F" and "0" both send 0xFFFF, the none word. The three kind codes send their own words. Any
  // other text is taken as an Assign row and goes through oneBased16, and destinationText adds 1
  // back when reading.
  if (field == kF || field == QLatin1String("0")) {
    w.word16(kNone);
    return;
  }
  for (const DestinationKind& k : kKinds) {
    if (field == QLatin1String(k.text)) {
      w.word16(k.word);
      return;
    }
  }
  w.oneBased16(numValue(field));
}

QString destinationText(int word) {
  // The none word and the kind words are checked before the row case. So 0xFFFF gives "F", 0xB001
  // gives "2000", and word 4 gives "005".
  if (word == kNone) return kF;
  for (const DestinationKind& k : kKinds)
    if (word == k.word) return QString::fromLatin1(k.text);
  return rowKey(word + 1, 3);
}

// A received word whose high byte is 0xFF counts as none.
int didWord(RecordReader& r) {
  const int w = r.word16();
  // Only the high byte is tested. 0xFF12 counts as none, and 0x0123 is kept as 0x0123.
  return (w >> 8) == 0xFF ? kNone : w;
}

}  // namespace

Built Build_Incoming_List(const KeyReader& in) {
  // There are 50 lists of 7 bytes. An empty list is seven 0xFF bytes, which the reader sees as
  // three 0xFFFF words and a 0xFF time-out, so every field reads "F".
  RecordWriter w(16, kLists * 7);
  for (int i = 1; i <= kLists; ++i) {
    const QString key = rowKey(i, 2);
    const QString text = in.key(kIncoming, key);
    if (text.isEmpty()) {
      w.fill(0xFF, 7);
      continue;
    }
    // Fields 2 to 4 are the three destinations. Field 1, the name, is not sent.
    for (int n = 2; n <= 4; ++n) {
      w.at(kIncoming, key, n);
      writeDestination(w, TrimBlanks(GetField(text, n)));
    }
    w.at(kIncoming, key, 5);
    const QString timeOut = TrimBlanks(GetField(text, 5));
    // A time-out of "F" goes as 0xFF, which Get_Incoming_List shows as "F" again.
    if (timeOut == kF) w.raw(0xFF);
    else w.byte(numValue(timeOut));
  }
  return Built::from(w);
}

void Get_Incoming_List(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kIncoming, QStringLiteral("Max"), QString::number(kLists));
  // Now is written as 50 whatever the data holds, because every list has its place in the record.
  out.write(kIncoming, QStringLiteral("Now"), QString::number(kLists));
  for (int i = 1; i <= kLists; ++i) {
    QString destinations;
    bool any = false;
    for (int n = 0; n < 3; ++n) {
      const int word = r.word16();
      any = any || word != kNone;
      destinations += destinationText(word) + QLatin1Char('|');
    }
    const uchar timeOut = r.byte();
    destinations += timeOut == 0xFF ? kF : QString::number(timeOut);
    // The record carries no name. A list with at least one destination is called "Incom" plus its
    // number without padding, so list 7 is "Incom7". A list with no destination is called "F".
    const QString name = any ? QStringLiteral("Incom%1").arg(i) : kF;
    const QString value = name + QLatin1Char('|') + destinations;
    // A list with no destination is removed only if its time-out is also 0xFF. With a time-out of
    // 30 it is kept as "F|F|F|F|30".
    if (value == QLatin1String("F|F|F|F|F")) out.remove(kIncoming, rowKey(i, 2));
    else out.write(kIncoming, rowKey(i, 2), value);
  }
}

Built Build_DIDRedirect(const KeyReader& in) {
  // Each row holds its start word, end word, E1 byte and map word in that order. The file fields
  // are in a different order: E1, start, end, type, number.
  RecordWriter w(20, kDidRows * 7);
  for (int i = 1; i <= kDidRows; ++i) {
    const QString key = rowKey(i, 3);
    const QString text = in.key(kDid, key);
    if (text.isEmpty()) {
      w.fill(0xFF, 7);
      continue;
    }
    for (int n : {2, 3}) {  // DID start and end travel as they are
      w.at(kDid, key, n);
      const QString f = GetField(text, n);
      if (f == kF) w.word16(kNone);
      else w.word16(numValue(f));
    }
    w.at(kDid, key, 1);
    const QString e1 = GetField(text, 1);
    // A real E1 row goes as row - 1. Rows up to 255 fit, so row 255 sends 254, and 256 is reported
    // as an overflow.
    if (e1 == kF || e1 == QLatin1String("0")) {
      w.raw(0xFF);
    } else {
      const double row = numValue(e1);
      if (std::nearbyint(row) > kE1Limit) w.fail(QStringLiteral("Overflow"), e1);
      w.oneBased(row);
    }

    w.at(kDid, key, 4);
    const QString typeText = GetField(text, 4);
    // Type 0 with a non-zero number sends the Assign row - 1, up to row 0xA000. Type 1 sends the
    // route list - 1 plus 0xA000, up to list 0x1000. Types 2, 3 and 4 send 0xB000, 0xC000 and
    // 0xD000. Any other case sends 0xFFFF: a type of "F", type 0 or 1 with number 0, or an unknown
    // type. For example, type 1 with list 3 gives 2 + 0xA000 = 0xA002.
    const double target = std::nearbyint(numValue(GetField(text, 5)));
    int word = kNone;
    if (typeText != kF) {
      const double type = std::nearbyint(numValue(typeText));
      if ((type == 0 || type == 1) && target != 0) {
        w.at(kDid, key, 5);
        const double limit = type == 0 ? kMaxAssignKey : kMaxRouteListKey;
        if (target < 1 || target > limit) {
          w.fail(QStringLiteral("Overflow"), GetField(text, 5));
          break;
        }
        word = static_cast<int>(target) - 1 + (type == 1 ? kRouteListBase : 0);
      } else if (type == 2) {
        word = 0xB000;
      } else if (type == 3) {
        word = 0xC000;
      } else if (type == 4) {
        word = 0xD000;
      }
    }
    w.word16(word);
  }
  return Built::from(w);
}

void Get_DIDRedirect(QByteArrayView data, KeyWriter& out) {
  RecordReader r(data);
  out.write(kDid, QStringLiteral("Max"), QString::number(kDidRows));
  for (int i = 1; i <= kDidRows; ++i) {
    const int start = didWord(r);
    const int end = didWord(r);
    const uchar e1 = r.byte();
    const int map = didWord(r);
    auto number = [](int v) { return v == kNone ? kF : QString::number(v); };
    QString target;
    // The word's range gives the type. Below 0xA000 is an Assign row (word + 1, three digits).
    // 0xA000 to 0xAFFF is a route list (two digits), so 0xA002 reads "1|03". The ranges above that
    // are types 2, 3 and 4 with no number.
    if (map == kNone) target = QStringLiteral("F|F");
    else if (map < 0xA000) target = QStringLiteral("0|") + rowKey(map + 1, 3);
    else if (map < 0xB000) target = QStringLiteral("1|") + rowKey(map - kRouteListBase + 1, 2);
    else if (map < 0xC000) target = QStringLiteral("2|F");
    else if (map < 0xD000) target = QStringLiteral("3|F");
    else target = QStringLiteral("4|F");
    // The E1 byte comes back as row + 1, so 0x04 reads "5". The fields are then assembled in the
    // file's order.
    const QString value = (e1 == 0xFF ? kF : QString::number(e1 + 1)) + QLatin1Char('|') + number(start) +
                          QLatin1Char('|') + number(end) + QLatin1Char('|') + target;
    if (value == QLatin1String("F|F|F|F|F")) out.remove(kDid, rowKey(i, 3));
    else out.write(kDid, rowKey(i, 3), value);
  }
}

}  // namespace records
