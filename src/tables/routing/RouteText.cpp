/*
 * Reads list and group numbers back from their names, and passes the leading number of a stored
 * value on to leadingNumber.
 */
#include "tables/routing/RouteText.h"

#include "tables/numbers/TableRows.h"

namespace tables {

int leadingInt(const QString& text) { return leadingNumber(text); }

namespace {
int numberAfter(const QString& name, const QString& head) {
  if (!name.startsWith(head)) return 0;
  const QString rest = name.mid(head.size());
  bool ok = false;
  const int n = rest.toInt(&ok);
  // Only the plain form counts: "List 05", "List 0" and "List 5a" all give 0.
  return ok && n > 0 && rest == QString::number(n) ? n : 0;
}
}  // namespace

int listNumber(const QString& name) { return numberAfter(name.trimmed(), QStringLiteral("List ")); }
int groupNumber(const QString& name) { return numberAfter(name.trimmed(), QStringLiteral("Group Out ")); }

}  // namespace tables
