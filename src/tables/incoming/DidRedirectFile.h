#pragma once
// Section "DIDRedirect" as the DID redirection window shows it: per row an E1 mapping row, a
// range of DID digits, a map type and a map number (a directory number or a route list), with
// the numbers and route lists the rows may point to. Reading, the map number texts and keys and
// the save live here, apart from the window.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

enum DidColumn : int { kDidRowNo = 0, kDidE1, kDidStart, kDidEnd, kDidType, kDidNumber, kDidColumns };

// Map type texts by code 0..4, and in the order the Map Type editor lists them.
QString didTypeText(const QString& code);
QString didTypeCode(const QString& text);  // "F" for any other text
const QStringList& didTypeChoices();

struct DidRow {
  std::array<QString, kDidColumns> cell;
  // Field 5 as stored, with the type and number shown for it: a row whose type and number are
  // left as shown keeps its stored key, so two Assign rows with one number never trade rows.
  QString numberKey;
  QString shownType;
  QString shownNumber;
};

struct DidTables {
  QList<DidRow> rows;       // grid rows 1..Max
  QStringList numbers;      // [i]: number of Assign row i, "" for none; [0] unused
  QStringList routeNames;   // [n]: "List n" for a route list with entries, else ""; [0] unused
  QStringList e1Choices;    // usable E1 mapping rows
};

DidTables readDidTables(const QString& path);

// The Map Number items for a Map Type text (numbers in row order, route lists in list order),
// with the stored key of each item.
void mapNumberItems(const DidTables& t, const QString& typeText, QStringList* items, QStringList* keys);

// The record of a row: "F" for blank cells; field 5 only for "Number" and "Route List".
QString didRecord(const DidRow& row, const DidTables& t);

// Writes rows 1..n ("F|F|F|F|F" deletes the key); "Max" stays. Runs inside the caller's
// ProfileBatch.
void saveDidRows(const QString& path, const DidTables& t);

}  // namespace tables
