#pragma once
// Section "Incoming_List" as the incoming list window shows it: per list a name, three
// destinations and a time-out, with the destination keys as stored, the numbers the pick list
// offers and the ports' day and night references held for the save's repair. Reading, the
// destination texts and keys, the save and the repair of the ports live here, apart from the
// window.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

// Grid columns of the incoming list window.
enum IncomingColumn : int { kInRowNo = 0, kInName, kInNum1, kInNum2, kInNum3, kInTimeOut, kInColumns };

// Destination kinds and their stored codes, in the order the pick list offers them.
inline constexpr int kIncomingLists = 50;  // lists of the exchange's incoming table
inline constexpr int kIncomingKinds = 3;
const std::array<QString, kIncomingKinds>& incomingKindTexts();  // "DID", "Map_Digit", "Wait_Comp"
const std::array<QString, kIncomingKinds>& incomingKindCodes();  // "1000", "2000", "3000"

struct IncomingList {
  std::array<QString, kInColumns> cell;  // as shown; column 0 unused
  // Stored destination keys and the texts shown for them: a destination left as shown keeps
  // its key, so two Assign rows with one number never trade references.
  std::array<QString, 3> key;
  std::array<QString, 3> shown;
  int origin = 0;  // row the list had when read

  bool inUse() const;  // any of columns 1..5 holds text (blanks count)
};

struct IncomingTables {
  QList<IncomingList> rows;     // grid rows 1..Max
  QStringList numbers;          // [k]: number of Assign row k (1..Now), "" for none; [0] unused
  QStringList choices;          // the pick list: the three kinds, then every number in row order
  QStringList choiceKeys;       // the stored key of each pick list item
  QList<std::array<QString, 2>> portRefs;  // [p]: Port_Def fields 7 and 8 as read; [0] unused
};

// The text a stored destination shows: kinds by their word, an Assign row by its number;
// "F", row 0, rows without a number and rows beyond the table show blank (the key is kept).
QString destinationCell(const QString& stored, const QStringList& numbers);

// The key a destination cell is written with: the held key when the cell still shows what it
// showed (blank for a stored row beyond the numbers), a kind's code, else the first Assign row holding exactly that number, else "F".
QString destinationKey(const QString& cell, const QString& heldKey, const QString& heldShown,
                       const QStringList& numbers);

// The time-out written for a cell: blank "F", above 254 "254".
QString timeOutField(const QString& cell);

// The record of a list (five fields, no "|" at the end).
QString incomingRecord(const IncomingList& row, const QStringList& numbers);

IncomingTables readIncomingTables(const QString& path);

// Writes the lists in their grid order as rows 1..n ("F|F|F|F|F" deletes the key), "Now" as
// the number of rows, and moves every port's day and night list after its list. A port whose
// list is deleted (it held nothing but blanks) gets "F"; a list still in use keeps its ports
// even without a name. Runs inside the caller's ProfileBatch.
void saveIncomingTables(const QString& path, const IncomingTables& tables);

}  // namespace tables
