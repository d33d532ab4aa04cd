#pragma once
// The 20 port configuration profiles of section "PortConfig": table 1 in its first layout
// (below version 1.06: fields 1 to 16, a 6-digit hot line) or its second (fields 1 to 9 and
// 11 to 17), and from 1.06 table 42 (the 12-digit hot line and fields 18 and 19).

#include "records/RecordCodec.h"

namespace records {

bool PortConfigFirstLayout(int version);

Built Build_PortConfig_V1(const KeyReader& in);
Built Build_PortConfig_V2(const KeyReader& in);
Built Build_PortConfig(const KeyReader& in, int version);
Built Build_PortConfig2(const KeyReader& in);

void Get_PortConfig_V1(QByteArrayView data, KeyWriter& out);
void Get_PortConfig_V2(QByteArrayView data, KeyWriter& out);
void Get_PortConfig(QByteArrayView data, KeyWriter& out, int version);
// Completes the rows that Get_PortConfig_V2 wrote with the hot line and fields 18 and 19. A
// profile that table 1 reported empty is written back when table 42 holds a setting for it.
void Get_PortConfig2(QByteArrayView data, KeyWriter& out);

}  // namespace records
