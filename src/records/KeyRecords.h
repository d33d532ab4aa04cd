#pragma once
// Key telephone programming (table 27, 11,424 bytes): 24 key groups, each with 20 programmable
// keys (section "Key") and 64 DSS keys (section "DSS"), keys "01" to "24", every key value
// followed by "|". A key value is "F" or a two-letter kind and its digits: TE telephone number,
// TR trunk (optionally ",map"), EX extension, GO outgoing group (optionally ",map"), ML
// multiline number; a DSS key holds TE, TR or EX with up to six digits.

#include "records/RecordCodec.h"

namespace records {

Built Build_Key(const KeyReader& in);
// Multiline keys come back numbered: a number 1 to 5 that arrives stays, and every other
// multiline key of the group takes the smallest number still free, in key order.
void Get_Key(QByteArrayView data, KeyWriter& out);

}  // namespace records
