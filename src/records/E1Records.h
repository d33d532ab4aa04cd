#pragma once
// E1 spans and their numbering: table 18 (section "E1Map", ten spans naming their first and
// last port by "Port_Def" row key, sent as card and channels) and table 19 (section
// "E1Number", twenty numbering entries).

#include "records/RecordCodec.h"

namespace records {

// Reads the "Port_Def" rows that the spans name from the same file.
Built Build_E1Map(const KeyReader& in);
Built Build_E1Number(const KeyReader& in);

// Looks the spans' ports up among the "Port_Def" rows already in the output file, so the
// port table must have been parsed before it.
void Get_E1Map(QByteArrayView data, KeyWriter& out);
// The digit check comes back as the two digits it was sent as ("12" stays "12").
void Get_E1Number(QByteArrayView data, KeyWriter& out);

}  // namespace records
