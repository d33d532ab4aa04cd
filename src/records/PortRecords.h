#pragma once
// The port table (table 4): 500 port slots of section "Port_Def", 23 fields each, in a
// 27,500-byte record of 55 bytes per slot. The builder also reads the boss ports of section
// "BOSS" to mark them.

#include "records/RecordCodec.h"

namespace records {

inline constexpr int kPortSlots = 500;
inline constexpr int kPortSlotLength = 55;

// Fields are taken by position, as the port views read them: an empty field between two "|"
// stays in its place (and is refused where a number is needed) instead of moving the later
// fields forward.
Built Build_Port_Def(const KeyReader& in);
// Writes "Max" and "Now" as 500 and every slot whose card, channel or type is set; deletes
// the others. The feature flags are the low six bits of their byte.
void Get_Port_Def(QByteArrayView data, KeyWriter& out);

}  // namespace records
