#pragma once
// The tenant matrices (table 12, section "Tenan"): for the day and the night, which tenant may
// reach which. Row r of a half is the key base + r (day 100 and 300, night 200 and 400; 300 and
// 400 hold columns 17 to 32), a text of sixteen "1"/"0" with the highest column first. The first
// layout (64 bytes) has 16 tenants and one 16-bit row each, the second (256 bytes) 32 tenants
// and one 32-bit row each.

#include "records/RecordCodec.h"

namespace records {

Built Build_Tenan_V1(const KeyReader& in);
Built Build_Tenan_V2(const KeyReader& in);
void Get_Tenan_V1(QByteArrayView data, KeyWriter& out);
void Get_Tenan_V2(QByteArrayView data, KeyWriter& out);
// The layout that a configuration version uses (TenantFirstLayout).
Built Build_Tenan(const KeyReader& in, int version);
void Get_Tenan(QByteArrayView data, KeyWriter& out, int version);

}  // namespace records
