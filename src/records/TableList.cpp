/*
 * Describes each table by its code: a fixed array whose index is the code holds the display name,
 * the configuration section of the table's keys and the record length in bytes. Every lookup
 * checks the code against kFirstTable..kLastTable first and gives an empty text or 0 outside it,
 * so any received code can be looked up. Tables 8 and 12 change length with the configuration
 * version, through the two layout tests.
 */
#include "records/TableList.h"

#include <array>

namespace records {
namespace {

// One row of the list; its place in the array is its table code.
struct TableInfo {
  const char* name;
  const char* section;
  // Record length in bytes; rows that give 0 make TableLength give 0.
  int length;
};

// Tables 8 and 12 carry their first-layout length here; TableLength picks by version.
constexpr std::array<TableInfo, kLastTable + 1> kTables = {{
    {"Head config", "", 0},                       // 0
    {"Port Config", "PortConfig", 400},           // 1
    {"PABX Mode", "SystemConfig", 20},            // 2
    {"Billing Mode", "SystemConfig", 40},         // 3
    {"Port", "Port_Def", 27500},                  // 4
    {"Class of Digit", "COR", 1064},              // 5
    {"Class of Digit AL", "COR", 1064},           // 6
    {"Class of Service", "COR_Group", 120},       // 7
    {"Route Map Digit", "Route_Map_Digit", kRouteMapLengthV1},  // 8
    {"Route List", "Route_List", 100},            // 9
    {"Route", "Route", 9800},                     // 10
    {"Group Out", "Group_Out", 2112},             // 11
    {"Tenan", "Tenan", 64},                       // 12
    {"Assign Number", "Assign", 4500},            // 13
    {"Assign Name", "Name", 7500},                // 14
    {"Hunt", "HuntGroup", 1040},                  // 15
    {"Incoming List", "Incoming_List", 350},      // 16
    {"Account", "Account", 5500},                 // 17
    {"Map E1", "E1Map", 40},                      // 18
    {"DID Number", "E1Number", 240},              // 19
    {"DID", "DIDRedirect", 2800},                 // 20
    {"VM Number", "SystemConfig", 3},             // 21
    {"Feature", "", 0},                           // 22
    {"Order Print", "", 0},                       // 23
    {"Day Time", "SystemConfig", 16},             // 24
    {"Night Time", "SystemConfig", 16},           // 25
    {"Date Weekend", "SystemConfig", 100},        // 26
    {"Key Data Config", "Key", 11424},            // 27
    {"", "", 0},                                  // 28
    {"", "", kLevelPasswordLength},               // 29
    {"", "", kLevelPasswordLength},               // 30
    {"", "", kLevelPasswordLength},               // 31
    {"", "", 0},                                  // 32
    {"Run Script", "RunScript", 40},              // 33
    {"", "", 0},                                  // 34
    {"", "", 0},                                  // 35
    {"", "", 0},                                  // 36
    {"PBX Link Table", "TblRoute", 18},           // 37
    {"Key Dial Phone", "DialPhone", 96},          // 38
    {"Link Trunk Number", "LinkTrunk", 240},      // 39
    {"Card & Port VM", "SystemConfig", 2},        // 40
    {"VM Call Back", "VMCallBack", 80},           // 41
    {"Port Config 2", "PortConfig", 400},         // 42
    {"Time Limit or Route List", "Route_Map_Digit", 200},  // 43
    {"", "IP", 6},                                // 44
    {"Boss and secretary", "BOSS", 80},           // 45
    {"Record Number", "SystemConfig", 3},         // 46
}};

bool inRange(int code) { return code >= kFirstTable && code <= kLastTable; }

}  // namespace

// Empty for a code out of range and for a row with no name, such as 28.
QString GetTableName(int code) {
  return inRange(code) ? QString::fromLatin1(kTables[code].name) : QString();
}

// Empty out of range, and for rows such as 22 or 23 that name no section.
QString TableSection(int code) {
  return inRange(code) ? QString::fromLatin1(kTables[code].section) : QString();
}

// Version 1.01 sends and receives the second layout of the route map, which is the layout
// its get-all reads.
bool RouteMapFirstLayout(int version) { return version <= 100; }

// Versions up to 102 use the 64-byte tenant table, later ones 256 bytes.
bool TenantFirstLayout(int version) { return version <= 102; }

int TableLength(int code, int version) {
  if (!inRange(code)) return 0;
  // Uses the same test as Build_Route_Map_Digit and Get_Route_Map_Digit, so the length and the
  // layout change at the same version.
  if (code == 8) return RouteMapFirstLayout(version) ? kRouteMapLengthV1 : kRouteMapLengthV2;
  if (code == 12) return TenantFirstLayout(version) ? 64 : 256;
  return kTables[code].length;
}

}  // namespace records
