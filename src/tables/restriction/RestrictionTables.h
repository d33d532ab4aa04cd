#pragma once
// What the restriction-class, class-group and port-profile windows share: the tables'
// capacities, the way a stored list of numbers or members is read, and the repair of the
// profiles' group references when a group is left without classes.

#include <QSet>
#include <QString>
#include <QStringList>

namespace tables {

// The exchange holds 20 classes (ban and allow lists), 15 groups of classes and 20 port
// configuration profiles, whatever the "Max" keys of the file say.
inline constexpr int kCorClasses = 20;
inline constexpr int kCorGroups = 15;
inline constexpr int kCorGroupMembers = 8;
inline constexpr int kProfiles = 20;
inline constexpr int kProfileFields = 19;

inline const QString kCorSection = QStringLiteral("COR");
inline const QString kCorGroupSection = QStringLiteral("COR_Group");
inline const QString kPortConfigSection = QStringLiteral("PortConfig");

// n in two digits: "05".
QString twoDigits(int n);

// Rows of a section to look at: its capacity, or its "Max" when that is larger (rows the file
// holds past the capacity are still repaired). A "Max" past 999 counts as 999.
int rowsToVisit(const QString& path, const QString& section, int capacity);

// The entries of a stored "|" list in order, untrimmed, empty entries included ("1||2" gives
// "1", "", "2"); "" gives none. A "|" at the end adds no entry.
QStringList splitStored(const QString& value);

// Sets field 1 and then field 2 of every port configuration profile to "F" where it names one
// of `emptyGroups` (by number, so "05" and "5" both name group 5). Profiles read as "" are not
// written. Returns false when a write failed.
bool clearGroupRefs(const QString& path, const QSet<int>& emptyGroups);

}  // namespace tables
