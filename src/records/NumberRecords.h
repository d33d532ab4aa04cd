#pragma once
// Number assignment (13, section "Assign") and name (14, section "Name") records.
//
// Table 13 is 500 rows of 9 bytes: the number as six packed digits in three bytes, the number
// type, the value - 1 (16 bits), the company, the name row - 1 (16 bits); a row not in use is
// nine 0xFF. Table 14 is 500 names of 15 characters, zero after the text. Both builders send
// only rows 1 to "Now" of their section; the rows above it go as rows not in use.

#include "records/RecordCodec.h"

namespace records {

inline constexpr int kAssignRows = 500;
inline constexpr int kAssignRowLength = 9;
inline constexpr int kAssignLength = kAssignRows * kAssignRowLength;
inline constexpr int kNameRows = 500;
inline constexpr int kNameWidth = 15;
inline constexpr int kNameLength = kNameRows * kNameWidth;

Built Build_Assign(const KeyReader& in);
Built Build_Name(const KeyReader& in);

void Get_Assign(QByteArrayView data, KeyWriter& out);
void Get_Name(QByteArrayView data, KeyWriter& out);

}  // namespace records
