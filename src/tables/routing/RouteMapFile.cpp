/*
 * Turns the 200 "Route_Map_Digit" records into the five cells the route map window shows, and
 * back, and holds the Timeout box's key rule. Each stored field has its own mapping: "F" and blank
 * read as an empty cell and an empty cell writes "F", except the Timeout, which always writes
 * digits. readRouteMap and writeRouteMap walk keys "001".."200" through routeMapCells and
 * routeMapRecord. routeListChoices reads the route lists so that the Route List column offers only
 * lists that have entries.
 */
#include "tables/routing/RouteMapFile.h"

#include <algorithm>

#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"
#include "tables/routing/RouteListFile.h"
#include "tables/routing/RouteText.h"

namespace tables {

namespace {

const QString kSection = QStringLiteral("Route_Map_Digit");

}  // namespace

// Lists are offered in number order, 1 to 50, and a list with no entries is left out.
QStringList routeListChoices(const QString& path) {
  QStringList out{QStringLiteral("Extension")};
  const RouteLists lists = readRouteLists(path);
  for (int n = 1; n <= kRouteLists; ++n)
    if (!lists.lists[static_cast<size_t>(n - 1)].isEmpty()) out << listName(n);
  return out;
}

QStringList routeMapCells(const QString& record) {
  const QString f1 = GetField(record, 1).trimmed(), f2 = GetField(record, 2).trimmed(),
                f3 = GetField(record, 3).trimmed(), f4 = GetField(record, 4).trimmed(),
                f5 = GetField(record, 5).trimmed();
  QStringList c(5);
  c[0] = f1 == QLatin1String("F") ? QString() : f1;
  c[1] = f2 == QLatin1String("1") ? QStringLiteral("DID Ext") : f2 == QLatin1String("0") ? QStringLiteral("DID Grp") : QString();
  // Field 3 "101" is the extension. Another field with a leading number above 0 names that list
  // ("05" reads "List 5"), and anything else, "F" included, leaves the cell blank.
  if (f3 == QLatin1String("101")) c[2] = QStringLiteral("Extension");
  else if (!f3.isEmpty() && f3 != QLatin1String("F") && leadingInt(f3) > 0) c[2] = listName(leadingInt(f3));
  // Release CO keeps "1". Blank or "F" reads blank, and any other value reads "0".
  c[3] = f4 == QLatin1String("1") ? f4 : (f4.isEmpty() || f4 == QLatin1String("F")) ? QString() : QStringLiteral("0");
  // A timeout of "0" shows blank, as "F" does, and "255" shows as No Limit; any other text shows
  // as stored.
  c[4] = (f5.isEmpty() || f5 == QLatin1String("F") || f5 == QLatin1String("0")) ? QString()
         : f5 == QLatin1String("255")                                             ? kNoLimit
                                                                                  : f5;
  return c;
}

QString timeoutField(const QString& cell) {
  const QString t = cell.trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  if (t == kNoLimit) return QStringLiteral("255");
  // n counts the digits at the start of the text: "12ab" gives 2.
  qsizetype n = 0;
  while (n < t.size() && t[n] >= u'0' && t[n] <= u'9') ++n;
  if (n == 0) return QStringLiteral("0");
  const QString digits = t.left(n);
  // Long runs of digits are above the limit whatever they hold.
  if (n > 3 || digits.toInt() > 254) return QStringLiteral("254");
  // A text of digits only is written as typed ("007" stays "007"). Digits followed by other text
  // are written as their number ("07s" gives "7").
  return digits == t ? t : QString::number(digits.toInt());
}

QString routeMapRecord(const QStringList& cells) {
  auto cellAt = [&cells](int i) { return cells.value(i).trimmed(); };
  QStringList f(5);
  f[0] = cellAt(0).isEmpty() ? QStringLiteral("F") : cellAt(0);
  f[1] = cellAt(1) == QLatin1String("DID Ext") ? QStringLiteral("1")
         : cellAt(1) == QLatin1String("DID Grp") ? QStringLiteral("0")
                                                 : QStringLiteral("F");
  const QString list = cellAt(2);
  if (list.isEmpty()) f[2] = QStringLiteral("F");
  else if (list == QLatin1String("Extension")) f[2] = QStringLiteral("101");
  else if (listNumber(list) > 0) f[2] = twoDigits(listNumber(list));
  else f[2] = QStringLiteral("F");
  f[3] = cellAt(3).isEmpty() ? QStringLiteral("F") : cellAt(3);
  f[4] = timeoutField(cellAt(4));
  return f.join(u'|');
}

QList<QStringList> readRouteMap(const QString& path) {
  QList<QStringList> rows;
  for (int r = 1; r <= kRouteMapRows; ++r) rows << routeMapCells(ReadKey(path, kSection, threeDigits(r)).trimmed());
  return rows;
}

bool writeRouteMap(const QString& path, const QList<QStringList>& rows) {
  bool ok = true;
  for (int r = 1; r <= kRouteMapRows; ++r)
    ok = WriteKey(path, kSection, threeDigits(r), routeMapRecord(rows.value(r - 1))) && ok;
  return ok;
}

TimeoutKey timeoutKey(const QString& text, int selStart, int selLength, QChar ch) {
  TimeoutKey k;
  QString t = text;
  // The selection is clamped into the text, so a caret past the end edits at the end.
  int start = std::clamp(selStart, 0, static_cast<int>(t.size()));
  int len = std::clamp(selLength, 0, static_cast<int>(t.size()) - start);
  // "No Limit" is one choice, not digits: a key typed over it replaces it whole.
  bool numeric = true;
  for (QChar c : t) numeric = numeric && c >= u'0' && c <= u'9';
  if (!numeric) {
    start = 0;
    len = static_cast<int>(t.size());
  }
  k.text = t;
  k.caret = start + len;
  // QChar(8) is the Backspace character.
  const bool backspace = ch == QChar(8);
  const bool whole = len == static_cast<int>(t.size());
  if (!backspace && !(ch >= u'0' && ch <= u'9')) return k;
  // A 0 typed over the whole text, or into an empty box (where len and size are both 0), is
  // refused, so the box never starts with 0.
  if (ch == u'0' && whole) return k;
  // With three or more characters and nothing selected, the text is first cut to three and only
  // Backspace then edits it: "1234" with the caret at the end and Backspace gives "12".
  if (t.size() >= 3 && len == 0) {
    k.text = t.left(3);
    k.caret = std::min(k.caret, 3);
    if (!backspace) return k;
    t = k.text;
    start = std::min(start, 3);
  } else if (t.size() < 3 && len == 0 && !backspace) {
    // The digit is judged as if added at the end. From 25 up, ten times the value plus the digit
    // must stay within 254 ("25" and 5 gives 255, refused), and "0" takes no second 0.
    const int v = t.toInt();
    if (v >= 25 && v * 10 + ch.digitValue() > 254) return k;
    if (v < 25 && v == 0 && ch == u'0') return k;
  }
  k.accept = true;
  if (backspace) {
    if (len > 0) t.remove(start, len);
    else if (start > 0) t.remove(--start, 1);
    k.caret = start;
  } else {
    t.replace(start, len, ch);
    k.caret = start + 1;
  }
  k.text = t;
  return k;
}

}  // namespace tables
