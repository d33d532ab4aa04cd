#pragma once
// The account codes (17, section "Account") and the boss and secretary pairs (45, section
// "BOSS").
//
// Table 17: 200 rows of 11 bytes (account as six packed digits in three bytes, password as four
// in two, port row - 1 in 16 bits with FE FF for "no port", profile - 1, tenant - 1, time in
// 16 bits), a row not in use as eleven 0xFF, then 3,300 bytes of 0x00. Table 45: 20 pairs of
// two 16-bit row references (boss port row - 1, secretary number row - 1), 0xFFFF for none.

#include "records/RecordCodec.h"

namespace records {

inline constexpr int kAccountRows = 200;
inline constexpr int kAccountRowLength = 11;
inline constexpr int kAccountLength = 5500;
inline constexpr int kBossPairs = 20;
inline constexpr int kBossLength = 80;

Built Build_Account(const KeyReader& in);
Built Build_BOSS(const KeyReader& in);

void Get_Account(QByteArrayView data, KeyWriter& out);
void Get_BOSS(QByteArrayView data, KeyWriter& out);

}  // namespace records
