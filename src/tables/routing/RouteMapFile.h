#pragma once
// Section "Route_Map_Digit" as the route map digit window shows it: 200 rows of five cells
// (Digit, Send Number, Route List, Release CO, Timeout), the route list choices taken from
// "Route_List", and the key rule of the Timeout box. Widget-free, so the rules are tested alone.

#include <QList>
#include <QString>
#include <QStringList>

namespace tables {

inline constexpr int kRouteMapRows = 200;
inline const QString kNoLimit = QStringLiteral("No Limit");

// "Extension", then "List n" for every route list with entries, as the route lists window
// reads them (all 50 lists, whatever "Route_List" "Max" says).
QStringList routeListChoices(const QString& path);

// The five cells of a stored record, and the record of five cells.
QStringList routeMapCells(const QString& record);
QString routeMapRecord(const QStringList& cells);
// The Timeout field of a cell: blank "0", "No Limit" "255", a number at most 254 as it is,
// above 254 "254". Only digits are ever written: a text without a leading number is "0".
QString timeoutField(const QString& cell);

// The 200 rows of the section (a missing key gives five blank cells).
QList<QStringList> readRouteMap(const QString& path);
// Writes the 200 keys "001".."200" (a row without entries "F|F|F|F|0"). False when a key
// could not be written.
bool writeRouteMap(const QString& path, const QList<QStringList>& rows);

// The Timeout box's rule for a typed key (a digit or Backspace): the text, the selected part,
// and the key. `accept` false drops the key; `text` is the box's text afterwards (a text that
// holds 3 or more characters is cut to 3 when nothing is selected).
struct TimeoutKey {
  bool accept = false;
  QString text;
  int caret = 0;
};
TimeoutKey timeoutKey(const QString& text, int selStart, int selLength, QChar ch);

}  // namespace tables
