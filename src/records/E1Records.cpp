/*
 * Converts the E1 span map (table 18) and the E1 numbering entries (table 19) between their
 * config-file sections and fixed records of 4 and 12 bytes per row. Spans name ports by "Port_Def"
 * row key in the file but by card and channel on the wire. Building therefore looks those rows up
 * in the input file, while parsing matches card/channel labels against the port rows already
 * written to the output file.
 */
#include "records/E1Records.h"

#include "records/FieldRules.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

#include <QStringList>

#include <algorithm>

namespace records {
namespace {

const QString kMap = QStringLiteral("E1Map");
const QString kNumber = QStringLiteral("E1Number");
const QString kPorts = QStringLiteral("Port_Def");
const QString kF = QStringLiteral("F");

constexpr int kSpans = 10;
constexpr int kEntries = 20;
constexpr int kPortSlots = 500;
const QString kE1PortType = QStringLiteral("6");

// Mode codes on the wire: Local, Network, Local Link, Network Link.
constexpr uchar kModeBytes[] = {0x00, 0x01, 0x10, 0x11};

}  // namespace

Built Build_E1Map(const KeyReader& in) {
  RecordWriter w(18, 4 * kSpans);
  for (int r = 1; r <= kSpans; ++r) {
    const QString key = rowKey(r, 2);
    const QString text = in.key(kMap, key);
    const QString start = GetField(text, 1), end = GetField(text, 2);
    // A span with no text, or with either end "F", goes out as four 0xFF, which parsing reads back
    // as "F|F|F".
    if (text.isEmpty() || start == kF || end == kF) {
      w.fill(0xFF, 4);
      continue;
    }
    // A span's port must be a defined row with a card and a channel counted from 1.
    auto port = [&](const QString& portKey, int field) {
      w.at(kMap, key, field);
      const QString row = in.key(kPorts, TrimBlanks(portKey));
      if (row.isEmpty()) w.fail(QStringLiteral("Overflow"), QStringLiteral("port %1 is not defined").arg(TrimBlanks(portKey)));
      return row;
    };
    // Byte order is start card, start channel, end channel: the end port's card is not sent, and
    // parsing pairs the end channel with the start card.
    const QString startRow = port(start, 1);
    w.oneBased(numValue(PositionalField(startRow, 1)));
    w.oneBased(numValue(PositionalField(startRow, 2)));
    const QString endRow = port(end, 2);
    w.oneBased(numValue(PositionalField(endRow, 2)));

    w.at(kMap, key, 3);
    const QString mode = TrimBlanks(GetField(text, 3));
    // Any mode other than "1", "2" or "3" (blank, "F" or "0", for instance) goes out as Local,
    // 0x00.
    int m = 0;
    if (mode == QLatin1String("1")) m = 1;
    else if (mode == QLatin1String("2")) m = 2;
    else if (mode == QLatin1String("3")) m = 3;
    w.raw(kModeBytes[m]);
  }
  return Built::from(w);
}

void Get_E1Map(QByteArrayView data, KeyWriter& out) {
  // Labels "card/channel" of the E1 ports of the received port table.
  const int ports = FitInt(numValue(out.read(kPorts, QStringLiteral("Max"))), 0, kPortSlots);
  QStringList labels;
  for (int i = 1; i <= ports; ++i) {
    const QString row = out.read(kPorts, rowKey(i, 3));
    const QString card = TrimBlanks(PositionalField(row, 1));
    const QString channel = TrimBlanks(PositionalField(row, 2));
    const QString type = TrimBlanks(PositionalField(row, 3));
    // Only E1 ports (type "6") with a card and a channel get a label. Other rows keep an empty
    // label so that list index i stays row i + 1, and since the labels looked up below always
    // contain "/", an empty one never matches.
    const bool usable = card != kF && channel != kF && !(card.isEmpty() && channel.isEmpty()) && type == kE1PortType;
    labels << (usable ? card + QLatin1Char('/') + channel : QString());
  }
  auto portKey = [&](const QString& label) {
    const qsizetype i = labels.indexOf(label);
    // The first matching row wins, and with no match the field is "F". For example, bytes 00 00
    // give "1/1", and if row 5 is the first row labelled "1/1" the key is "005".
    return i < 0 ? kF : rowKey(static_cast<int>(i) + 1, 3);
  };

  out.write(kMap, QStringLiteral("Max"), QString::number(kSpans));
  out.write(kMap, QStringLiteral("Now"), QString::number(kSpans));
  RecordReader r(data);
  for (int s = 1; s <= kSpans; ++s) {
    const uchar card = r.byte(), first = r.byte(), last = r.byte(), mode = r.byte();
    QString value = QStringLiteral("F|F|F");
    if (card != 0xFF && first != 0xFF) {
      const QString c = QString::number(card + 1);
      QString m = mode == 0xFF ? kF : QString::number(mode);
      // Mode bytes 0x00 and 0x01 read back as "0" and "1" by number; the two link codes map back
      // to their field values "2" and "3".
      if (mode == 0x11) m = QStringLiteral("3");
      else if (mode == 0x10) m = QStringLiteral("2");
      value = portKey(c + QLatin1Char('/') + QString::number(first + 1)) + QLatin1Char('|') +
              portKey(c + QLatin1Char('/') + QString::number(last + 1)) + QLatin1Char('|') + m;
    }
    out.write(kMap, rowKey(s, 2), value);
  }
}

Built Build_E1Number(const KeyReader& in) {
  RecordWriter w(19, 12 * kEntries);
  for (int r = 1; r <= kEntries; ++r) {
    const QString key = rowKey(r, 2);
    const QString text = in.key(kNumber, key);
    if (text.isEmpty()) {
      w.fill(0x00, 10);
      w.fill(0xFF, 2);
      continue;
    }
    w.at(kNumber, key, 2);
    const QString digits = GetField(text, 2);
    // The record holds field 2, then 3, then 1: digits in bytes 0-9, the check at byte 10, the
    // span at byte 11.
    if (digits == kF) w.fill(0x00, 10);
    else w.packed(packableDigits(w, digits, DigitMap::AllSymbols), 10, DigitMap::AllSymbols);

    w.at(kNumber, key, 3);
    const QString check = GetField(text, 3);
    if (check == kF) w.raw(0xFF);
    else w.bcd(check);

    w.at(kNumber, key, 1);
    const QString span = GetField(text, 1);
    // Span "0" is treated like "F"; span 1 goes out as byte 0.
    if (span == kF || span == QLatin1String("0")) w.raw(0xFF);
    else w.oneBased(numValue(span));
  }
  return Built::from(w);
}

void Get_E1Number(QByteArrayView data, KeyWriter& out) {
  out.write(kNumber, QStringLiteral("Max"), QString::number(kEntries));
  RecordReader r(data);
  for (int e = 1; e <= kEntries; ++e) {
    const QByteArray digits = r.takePadded(10);
    const uchar check = r.byte(), span = r.byte();
    // An empty number (all zero, or ended at once) is written "F", never as an empty field.
    QString number = unpackDigits(digits, {ByteRule::Append, ByteRule::Append, DigitMap::AllSymbols});
    if (number.isEmpty()) number = kF;
    const QString value = (span == 0xFF ? kF : QString::number(span + 1)) + QLatin1Char('|') + number +
                          QLatin1Char('|') + (check == 0xFF ? kF : hexText(check));
    out.write(kNumber, rowKey(e, 2), value);
  }
}

}  // namespace records
