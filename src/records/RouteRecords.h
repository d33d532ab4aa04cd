#pragma once
// The route map (table 8 in two layouts, and its time limits, table 43), the route lists
// (table 9) and the route entries (table 10).
//
// The route map keeps 200 dialled-digit patterns in section "Route_Map_Digit", rows "001" to
// "200": pattern | send mode | route | release CO | time limit. Table 8 carries the first four
// fields (22 bytes a row in the first layout, which has no release CO and sends "*" and "#" as
// themselves; 23 bytes in the second, which sends them as 0x3B and 0x3C); table 43 carries the
// time limit, one byte a row.

#include "records/RecordCodec.h"

namespace records {

Built Build_Route_Map_Digit_V1(const KeyReader& in);
Built Build_Route_Map_Digit_V2(const KeyReader& in);
void Get_Route_Map_Digit_V1(QByteArrayView data, KeyWriter& out);
void Get_Route_Map_Digit_V2(QByteArrayView data, KeyWriter& out);
// The layout of table 8 that a configuration version uses (RouteMapFirstLayout).
Built Build_Route_Map_Digit(const KeyReader& in, int version);
void Get_Route_Map_Digit(QByteArrayView data, KeyWriter& out, int version);

Built Build_Route_TimeLimit(const KeyReader& in);
// Completes the rows that the table-8 parser wrote into the output file with their time limit
// as field 5; rows without a key there get nothing. Run it after the table-8 parser.
void Get_Route_TimeLimit(QByteArrayView data, KeyWriter& out);

Built Build_Route_List(const KeyReader& in);
void Get_Route_List(QByteArrayView data, KeyWriter& out);

Built Build_Route(const KeyReader& in);
void Get_Route(QByteArrayView data, KeyWriter& out);

}  // namespace records
