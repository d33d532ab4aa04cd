#include "tables/routing/RouteText.h"

namespace tables {

int leadingInt(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  long long v = 0;
  qsizetype digits = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9' && digits < 9; ++i, ++digits) v = v * 10 + t[i].digitValue();
  return static_cast<int>(negative ? -v : v);
}

namespace {
int numberAfter(const QString& name, const QString& head) {
  if (!name.startsWith(head)) return 0;
  const QString rest = name.mid(head.size());
  bool ok = false;
  const int n = rest.toInt(&ok);
  return ok && n > 0 && rest == QString::number(n) ? n : 0;
}
}  // namespace

int listNumber(const QString& name) { return numberAfter(name.trimmed(), QStringLiteral("List ")); }
int groupNumber(const QString& name) { return numberAfter(name.trimmed(), QStringLiteral("Group Out ")); }

}  // namespace tables
