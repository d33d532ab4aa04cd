#include "tables/routing/SetRouteFile.h"

#include <cmath>

#include "records/LinkRecords.h"
#include "shell/ConfigFile.h"

namespace tables {

namespace {

const QString kSection = QStringLiteral("TblRoute");

QString rowKey(int r) { return QString::number(r).rightJustified(2, u'0'); }

bool isF(const QString& s) { return s.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0; }

// The number at the start of a text, as the stored values are read ("12abc" is 12); nullopt
// for a text that starts with no number.
bool leadingNumber(const QString& text, double* value) {
  qsizetype end = 0;
  if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
  bool digits = false, point = false;
  for (; end < text.size(); ++end) {
    if (text[end].isDigit() && text[end].unicode() < 128) digits = true;
    else if (text[end] == u'.' && !point) point = true;
    else break;
  }
  *value = digits ? text.left(end).toDouble() : 0;
  return digits;
}

}  // namespace

QString cardCell(const QString& field1, const QString& field2) { return records::linkCard(field1, field2); }

int pidIndex(const QString& stored) {
  const QString t = stored.trimmed();
  double v = 0;
  if (t.isEmpty() || !leadingNumber(t, &v)) return 0;
  const double n = std::nearbyint(v);
  return n >= 0 && n <= 14 ? static_cast<int>(n) : 0;
}

int gwIndex(const QString& stored) {
  double v = 0;
  if (!leadingNumber(stored.trimmed(), &v)) return 0;
  // A whole number 1..15 selects its item ("03" is gateway 3); anything else the first.
  return v >= 1 && v <= 15 && v == std::floor(v) ? static_cast<int>(v) - 1 : 0;
}

LinkTable readLinkTable(const QString& path) {
  LinkTable t;
  t.pidIndex = pidIndex(ReadKey(path, kSection, QStringLiteral("PID")));
  t.gwIndex = gwIndex(ReadKey(path, kSection, QStringLiteral("GW")));
  for (int r = 1; r <= kLinkRows; ++r) {
    const QString record = ReadKey(path, kSection, rowKey(r)).trimmed();
    LinkEntry& e = t.entries[static_cast<size_t>(r - 1)];
    const QString f1 = GetField(record, 1), f2 = GetField(record, 2);
    e.card = cardCell(f1, f2);
    const QString d = f2.trimmed();
    e.device = e.card.isEmpty() || d.isEmpty() || isF(d) ? QString() : d;
  }
  return t;
}

bool writeLinkTable(const QString& path, const LinkTable& t) {
  bool ok = true;
  auto field = [](const QString& cell) {
    const QString v = cell.trimmed();
    return v.isEmpty() ? QStringLiteral("F") : v;
  };
  for (int r = 1; r <= kLinkRows; ++r) {
    const LinkEntry& e = t.entries[static_cast<size_t>(r - 1)];
    ok = WriteKey(path, kSection, rowKey(r), field(e.card) + u'|' + field(e.device)) && ok;
  }
  ok = WriteKey(path, kSection, QStringLiteral("PID"), QString::number(t.pidIndex)) && ok;
  ok = WriteKey(path, kSection, QStringLiteral("GW"), QString::number(t.gwIndex + 1)) && ok;
  return ok;
}

}  // namespace tables
