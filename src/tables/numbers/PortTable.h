#pragma once
// The port table (section Port_Def) as the Port Define window holds it: one row per port row
// of the file with the texts its grid shows, the twelve fields it does not show, and the key
// the row had when the table was read (its origin). Reading, inserting whole cards, the
// card-and-channel order and the save live here; the window only shows and edits the rows.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace tables {

// Grid columns of the port table.
enum PortColumn : int {
  kPortRowNo = 0, kPortCard, kPortChannel, kPortType, kPortConfig, kPortTenant, kPortPickup,
  kPortIncomingDay, kPortIncomingNight, kPortNumber, kPortPassword, kPortExpand, kPortColumns
};
// Held (not shown) fields: 1..7 are Port_Def fields 9..15, 8..12 fields 18..22; 0 unused.
inline constexpr int kPortHeld = 13;
inline constexpr int kPortCapacity = 500;

struct PortRow {
  std::array<QString, kPortColumns> cell;
  std::array<QString, kPortHeld> held;
  int origin = 0;  // key number the row had when read; 0 for none
  // Port_Def fields 7 and 8 as read, and the list names the row showed for them: a cell left
  // as it was keeps its stored list key.
  std::array<QString, 2> incomingKey;
  std::array<QString, 2> incomingShown;

  bool present() const { return !cell[kPortCard].isEmpty() && !cell[kPortChannel].isEmpty(); }
};

// The tables other sections hold, as they were when the port table was read. The save repairs
// them from these copies.
struct PortSnapshot {
  QStringList incomingName;  // [k]: name of incoming list k, "" when it has none; [0] unused
  QStringList assignNumber;  // [j]: number of Assign row j, "" for none
  QStringList assignBound;   // [j]: the port key for a "Port" row, "hunt", "boss" or ""
  QStringList groupOut;      // [g]: member list of outgoing trunk group g
  QStringList e1Map;         // [e]: record of E1 mapping row e
  QStringList account;       // [a]: record of account a (1..200)
  QStringList boss;          // [b]: BOSS field 1 of pair b (1..20), "" for none
};

struct PortTable {
  QList<PortRow> rows;  // grid rows 1..n
  PortSnapshot held;
};

// Type text shown for a Port_Def type code ("4" depends on the channel).
QString portTypeText(const QString& code, const QString& channel);
// Type code saved for a type text; "F" for a text no type has.
QString portTypeCode(const QString& text);
// The texts the Type editor offers, and the card types "&Insert" offers, in their order.
const QStringList& portTypeChoices();
const QStringList& cardTypeChoices();
// Type texts of the outgoing trunk types (members of outgoing trunk groups).
bool isTrunkTypeText(const QString& text);

// Reads Port_Def and the tables that refer to ports. "Now" rows are shown, never more than
// the exchange's 500 ports; a count beyond that, or a negative one, is taken as the nearest
// that fits.
PortTable readPortTable(const QString& path);

// The names the incoming-list editor offers, in key order.
QStringList incomingChoices(const PortSnapshot& held);

// Stable ascending order on Card, then Channel; rows without a card last.
void sortPortRows(QList<PortRow>& rows);

// Inserts or replaces the ports of a whole card. `replace` is asked before a card that is
// already there is replaced.
struct CardInsert {
  enum Result { Inserted, NoRoom, Declined } result = NoRoom;
  int currentRow = -1;  // index of the card's last row after an insertion
};
CardInsert insertCard(QList<PortRow>& rows, const QString& card, const QString& cardType,
                      const std::function<bool()>& replace);

// The Port_Def record of a row; `number` is field 16.
QString portRecord(const PortRow& row, const PortSnapshot& held, const QString& number);

// Saves the table in card and channel order and repairs every reference to a port and, through
// the number table rebuild, to a number row. Runs inside the caller's ProfileBatch. The rows
// are left in the order saved.
void savePortTable(const QString& path, PortTable& table);

}  // namespace tables
