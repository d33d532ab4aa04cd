/*
 * Converts the route lists between their file form and the window's cells, and writes them back.
 * The records of all lists sit in one "Route" table, numbered on from one list to the next, and
 * each "Route_List" key holds one past its list's last record. routeCells and routeRecord map a
 * record's group, seek, day and other fields to and from cells. readRouteLists also notes the
 * "Route_Map_Digit" and "DIDRedirect" rows that name a list, so writeRouteLists can set them to
 * "F" when that list is saved empty. routeDump writes a text copy of the lists to an owner-only
 * file.
 */
#include "tables/routing/RouteListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"
#include "tables/routing/RouteText.h"

namespace tables {

namespace {

const QString kRoute = QStringLiteral("Route");
const QString kRouteList = QStringLiteral("Route_List");
const QString kRouteMap = QStringLiteral("Route_Map_Digit");
const QString kDid = QStringLiteral("DIDRedirect");
const QString kF = QStringLiteral("F");

// Blank cells are written as "F", the file's mark for no value.
QString orF(const QString& cell) { return cell.isEmpty() ? kF : cell; }

// Rows of a table up to its "Max", and at least up to its capacity: a file whose "Max" was
// never written still has its rows repaired.
int rowBound(const QString& path, const QString& section, int capacity) {
  return std::max(ReadCount(path, section, QStringLiteral("Max"), kKey3Rows), capacity);
}

}  // namespace

const QStringList& seekTypes() {
  static const QStringList t{QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Cycle"), QStringLiteral("Link CO")};
  return t;
}

const QStringList& dayNames() {
  static const QStringList d{QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                             QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT")};
  return d;
}

RouteEntry routeCells(const QString& record, int groupMax) {
  RouteEntry c(kRouteCells);
  const QString group = GetField(record, 1).trimmed();
  // A group key outside 1 to groupMax leaves the group cell blank; for example, "03" with groupMax
  // 32 becomes groupName(3).
  for (int g = 1; g <= groupMax; ++g)
    if (group == twoDigits(g)) c[0] = groupName(g);
  const QString seek = GetField(record, 2);
  static const QStringList seekCodes{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  // Seek codes "0" to "3" map to the seek types in order, so "2" is "Cycle"; any other code leaves
  // the cell blank.
  if (seekCodes.contains(seek)) c[1] = seekTypes()[seekCodes.indexOf(seek)];
  const QString day = GetField(record, 3).trimmed();
  // Day "1" is SUN and "7" is SAT, so "2" gives "MON".
  if (day.size() == 1 && day[0] >= u'1' && day[0] <= u'7') c[2] = dayNames()[day[0].digitValue() - 1];
  for (int f = 4; f <= kRouteCells; ++f) {
    const QString v = GetField(record, f).trimmed();
    // Fields 4 onward go to cells 3 onward, with "F" shown as blank.
    c[f - 1] = v == kF ? QString() : v;
  }
  return c;
}

QString routeRecord(const RouteEntry& cells) {
  auto cell = [&cells](int i) { return cells.value(i).trimmed(); };
  QStringList f(kRouteCells);
  const int g = groupNumber(cell(0));
  f[0] = g > 0 ? twoDigits(g) : kF;
  // routeRecord reverses routeCells: "Cycle" is written as "2", and a seek text not in the list is
  // written as "F".
  const int seek = static_cast<int>(seekTypes().indexOf(cell(1)));
  f[1] = seek >= 0 ? QString::number(seek) : kF;
  const int day = static_cast<int>(dayNames().indexOf(cell(2)));
  // "MON" has index 1 and is written "2". indexOf gives -1 for a blank day, so it becomes "0".
  f[2] = QString::number(day + 1);  // a blank day is "0"
  for (int i = 3; i < kRouteCells; ++i) f[i] = orF(cell(i));
  return f.join(u'|');
}

bool entryFilled(const RouteEntry& c) {
  auto cell = [&c](int i) { return c.value(i).trimmed(); };
  // Text in the seek or day cell counts only when it is one of the listed names.
  if (!cell(0).isEmpty() || seekTypes().contains(cell(1)) || dayNames().contains(cell(2))) return true;
  for (int i = 3; i < kRouteCells; ++i)
    if (!cell(i).isEmpty()) return true;
  return false;
}

// Blank entries are dropped and the rest keep their order. This is the form that routeListsProblem
// counts and writeRouteLists writes.
QList<RouteEntry> packed(const QList<RouteEntry>& entries) {
  QList<RouteEntry> out;
  for (const RouteEntry& e : entries)
    if (entryFilled(e)) out << e;
  return out;
}

// Checks a time while it is being typed, so partial times pass. "2" and "23" pass, "25" fails on
// the hour and "236" on the minute tens, and after "24" only zeros may follow, as in "2400".
bool validTimeStart(const QString& t) {
  if (t.size() > 4) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  if (t.size() >= 1 && t[0] > u'2') return false;
  if (t.size() >= 2 && t.left(2).toInt() > 24) return false;
  if (t.size() >= 3 && (t[2] > u'5' || (t.startsWith(QLatin1String("24")) && t[2] != u'0'))) return false;
  if (t.size() == 4 && t.startsWith(QLatin1String("24")) && t[3] != u'0') return false;
  return true;
}

bool validTime(const QString& t) {
  if (t.size() != 4) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  // A complete time needs exactly four digits, an hour up to 24 and a minute tens digit up to 5.
  // "0930" passes and "0960" fails.
  return t.left(2).toInt() <= 24 && t[2] <= u'5';
}

RouteLists readRouteLists(const QString& path) {
  RouteLists r;
  r.groupMax = ReadCount(path, QStringLiteral("Group_Out"), QStringLiteral("Max"), kKey2Rows);
  // Only groups that have members are offered as choices.
  for (int g = 1; g <= r.groupMax; ++g)
    if (!ReadKey(path, QStringLiteral("Group_Out"), twoDigits(g)).trimmed().isEmpty()) r.groupChoices << groupName(g);

  for (int row = 1, n = rowBound(path, kDid, kDidCapacity); row <= n; ++row) {
    const QString rec = ReadKey(path, kDid, threeDigits(row));
    // Only DID rows whose field 4 is "1" are kept, with field 5 as the list key they name.
    if (rec.isEmpty() || GetField(rec, 4).trimmed() != QLatin1String("1")) continue;
    r.didRefs << qMakePair(row, GetField(rec, 5).trimmed());
  }
  for (int row = 1, n = rowBound(path, kRouteMap, kRouteMapCapacity); row <= n; ++row) {
    // A row whose field 3 is blank names no list.
    const QString f3 = GetField(ReadKey(path, kRouteMap, threeDigits(row)), 3).trimmed();
    if (!f3.isEmpty()) r.routeMapRefs << qMakePair(row, f3);
  }

  // A list's records run from where the lists before it ended; a value not above the highest
  // value before it gives the list no records (and never reads another list's records again).
  int highest = 0;
  for (int n = 1; n <= kRouteLists; ++n) {
    // For example, keys "6", "6", "11" give list 1 records 1 to 5 and list 2 none, since 6 is not
    // above 6. List 3 gets records 6 to 10, and highestRecord becomes 10.
    const int end = FileInt(ReadKey(path, kRouteList, twoDigits(n)), 0, kKey3Rows + 1);  // one past its last record
    if (end <= highest || end <= 1) continue;
    // A first list, with highest still 0, starts reading at record 1.
    const int first = std::max(highest, 1);
    for (int k = first; k < end; ++k) r.lists[static_cast<size_t>(n - 1)] << routeCells(ReadKey(path, kRoute, threeDigits(k)).trimmed(), r.groupMax);
    highest = end;
    r.highestRecord = std::max(r.highestRecord, end - 1);
  }
  return r;
}

QString routeListsProblem(const std::array<QList<RouteEntry>, kRouteLists>& lists) {
  int total = 0;
  for (const auto& list : lists) total += static_cast<int>(packed(list).size());
  // The limit counts packed entries across all lists, so blank rows never count.
  if (total > kRouteCapacity)
    return QStringLiteral("The route lists hold %1 entries, but the exchange takes only %2"
                          ": remove %3 before you save.")
        .arg(total).arg(kRouteCapacity).arg(total - kRouteCapacity);
  for (int n = 1; n <= kRouteLists; ++n) {
    const QList<RouteEntry> entries = packed(lists[static_cast<size_t>(n - 1)]);
    // Entries are numbered from 1 after blank rows are dropped, so the message names an entry as
    // it will stand when written.
    for (int e = 1; e <= entries.size(); ++e) {
      // Cells 5 and 6 hold the start and end times; a blank time passes.
      for (int c : {5, 6}) {
        const QString t = entries[e - 1].value(c).trimmed();
        if (t.isEmpty() || validTime(t)) continue;
        return QStringLiteral("List %1, entry %2: the %3 \"%4\" is not a time. "
                              "Type four digits, hour and minute (0000 to 2359, or 2400).")
            .arg(n).arg(e).arg(c == 5 ? QStringLiteral("start time") : QStringLiteral("end time"), t);
      }
    }
  }
  return {};
}

bool writeRouteLists(const QString& path, const RouteLists& loaded,
                     const std::array<QList<RouteEntry>, kRouteLists>& lists) {
  bool ok = true;
  int written = 0;
  for (int n = 1; n <= kRouteLists; ++n) {
    const QList<RouteEntry> entries = packed(lists[static_cast<size_t>(n - 1)]);
    // written runs on across lists, so the records are renumbered from 1 without gaps. Every write
    // is tried even after one fails.
    for (const RouteEntry& e : entries) ok = WriteKey(path, kRoute, threeDigits(++written), routeRecord(e)) && ok;
    if (entries.isEmpty()) {
      // Every row that named this list (as read at load) now names none.
      const QString key = twoDigits(n);
      for (const auto& ref : loaded.routeMapRefs) {
        if (ref.second != key) continue;
        const QString rec = ReadKey(path, kRouteMap, threeDigits(ref.first)).trimmed();
        if (!rec.isEmpty()) ok = WriteKey(path, kRouteMap, threeDigits(ref.first), SetField(rec, 3, kF)) && ok;
      }
      for (const auto& ref : loaded.didRefs) {
        if (ref.second != key) continue;
        const QString rec = ReadKey(path, kDid, threeDigits(ref.first)).trimmed();
        if (!rec.isEmpty()) ok = WriteKey(path, kDid, threeDigits(ref.first), SetField(rec, 5, kF)) && ok;
      }
    }
    // For example, three entries in list 1, none in list 2 and two in list 3 give records 1 to 5
    // and keys "4", "4", "6". A list reached before any record is written gets "0".
    ok = WriteKey(path, kRouteList, twoDigits(n), written == 0 ? QStringLiteral("0") : QString::number(written + 1)) && ok;
  }
  // Records past the last one written go, up to the table's capacity at least, so no stale
  // record stays behind to be sent.
  const int last = std::max({rowBound(path, kRoute, kRouteCapacity), loaded.highestRecord});
  for (int k = written + 1; k <= last; ++k) ok = DeleteKey(path, kRoute, threeDigits(k)) && ok;
  return ok;
}

QByteArray routeDump(const std::array<QList<RouteEntry>, kRouteLists>& lists) {
  QString out;
  for (int n = 1; n <= kRouteLists; ++n) {
    const QList<RouteEntry>& list = lists[static_cast<size_t>(n - 1)];
    // Each list gives exactly 20 lines, blank for missing entries, with each cell followed by "-".
    for (int e = 1; e <= 20; ++e) {
      out += QStringLiteral("%1, %2 =").arg(n).arg(e);
      const RouteEntry entry = list.value(e - 1);
      for (int c = 0; c < kRouteCells; ++c) out += entry.value(c) + u'-';
      out += QStringLiteral("\r\n");
    }
  }
  return platform::toCp874(out);
}

QString routeDumpPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // With no application data location, a folder under the home directory is used.
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share/Trellium");
  return base + QStringLiteral("/out.log");
}

bool writeRouteDump(const QString& dumpPath, const std::array<QList<RouteEntry>, kRouteLists>& lists) {
  if (!QDir().mkpath(QFileInfo(dumpPath).absolutePath())) return false;
  // Owner-only, and never through a symbolic link put in its place.
  const QByteArray name = QFile::encodeName(dumpPath);
  // O_TRUNC empties a dump left by an earlier run; mode 0600 takes effect only when the file is
  // created.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const QByteArray bytes = routeDump(lists);
  bool ok = true;
  // write may take fewer bytes than asked, so the loop continues from where it stopped; a result
  // of 0 or -1 ends it as a failure.
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    ok = n > 0;
    done += n > 0 ? n : 0;
  }
  // The file is closed even after a failed write, and a failed close also gives false.
  return ::close(fd) == 0 && ok;
}

}  // namespace tables
