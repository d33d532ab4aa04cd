/*
 * Reads and writes section "TblRoute": the 16 keys "01".."16" of two fields, card and device, and
 * the keys "PID" and "GW". Reading turns stored values into selector items and cells. Writing
 * turns them back, with blank cells as "F" and the gateway item plus one.
 */
#include "tables/routing/SetRouteFile.h"

#include <cmath>

#include "records/LinkRecords.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"

namespace tables {

namespace {

const QString kSection = QStringLiteral("TblRoute");

QString rowKey(int r) { return QString::number(r).rightJustified(2, u'0'); }

bool isF(const QString& s) { return s.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0; }

}  // namespace

QString cardCell(const QString& field1, const QString& field2) { return records::linkCard(field1, field2); }

int pidIndex(const QString& stored) {
  const QString t = stored.trimmed();
  if (t.isEmpty()) return 0;
  // The item nearest to the stored number; none of the 15 for anything else.
  return IntWithin(std::nearbyint(FileValue(t)), 0, 14).value_or(0);
}

int gwIndex(const QString& stored) {
  // A whole number 1..15 selects its item ("03" is gateway 3); anything else the first.
  const double v = FileValue(stored);
  // A fractional value such as 2.5 selects item 0 even inside the range, while 3 selects item 2.
  return v == std::floor(v) ? IntWithin(v, 1, 15).value_or(1) - 1 : 0;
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
    // The device is kept only beside a card. A blank or "F" field 2, in either case, reads blank.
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
    // Each row is two fields joined by "|", with blank cells as "F", so an empty entry is "F|F".
    ok = WriteKey(path, kSection, rowKey(r), field(e.card) + u'|' + field(e.device)) && ok;
  }
  ok = WriteKey(path, kSection, QStringLiteral("PID"), QString::number(t.pidIndex)) && ok;
  // The gateway item is stored as the gateway number, one above the index.
  ok = WriteKey(path, kSection, QStringLiteral("GW"), QString::number(t.gwIndex + 1)) && ok;
  return ok;
}

}  // namespace tables
