/*
 * Reads and writes the outgoing trunk groups of a configuration file. At load, readGroupOut
 * gathers the trunk ports that may join a group, each group's members, and the "Route" entries
 * that name a group. writeGroupOut writes the member lists and uses those route references to set
 * the group of each entry to "F" when that group is now empty. groupOutProblem says whether the
 * member total fits the exchange's limit.
 */
#include "tables/routing/GroupOutFile.h"

#include <algorithm>

#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"
#include "tables/routing/RouteListFile.h"
#include "tables/routing/RouteText.h"

namespace tables {

namespace {
const QString kSection = QStringLiteral("Group_Out");
const QString kRoute = QStringLiteral("Route");
}  // namespace

bool isTrunkType(int type) { return type == 2 || type == 5 || type == 6 || type == 9 || type == 10 || type == 11; }

GroupOut readGroupOut(const QString& path) {
  GroupOut g;
  // Route entries are scanned up to the larger of "Max" and kRouteCapacity. An entry whose field 1
  // is blank or "F" names no group.
  const int routes = std::max(ReadCount(path, kRoute, QStringLiteral("Max"), kKey3Rows), kRouteCapacity);
  for (int i = 1; i <= routes; ++i) {
    const QString group = GetField(ReadKey(path, kRoute, threeDigits(i)), 1).trimmed();
    if (!group.isEmpty() && group != QLatin1String("F")) g.routeRefs << qMakePair(i, group);
  }
  const int ports = ReadCount(path, QStringLiteral("Port_Def"), QStringLiteral("Now"), kKey3Rows);
  for (int p = 1; p <= ports; ++p) {
    const QString key = threeDigits(p);
    const QString rec = ReadKey(path, QStringLiteral("Port_Def"), key);
    const QString card = GetField(rec, 1).trimmed(), channel = GetField(rec, 2).trimmed();
    // Ports whose card or channel is "F", or whose field 3 is not a trunk type, are not offered as
    // members.
    if (card == QLatin1String("F") || channel == QLatin1String("F") || !isTrunkType(leadingInt(GetField(rec, 3)))) continue;
    g.candidates << TrunkPort{card, channel, key};
  }
  for (int n = 1; n <= kGroups; ++n) {
    // Empty pieces ("005|" or "005||007") name no port and are dropped.
    const QStringList pieces = ReadKey(path, kSection, twoDigits(n)).trimmed().split(u'|');
    for (const QString& piece : pieces)
      if (!piece.trimmed().isEmpty()) g.members[static_cast<size_t>(n - 1)] << piece.trimmed();
  }
  return g;
}

int memberCount(const std::array<QStringList, kGroups>& members) {
  int n = 0;
  for (const QStringList& m : members) n += static_cast<int>(m.size());
  return n;
}

QString groupOutProblem(const std::array<QStringList, kGroups>& members) {
  const int n = memberCount(members);
  if (n <= kGroupMemberLimit) return {};
  // For example, 1030 members give "remove 6", while 1024 or fewer give "".
  return QStringLiteral("The groups hold %1 members, but the exchange takes only %2"
                        ": remove %3 before you save.")
      .arg(n).arg(kGroupMemberLimit).arg(n - kGroupMemberLimit);
}

bool writeGroupOut(const QString& path, const GroupOut& loaded, const std::array<QStringList, kGroups>& members) {
  // Each write sits to the left of "&& ok", so a failed write still lets the remaining keys be
  // written, and ok ends false.
  bool ok = WriteKey(path, kSection, QStringLiteral("Now"), QString::number(memberCount(members)));
  for (int n = 1; n <= kGroups; ++n) {
    const QString key = twoDigits(n);
    const QStringList& m = members[static_cast<size_t>(n - 1)];
    if (m.isEmpty()) {
      // Every route entry that named the group now names none.
      for (const auto& ref : loaded.routeRefs) {
        // The references come from the load, and the record is read again so that only its field 1
        // changes.
        if (ref.second != key) continue;
        const QString rec = ReadKey(path, kRoute, threeDigits(ref.first)).trimmed();
        if (!rec.isEmpty()) ok = WriteKey(path, kRoute, threeDigits(ref.first), SetField(rec, 1, QStringLiteral("F"))) && ok;
      }
    }
    QStringList trimmed;
    for (const QString& k : m) trimmed << k.trimmed();
    ok = WriteKey(path, kSection, key, trimmed.join(u'|')) && ok;
  }
  return ok;
}

}  // namespace tables
