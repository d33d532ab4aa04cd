#pragma once
// Sections "E1Map" and "E1Number" as the E1 mapping and E1 numbering windows show them: the E1
// ports offered as span ends, the mapping rows with their stored port keys, the save's order by
// start port and the repair of the references E1 numbering and DID redirection rows hold to
// mapping rows; the E1 choices and the numbering records. The windows only show and edit.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

inline constexpr int kE1MapRows = 10;     // spans of the exchange's E1 mapping table
inline constexpr int kE1NumberRows = 20;  // entries of its E1 numbering table

// ---- E1 mapping ----

enum E1MapColumn : int { kMapRowNo = 0, kMapStart, kMapEnd, kMapMode, kMapColumns };

// "Local", "Local Link", "Network", "Network Link", as the Mode editor lists them.
const QStringList& e1ModeChoices();
// Mode cell of a stored field 3 ("" for "F" or blank) and field 3 of a Mode cell.
QString e1ModeText(const QString& stored);
QString e1ModeCode(const QString& text);

struct E1MapRow {
  std::array<QString, kMapColumns> cell;
  // Stored start and end keys and the labels shown for them: a cell left as shown keeps its
  // port, even when two ports share a label or the port is no E1 port any more.
  std::array<QString, 2> key;
  std::array<QString, 2> shown;
  int origin = 0;  // row the mapping had when read
};

struct E1MapTables {
  QList<E1MapRow> rows;      // grid rows 1..Max
  QStringList portLabel;     // [p]: label of E1 port p (card "/" channel), "" for other ports; [0] unused
  QStringList choices;       // labels of the E1 ports, in port order
  QStringList choiceKeys;    // the port key of each choice
  QStringList didRef;        // [d]: DIDRedirect field 1 as read, "" for none; [0] unused
  QStringList numberRef;     // [e]: E1Number field 1 as read, "" for none; [0] unused
};

E1MapTables readE1MapTables(const QString& path);

// The port key a Start or End cell is written with: the held key when the cell shows what it
// showed, else the key of the first E1 port with that label, else "F".
QString e1PortKey(const QString& cell, const QString& heldKey, const QString& heldShown,
                  const QStringList& portLabel);

// Writes the rows ordered by start port and then end port (rows without a start last, equal
// rows in their order) as "01".., "Now" as the number of rows, and moves every E1 numbering
// and DID redirection reference after its mapping row ("F" for a row left without a start).
// Runs inside the caller's ProfileBatch.
void saveE1MapTables(const QString& path, const E1MapTables& tables);

// ---- E1 numbering ----

// E1 mapping rows that may carry numbering or DID digits: both ports set. Plain decimal, in
// row order.
QStringList usableE1Rows(const QString& path);

// The E1 cell of a stored E1Number or DIDRedirect field 1: its number, "" for "F" or blank.
QString e1Cell(const QString& stored);

// The E1Number record of a row's cells: E1 in two digits, "F" for an empty cell.
QString e1NumberRecord(const QString& e1, const QString& numbering, const QString& digitCheck);

}  // namespace tables
