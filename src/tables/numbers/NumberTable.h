#pragma once
// The number table (sections Assign and Name) as the Setup Number window and the rebuild after
// a Port Define save hold it: one row per Assign row with the texts a grid shows (number, type
// text, value, company, name text) and the key the row had when it was read. Reading, the
// repeat checks, the number order, the save and the repair of every reference to a number row
// live here.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

enum NumberColumn : int {
  kNumRowNo = 0, kNumNumber, kNumType, kNumValue, kNumCompany, kNumName, kNumberColumns
};

struct NumberRow {
  std::array<QString, kNumberColumns> cell;
  int origin = 0;  // key number the row had when read; 0 for a row that was not read
  // The port key of a "Port" row as read, and the type and value it showed: a row left as it
  // was keeps its port even when the port has no label to show.
  QString storedPort;
  QString shownType;
  QString shownValue;

  bool hasNumber() const { return !cell[kNumNumber].trimmed().isEmpty(); }
};

// What a port key offers the number table: its type code, its label (card "/" channel) and
// the number row its field 16 names, as stored. All "" for a key without a port.
struct PortLabel {
  QString type;
  QString label;
  QString number;
};

// The tables that refer to number rows, as they were when the number table was read.
struct NumberSnapshot {
  QList<PortLabel> ports;                  // [p], p = 1..500
  QList<std::array<QString, 3>> incoming;  // [i]: fields 2, 3, 4 of incoming list i
  QStringList did;                         // [i]: field 5 of a DID redirection of map type Number
  QStringList secretary;                   // [b]: BOSS field 2, b = 1..20
  QStringList hunt;                        // [g]: member list of hunt group g
};

struct NumberTable {
  QList<NumberRow> rows;
  NumberSnapshot held;
};

// Type texts in code order ("Hunt ACD" for code 6), "" for any other code.
QString numberTypeText(const QString& code);
// Code of a type text ("Hunt Max Free" is code 6 too); "F" for any other text.
QString numberTypeCode(const QString& text);
// The eight types in the order the Type editor lists them.
const QStringList& numberTypeChoices();

// Which list the Value editor needs for a type text, and its items.
enum class ValueKind { None, CallGroup, Port, Hunt };
ValueKind valueKindFor(const QString& typeText);
QStringList valueChoices(ValueKind kind, const NumberSnapshot& held);
// The port labels in key order (the Value editor's list for "Port" rows).
QStringList portLabelChoices(const NumberSnapshot& held);

// Reads the number table as the Setup Number window shows it: "Max" rows (never more than the
// exchange's 500, never fewer than "Now"), rows 1 to "Now" read and numbered.
NumberTable readNumberTable(const QString& path);

// Repeats: numbers entered more than once, and port labels used by more than one row; an
// entry that occurs k times gives k - 1 lines, in ascending text order.
QStringList repeatedNumbers(const QList<NumberRow>& rows);
QStringList repeatedPorts(const QList<NumberRow>& rows);

// The order number rows are written in: the number "0" first, then longer numbers before
// shorter ones, trunk-port numbers after the others of their length, larger first; rows without
// a number last. Stable, and no cell changes.
void sortForSave(QList<NumberRow>& rows, const QList<PortLabel>& ports);

// The Setup Number save after its repeat question: sections Assign and Name in number order and
// every reference to a number row repaired. Runs inside the caller's ProfileBatch.
void saveNumberTable(const QString& path, NumberTable& table);

// After a Port Define save: reads the number table back, relabels "Port" rows from the ports
// as they now stand, writes it in number order and repairs every reference to a number row.
void rebuildNumberTable(const QString& path);

// Field 16 of every port names the number row that binds it: the first "Port" row whose port
// key is the port's (one with a number before one without), else a "Boss Number" row it
// already named, else "F".
void bindPortNumbers(const QString& path);

}  // namespace tables
