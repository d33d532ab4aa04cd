#pragma once
// Field rules shared by the record families: row keys, positional fields, dial-digit checks,
// the empty markers and the one-based 16-bit row references.

#include "records/RecordCodec.h"

#include <QString>
#include <QStringView>

#include <cmath>

namespace records {

// A row number as its key: "07" (two digits) or "007" (three digits). A number with more
// digits keeps them all.
inline QString rowKey(int row, int digits) {
  return QStringLiteral("%1").arg(row, digits, 10, QLatin1Char('0'));
}

// Field n (from 1) of a record counted by position: every "|" separates, so an empty field
// keeps its place and reads "" instead of moving the later fields forward; "" past the end.
QString PositionalField(const QString& record, int n);

// Which characters a dial-digit field may hold besides "*" and "#" (those only with
// DigitMap::AllSymbols): "0" to "9", or every hexadecimal digit (a letter goes out as its
// half-byte).
enum class DigitSet { Decimal, Hex };

// True when every character of `text` belongs to `set` or is a symbol `map` codes. The empty
// text passes.
bool isDialText(QStringView text, DigitMap map, DigitSet set = DigitSet::Decimal);

// Checks a dial-digit field before it is packed; a character without a half-byte code stops
// the build ("Invalid digit").
bool checkDialText(RecordWriter& w, QStringView text, DigitMap map, DigitSet set = DigitSet::Decimal);

// The text of a packed-digit field with its blanks removed at both ends, checked as
// hexadecimal digits (and "*" and "#" where `map` codes them). A character that cannot travel
// as a half-byte stops the build instead of going out as a wrong digit; "" is returned then.
QString packableDigits(RecordWriter& w, const QString& text, DigitMap map);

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
