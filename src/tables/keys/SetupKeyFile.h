#pragma once
// Sections "Key" and "DSS" of a configuration file as the key programming window holds them:
// 24 key groups of 20 programmable keys and 64 DSS keys, each key a stored key value ("" when
// it is not set). Reading, writing and the shown form of a value live here, apart from the
// window, so the rules are tested without widgets.
//
// The tables always hold the values as they are stored; a cell only shows them. Nothing is
// ever read back from a cell, so viewing a group and saving changes no value.

#include <QString>
#include <QStringList>
#include <array>

namespace tables {

inline constexpr int kKeyGroups = 24;
inline constexpr int kGroupKeys = 20;
inline constexpr int kGroupDss = 64;
inline constexpr int kDssValueLength = 8;  // a DSS value is cut to this many characters

struct KeyGroup {
  std::array<QString, kGroupKeys> keys;
  std::array<QString, kGroupDss> dss;
};

struct KeyTables {
  std::array<KeyGroup, kKeyGroups> groups;  // group g at g - 1
  KeyGroup& group(int g) { return groups[static_cast<size_t>(g - 1)]; }
  const KeyGroup& group(int g) const { return groups[static_cast<size_t>(g - 1)]; }
};

// The text a cell shows for a stored value: the group-out "C" form shows as "Grp Out" and the
// number of its last two characters ("C05" shows "Grp Out 5"); any other value as it is.
QString shownKeyText(const QString& stored);

// The number of cell texts that contain "ML" (exact case).
int multiLineCount(const QStringList& cellTexts);

// A DSS value as it is kept: cut to its first 8 characters.
QString cutDssValue(const QString& value);

// Reads both sections; a missing key or field is a key that is not set, "F" too. Values are
// taken as they stand.
KeyTables readKeyTables(const QString& path);

// The record of one group: each value followed by "|", "F|" for a key that is not set.
QString keyRecord(const KeyGroup& group);
QString dssRecord(const KeyGroup& group);  // DSS values cut to 8 characters

// Writes all 24 records of both sections (DSS values cut to 8 characters, in `tables` too).
// Returns false when a key could not be written.
bool writeKeyTables(const QString& path, KeyTables& tables);

}  // namespace tables
