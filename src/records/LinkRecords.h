#pragma once
// Three small tables: the run script (33, section "RunScript"), the PBX link table (37,
// section "TblRoute") and the exchange's network address (44, section "IP", sent only).

#include "records/RecordCodec.h"

namespace records {

Built Build_RunScript(const KeyReader& in);
Built Build_TblRoute(const KeyReader& in);
Built Build_IP(const KeyReader& in);

void Get_RunScript(QByteArrayView data, KeyWriter& out);
// Card and device of each link entry come back in decimal, as the builder reads them.
void Get_TblRoute(QByteArrayView data, KeyWriter& out);

}  // namespace records
