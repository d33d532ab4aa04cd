#pragma once
// Call restriction records: the banned (5) and allowed (6) numbers of the twenty classes in
// section "COR", and the fifteen ban number groups (7) in section "COR_Group".
//
// Tables 5 and 6 share one record: twenty 16-bit end offsets into a 1,024-byte pool that holds
// every class's numbers in turn, each number packed two digits per byte (an odd count padded
// with a 0 half-byte after its last digit) and ended by one 0x00 byte.

#include "records/RecordCodec.h"

namespace records {

inline constexpr int kCorLength = 1064;
inline constexpr int kCorPoolOffset = 40;
inline constexpr int kCorPoolSize = 1024;
inline constexpr int kCorClasses = 20;
inline constexpr int kCorGroupLength = 120;
inline constexpr int kCorGroups = 15;
inline constexpr int kCorGroupSlots = 8;

Built Build_COR(const KeyReader& in);
Built Build_COR_Allow(const KeyReader& in);
Built Build_COR_Group(const KeyReader& in);

void Get_COR(QByteArrayView data, KeyWriter& out);
void Get_COR_Allow(QByteArrayView data, KeyWriter& out);
void Get_COR_Group(QByteArrayView data, KeyWriter& out);

}  // namespace records
