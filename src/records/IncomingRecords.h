#pragma once
// Where incoming calls go: the incoming lists (table 16, section "Incoming_List", lists "01" to
// "50": name | destination 1 | destination 2 | destination 3 | time-out) and the DID
// redirection (table 20, section "DIDRedirect", rows "001" to "400": E1 row | DID start |
// DID end | map type | map number).
//
// A destination is "1000" (DID), "2000" (route map digit), "3000" (wait for completion), an
// "Assign" row key, or "F"; all three destinations accept the three kind codes.

#include "records/RecordCodec.h"

namespace records {

Built Build_Incoming_List(const KeyReader& in);
void Get_Incoming_List(QByteArrayView data, KeyWriter& out);

Built Build_DIDRedirect(const KeyReader& in);
void Get_DIDRedirect(QByteArrayView data, KeyWriter& out);

}  // namespace records
