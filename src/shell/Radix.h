#pragma once
#include <QString>

// Rewrites the digit text of a whole number from one radix (2..36) into another, digit by
// digit, so numbers of any length convert exactly. Digits are "0".."9" then "A".."Z" in either
// case; a character that is no digit of the source radix counts as 0. The result is upper case
// without leading zeros, "0" for a zero value, and "" for empty text or a radix outside 2..36.
// Only the integer part is converted: a radix point and the digits after it are ignored.
QString ConvertBase(const QString& text, int fromRadix, int toRadix, const QString& point = QStringLiteral("."));
