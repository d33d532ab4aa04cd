#pragma once
// Small text helpers shared by the routing windows' file layers: row keys, list and group
// names, and the leading number of a stored value.

#include <QString>

namespace tables {

inline QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }
inline QString threeDigits(int n) { return QString::number(n).rightJustified(3, u'0'); }

// The number at the start of a text after blanks ("05" 5, "12ab" 12), 0 when there is none;
// the file's one reading of whole numbers (leadingNumber).
int leadingInt(const QString& text);

// "List 5", and back (0 for a text that names no list).
inline QString listName(int n) { return QStringLiteral("List ") + QString::number(n); }
int listNumber(const QString& name);

// "Group Out 7", and back (0 for a text that names no group).
inline QString groupName(int g) { return QStringLiteral("Group Out ") + QString::number(g); }
int groupNumber(const QString& name);

}  // namespace tables
