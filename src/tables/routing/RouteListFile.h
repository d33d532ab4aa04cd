#pragma once
// Sections "Route" and "Route_List" as the route lists window shows them: 50 lists of timed
// entries (9 cells each), with the group names taken from "Group_Out" and the rows of
// "Route_Map_Digit" and "DIDRedirect" that name a list, read at load for the repair at save.
// Widget-free, so loading, saving, the repairs and the checks are tested alone.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace tables {

inline constexpr int kRouteLists = 50;
inline constexpr int kRouteEntries = 40;     // rows of the grid; a longer list as loaded still shows whole
inline constexpr int kRouteCapacity = 200;   // records of the exchange's route table
inline constexpr int kRouteCells = 9;
inline constexpr int kRouteMapCapacity = 200;
inline constexpr int kDidCapacity = 400;

using RouteEntry = QStringList;  // 9 cells: Group, Type Seek, Day, Date, Month, Start, End, Send, Save

const QStringList& seekTypes();  // "Start", "End", "Cycle", "Link CO"
const QStringList& dayNames();   // "SUN" .. "SAT"

struct RouteLists {
  std::array<QList<RouteEntry>, kRouteLists> lists;  // the entries of each list, as loaded
  QStringList groupChoices;                          // names of the groups with members
  int groupMax = 0;                                  // "Group_Out" "Max": groups 1..groupMax have names
  QList<QPair<int, QString>> routeMapRefs;           // (row, field 3) of "Route_Map_Digit"
  QList<QPair<int, QString>> didRefs;                // (row, field 5) of "DIDRedirect" rows of map type 1
  int highestRecord = 0;                             // the highest "Route" record a list range named
};

// The cells of one stored record, and the record of nine cells.
RouteEntry routeCells(const QString& record, int groupMax);
QString routeRecord(const RouteEntry& cells);
// An entry is filled when its group is not blank, its Type Seek or Day is one of the names, or
// any of the other cells is not blank.
bool entryFilled(const RouteEntry& cells);
// The entries of a list with the unfilled ones taken out, the others in their order.
QList<RouteEntry> packed(const QList<RouteEntry>& entries);

// A whole time as a cell may hold it: four digits HHMM, hour 00-24 and minute 00-59. The
// typing ends the day at 2400, but a time from 2401 to 2459 passes the time columns' digit
// rule and may come from the exchange, so it is kept.
bool validTime(const QString& text);
// A time being typed: a start of 0000 to 2359 or 2400 ("2", "23", "235").
bool validTimeStart(const QString& text);

RouteLists readRouteLists(const QString& path);

// What a save would find wrong, in words for the user ("" when nothing): more filled entries
// than the exchange's 200 records, or a start or end time that is not a whole time.
QString routeListsProblem(const std::array<QList<RouteEntry>, kRouteLists>& lists);

// Writes "Route" (each list packed, records numbered on from "001"), "Route_List" "01".."50",
// deletes the records after the last one written (at least up to the table's 200), and sets to
// "F" every route map and DID redirection reference to a list saved empty. The caller checks
// routeListsProblem first. False when a key could not be written.
bool writeRouteLists(const QString& path, const RouteLists& loaded,
                     const std::array<QList<RouteEntry>, kRouteLists>& lists);

// The route dump "out.log": lines "n, e =" and each of the 9 cells followed by "-", for entries
// 1 to 20 of every list. Written to `dumpPath`; false when it could not be written.
QByteArray routeDump(const std::array<QList<RouteEntry>, kRouteLists>& lists);
QString routeDumpPath();  // "out.log" in the per-user data folder
bool writeRouteDump(const QString& dumpPath, const std::array<QList<RouteEntry>, kRouteLists>& lists);

}  // namespace tables
