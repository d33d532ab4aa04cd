#pragma once
// The exchange's configuration tables by number (0 to 46): their display names, where they
// live in the configuration file, and the length of their record.

#include <QString>

namespace records {

inline constexpr int kFirstTable = 0;
inline constexpr int kLastTable = 46;

// Display name of a table for the transfer log; "" for numbers without a name or out of range.
QString GetTableName(int code);

// Section of the configuration file that holds the table; "" when it has none.
QString TableSection(int code);

// Record length of the table for a configuration version (100 to 110); 0 when the table has
// no record. Tables 8 and 12 changed length with the version: see the layout helpers below.
int TableLength(int code, int version);

// The route map digit table (8) is 4,400 bytes in its first layout and 4,600 in its second;
// the tenant table (12) 64 bytes up to version 1.02 and 256 from 1.03.
inline constexpr int kRouteMapLengthV1 = 4400;
inline constexpr int kRouteMapLengthV2 = 4600;
bool RouteMapFirstLayout(int version);
bool TenantFirstLayout(int version);

// Password levels 1..3 travel as tables 29..31, three bytes each.
inline constexpr int kLevelPasswordFirstTable = 29;
inline constexpr int kLevelPasswordLength = 3;

}  // namespace records
