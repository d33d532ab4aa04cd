#pragma once
// Member-list records: the twenty hunt groups (15, section "HuntGroup", members are "Assign"
// row keys) and the thirty-two outgoing trunk groups (11, section "Group_Out", members are
// "Port_Def" row keys).
//
// Both records are G 16-bit end offsets (entry g = members of groups 1 to g together) followed
// by M 16-bit member slots, each a row - 1, 0xFFFF where no member is.

#include "records/RecordCodec.h"

namespace records {

inline constexpr int kHuntGroups = 20;
inline constexpr int kHuntSlots = 500;
inline constexpr int kHuntLength = 2 * (kHuntGroups + kHuntSlots);
inline constexpr int kGroupOutGroups = 32;
inline constexpr int kGroupOutSlots = 1024;
inline constexpr int kGroupOutLength = 2 * (kGroupOutGroups + kGroupOutSlots);

Built Build_HuntGroup(const KeyReader& in);
Built Build_Group_Out(const KeyReader& in);

void Get_HuntGroup(QByteArrayView data, KeyWriter& out);
void Get_Group_Out(QByteArrayView data, KeyWriter& out);

}  // namespace records
