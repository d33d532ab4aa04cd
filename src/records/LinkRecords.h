#pragma once
// Three small tables: the run script (33, section "RunScript"), the PBX link table (37,
// section "TblRoute") and the exchange's network address (44, section "IP", sent only).

#include "records/RecordCodec.h"

namespace records {

Built Build_RunScript(const KeyReader& in);
Built Build_TblRoute(const KeyReader& in);
Built Build_IP(const KeyReader& in);

void Get_RunScript(QByteArrayView data, KeyWriter& out);

// The card of a link entry (field 1, with field 2 to tell a card "F" from an unused field), as
// the PBX link window shows it and the builder sends it: "" for no card ("", "0", and "F" with
// no device beside it); "A" to "F" are cards 10 to 15 written as hexadecimal digits, as files
// received by older versions hold them, and read in decimal; any other text as it stands.
QString linkCard(const QString& field1, const QString& field2);
// Card and device of each link entry come back in decimal, as the builder reads them.
void Get_TblRoute(QByteArrayView data, KeyWriter& out);

}  // namespace records
