#pragma once
// Section "TblRoute" of a configuration file as the PBX link table window shows it: the PBX ID
// and gateway selections and the 16 link entries (card ID, device). Reading and writing live
// here, apart from the window, so the rules are tested without widgets.

#include <QString>
#include <array>

namespace tables {

struct LinkEntry {
  QString card;    // "" when the entry has no card
  QString device;  // "" when none
};

struct LinkTable {
  int pidIndex = 0;  // item of the PBX ID list ("0".."14"): the ID itself
  int gwIndex = 0;   // item of the gateway list ("1".."15"): the gateway - 1
  std::array<LinkEntry, 16> entries;
};

inline constexpr int kLinkRows = 16;

// The card ID cell of a stored field 1 (field 2 tells a card "F" from an empty field): the
// reading the table's builder sends (records::linkCard), so "A" to "F" show as 10 to 15.
QString cardCell(const QString& field1, const QString& field2);

// PID and GW as the selectors show them: a value outside the list selects the first item.
int pidIndex(const QString& stored);
int gwIndex(const QString& stored);

LinkTable readLinkTable(const QString& path);

// Writes "01".."16" ("F" for an empty cell, no "|" at the end), then "PID" and "GW". Returns
// false when a key could not be written.
bool writeLinkTable(const QString& path, const LinkTable& table);

}  // namespace tables
