#pragma once
// Field and digit helpers shared by the port, profile and E1 records.

#include "records/RecordCodec.h"

#include <QString>

namespace records {

// Field n (from 1) of a record counted by position: every "|" separates, so an empty field
// keeps its place and reads "" instead of moving the later fields forward; "" past the end.
QString PositionalField(const QString& record, int n);

// The text of a packed-digit field with its blanks removed at both ends. A character that
// cannot travel as a half-byte (anything but hexadecimal digits, and "*" and "#" where `map`
// codes them) stops the build instead of going out as a wrong digit; "" is returned then.
QString packableDigits(RecordWriter& w, const QString& text, DigitMap map);

// Row keys: "07" and "007".
QString twoDigitKey(int n);
QString threeDigitKey(int n);

}  // namespace records
