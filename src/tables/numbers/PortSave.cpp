// The Port Define save: the ports in card and channel order, and every reference other tables
// hold to a port row brought to the port's new key (or to "F" when the port is gone), the PABX
// mode's busy transfer target among them.

#include "records/NumberRecords.h"
#include "shell/ConfigFile.h"
#include "tables/incoming/E1Tables.h"
#include "tables/numbers/NumberTable.h"
#include "tables/numbers/PortTable.h"
#include "tables/numbers/TableRows.h"
#include "tables/routing/GroupOutFile.h"

#include <QSet>

#include <algorithm>

namespace tables {
namespace {

const QString kF = QStringLiteral("F");
const QString kEmptyNumber = QStringLiteral("F|F|F|F|F");
const QString kAssign = QStringLiteral("Assign");
const QString kGroupOut = QStringLiteral("Group_Out");

struct Moves {
  const QList<PortRow>& rows;
  OldKeys old;
  // The row that carried an old key, or nullptr.
  const PortRow* row(const QString& oldKey, int* index = nullptr) const {
    const int r = old.row(oldKey);
    if (index) *index = r;
    return r < 0 ? nullptr : &rows[r];
  }
};

// Number rows bound to the ports, rebound to the ports' new keys. Returns field 16 for each
// row: the key of the number row that now binds it, a boss row with its number, or "F".
QStringList rebindPortNumbers(const QString& path, const Moves& moves, const PortSnapshot& held) {
  const int entries = static_cast<int>(held.assignNumber.size()) - 1;
  QStringList number = held.assignNumber;
  QStringList bound = held.assignBound;
  QList<bool> taken(entries + 1, false);  // written in this save: never free again
  QHash<QString, QList<int>> byPort;
  for (int j = 1; j <= entries; ++j)
    if (!bound[j].isEmpty() && bound[j] != QLatin1String("hunt") && bound[j] != QLatin1String("boss"))
      byPort[bound[j]] << j;
  auto record = [&](int j) { return ReadKey(path, kAssign, key3(j)).trimmed(); };
  // A free row holds nothing a new number would take over: no number, type, company or name.
  auto isFree = [&](int j) {
    if (taken[j] || !number[j].isEmpty() || !bound[j].isEmpty()) return false;
    const QString rec = record(j);
    return rec.isEmpty() || (isNone(field(rec, 2)) && isNone(field(rec, 4)) && isNone(field(rec, 5)));
  };

  QStringList f16;
  for (qsizetype r = 0; r < moves.rows.size(); ++r) {
    const PortRow& row = moves.rows[r];
    const QString oldKey = row.origin > 0 ? key3(row.origin) : QString();
    const QString newKey = key3(static_cast<int>(r) + 1);
    const QString num = row.cell[kPortNumber].trimmed();
    QString mine = kF;

    // Every number row bound to the port follows it; the first takes the number typed.
    const QList<int> own = byPort.value(oldKey);
    for (int j : own) {
      QString rec = record(j);
      if (rec.isEmpty()) continue;
      if (row.present() && j == own.first() && num.isEmpty()) rec = kEmptyNumber;
      else if (!row.present()) rec = kEmptyNumber;
      else {
        rec = SetField(rec, 3, newKey);
        if (j == own.first()) {
          rec = SetField(rec, 1, num);
          mine = key3(j);
        }
      }
      WriteKey(path, kAssign, key3(j), rec);
      taken[j] = true;
      number[j] = field(rec, 1) == kF ? QString() : field(rec, 1);
      bound[j].clear();
    }
    if (!own.isEmpty() || num.isEmpty() || !row.present()) {
      f16 << mine;
      continue;
    }
    // A group's number binds nothing; a boss number is named by the port.
    bool decided = false;
    for (int j = 1; j <= entries && !decided; ++j) {
      if (number[j] != num) continue;
      if (bound[j] == QLatin1String("hunt")) decided = true;
      else if (bound[j] == QLatin1String("boss")) decided = true, mine = key3(j);
    }
    for (int j = 1; j <= entries && !decided; ++j) {
      if (!isFree(j)) continue;
      WriteKey(path, kAssign, key3(j), num + QStringLiteral("|0|") + newKey + QStringLiteral("|F|F"));
      taken[j] = true;
      number[j] = num;
      mine = key3(j);
      decided = true;
    }
    f16 << mine;
  }
  return f16;
}

void remapGroupOut(const QString& path, const Moves& moves, QStringList groups, int count) {
  const int stored = ReadCount(path, kGroupOut, QStringLiteral("Max"), kGroups);
  for (int g = 1; g < groups.size(); ++g) {
    count -= remapMembers(groups[g], [&](const QString& m) {
      int r = -1;
      const PortRow* row = moves.row(m, &r);
      if (!row || row->cell[kPortCard].isEmpty()) return m;
      return isTrunkTypeText(row->cell[kPortType]) ? movedKey(m, key3(r + 1)) : QString();
    });
    count = std::max(count, 0);
    if (g <= stored || groups[g] != ReadKey(path, kGroupOut, key2(g)))
      WriteKey(path, kGroupOut, key2(g), groups[g]);
  }
  WriteKey(path, kGroupOut, QStringLiteral("Now"), QString::number(count));
}

// A port reference: the new key of a port still there, "F" for one that is gone; unchanged
// when it names no port row.
QString movedPort(const Moves& moves, const QString& ref) {
  int r = -1;
  const PortRow* row = moves.row(ref, &r);
  if (!row) return ref;
  return row->present() ? movedKey(ref, key3(r + 1)) : kF;
}

void remapE1Map(const QString& path, const Moves& moves, const QStringList& maps) {
  const QString section = QStringLiteral("E1Map");
  const int stored = ReadCount(path, section, QStringLiteral("Max"), kE1MapRows);
  for (int e = 1; e < maps.size(); ++e) {
    QString rec = maps[e];
    if (!rec.isEmpty()) {
      const QString first = field(rec, 1), last = field(rec, 2);
      rec = SetField(SetField(rec, 1, movedPort(moves, first)), 2, movedPort(moves, last));
    }
    if (e <= stored || rec != ReadKey(path, section, key2(e))) WriteKey(path, section, key2(e), rec);
  }
}

void remapBoss(const QString& path, const Moves& moves, const QStringList& boss) {
  for (int b = 1; b < boss.size(); ++b) {
    if (boss[b].isEmpty() || !moves.row(boss[b])) continue;
    const QString rec = ReadKey(path, QStringLiteral("BOSS"), key2(b)).trimmed();
    if (!rec.isEmpty()) WriteKey(path, QStringLiteral("BOSS"), key2(b), SetField(rec, 1, movedPort(moves, boss[b])));
  }
}

void remapAccounts(const QString& path, const Moves& moves, const QStringList& accounts) {
  for (int a = 1; a < accounts.size(); ++a) {
    if (accounts[a].isEmpty()) continue;
    const QString port = field(accounts[a], 3);
    const QString rec = moves.row(port) ? SetField(accounts[a], 3, movedPort(moves, port)) : accounts[a];
    WriteKey(path, QStringLiteral("Account"), key3(a), rec);
  }
}

// The PABX mode's busy DID transfer names its number by the number's port ("Pbx" field 17):
// it follows the port to its new key, and becomes "F" once the port is gone or carries no
// number, as the PABX Mode window would write it then. Runs once the number rows are final.
void remapPabxTarget(const QString& path, const Moves& moves) {
  const QString section = QStringLiteral("SystemConfig"), key = QStringLiteral("Pbx");
  const QString rec = ReadKey(path, section, key).trimmed();
  const QString target = field(rec, 17);
  if (rec.isEmpty() || isNone(target) || !moves.row(target)) return;
  QString port = movedPort(moves, target);
  if (port != kF) {
    bool numbered = false;
    const int rows = ReadCount(path, kAssign, QStringLiteral("Max"), records::kAssignRows);
    for (int j = 1; j <= rows && !numbered; ++j) {
      const QString number = ReadKey(path, kAssign, key3(j)).trimmed();
      numbered = field(number, 2) == QLatin1String("0") && field(number, 3) == port;
    }
    if (!numbered) port = kF;
  }
  if (port != target) WriteKey(path, section, key, SetField(rec, 17, port));
}

}  // namespace

void savePortTable(const QString& path, PortTable& table) {
  QList<PortRow>& rows = table.rows;
  PortSnapshot& held = table.held;

  // Members naming a port whose card was cleared go before the rows move, whatever the count.
  QSet<QString> cleared;
  for (const PortRow& row : rows)
    if (row.origin > 0 && row.cell[kPortCard].isEmpty()) cleared.insert(key3(row.origin));
  int count = ReadCount(path, kGroupOut, QStringLiteral("Now"), kGroupMemberLimit);
  for (int g = 1; g < held.groupOut.size(); ++g)
    count -= remapMembers(held.groupOut[g], [&](const QString& m) { return cleared.contains(m) ? QString() : m; });
  count = std::max(count, 0);

  sortPortRows(rows);
  Moves moves{rows, {}};
  for (qsizetype r = 0; r < rows.size(); ++r)
    if (rows[r].origin > 0) moves.old.add(key3(rows[r].origin), static_cast<int>(r));

  const QStringList f16 = rebindPortNumbers(path, moves, held);
  const QString section = QStringLiteral("Port_Def");
  WriteKey(path, section, QStringLiteral("Now"), QString::number(rows.size()));
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QString rec = portRecord(rows[r], held, f16[r]);
    const QString key = key3(static_cast<int>(r) + 1);
    if (rec.startsWith(QLatin1String("F|F|F"))) DeleteKey(path, section, key);
    else WriteKey(path, section, key, rec);
  }
  remapGroupOut(path, moves, held.groupOut, count);
  remapE1Map(path, moves, held.e1Map);
  remapBoss(path, moves, held.boss);
  remapAccounts(path, moves, held.account);
  rebuildNumberTable(path);
  bindPortNumbers(path);
  remapPabxTarget(path, moves);
}

}  // namespace tables
