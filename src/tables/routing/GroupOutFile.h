#pragma once
// Section "Group_Out" as the outgoing trunk groups window shows it: the trunk ports that may
// be members (from "Port_Def"), the 32 groups' member lists, and the route entries that name a
// group (from "Route"), read at load for the repair at save. Widget-free.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

namespace tables {

inline constexpr int kGroups = 32;
inline constexpr int kGroupMemberLimit = 1024;  // the exchange's pool of member entries

struct TrunkPort {
  QString card, channel, key;  // key: the "Port_Def" row key ("005")
};

struct GroupOut {
  QList<TrunkPort> candidates;                   // in "Port_Def" key order
  std::array<QStringList, kGroups> members;      // member row keys of each group, in their order
  QList<QPair<int, QString>> routeRefs;          // (entry, group key) of "Route" entries naming a group
};

// Port types that may be members: trunk, E&M and E1 ports.
bool isTrunkType(int type);

GroupOut readGroupOut(const QString& path);

int memberCount(const std::array<QStringList, kGroups>& members);

// "" when the groups may be saved, else the message for the user (more members than the
// exchange takes).
QString groupOutProblem(const std::array<QStringList, kGroups>& members);

// Writes "Now" (the members counted) and "01".."32" (keys joined by "|", "" for an empty
// group), and sets to "F" field 1 of every route entry that named a group now empty. False
// when a key could not be written.
bool writeGroupOut(const QString& path, const GroupOut& loaded, const std::array<QStringList, kGroups>& members);

}  // namespace tables
