#pragma once
// Field rules shared by the dialling-plan records: row keys, dial-digit checks and the
// one-based 16-bit row references.

#include "records/RecordCodec.h"

#include <QString>
#include <QStringView>

#include <cmath>

namespace records {

// A row number as its key: "07" (two digits) or "007" (three digits).
inline QString rowKey(int row, int digits) {
  return QStringLiteral("%1").arg(row, digits, 10, QLatin1Char('0'));
}

// True when every character of `text` is a dial digit: "0" to "9", and "*" and "#" as well
// with DigitMap::AllSymbols. The empty text passes.
inline bool isDialText(QStringView text, DigitMap map) {
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) continue;
    if (map == DigitMap::AllSymbols && (c == QLatin1Char('*') || c == QLatin1Char('#'))) continue;
    return false;
  }
  return true;
}

// Checks a dial-digit field before it is packed; a character without a half-byte code stops
// the build.
inline bool checkDialText(RecordWriter& w, QStringView text, DigitMap map) {
  if (isDialText(text, map)) return true;
  w.fail(QStringLiteral("Invalid digit"), text.toString());
  return false;
}

// No value goes out in the form of its field's empty marker, since it would come back as no
// value at all: a plain byte stops at 254, a one-based byte at 255 (sent as 254).
inline void byteBelowMarker(RecordWriter& w, double value) {
  if (std::nearbyint(value) == 255) w.fail(QStringLiteral("Overflow"), QString::number(value));
  else w.byte(value);
}

inline void oneBasedBelowMarker(RecordWriter& w, double value) {
  if (std::nearbyint(value) == 256) w.fail(QStringLiteral("Overflow"), QString::number(value));
  else w.oneBased(value);
}

// A row reference (a row key counted from 1) as row - 1 in 16 bits. Rows 1 to `last` fit; the
// default keeps 0xFFFF, the empty marker, out of reach: row 65,536 would come back as no row.
inline void rowReference16(RecordWriter& w, double row, int last = 65535) {
  if (std::nearbyint(row) > last) {
    w.fail(QStringLiteral("Overflow"), QString::number(row));
    return;
  }
  w.oneBased16(row);
}

// Packed digits of a number field (digits only) read back: 0xFF bytes are skipped ("F" when
// all are), the text is cut at its first 0 half-byte and 0xA reads as "0". A number that the
// cut leaves empty (one sent as "F", all 0x00) comes back as "F" too, so that the fields after
// it keep their places.
inline QString unpackNumberField(QByteArrayView bytes) {
  bool any = false;
  for (char c : bytes) any = any || static_cast<uchar>(c) != 0xFF;
  const QString text =
      any ? unpackDigits(bytes, {ByteRule::Append, ByteRule::Skip, DigitMap::ZeroOnly}) : QString();
  return text.isEmpty() ? QStringLiteral("F") : text;
}

}  // namespace records
