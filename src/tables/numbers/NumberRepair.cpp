/*
 * Writes the number rows back to the configuration file and carries the change of row keys into
 * every section that refers to a number row. Each row keeps in origin the key it was read from, 0
 * for a row added since. oldKeysOf uses these to find a row by its old key. remapNumberReferences
 * then passes each reference held in the snapshot through movedKey with the row's new key, key3(r
 * + 1). pruneHuntMembers only edits the held hunt lists in memory, and the hunt step of
 * remapNumberReferences is what writes them, so the prune must come first.
 */
#include "tables/numbers/NumberRepair.h"

#include "shell/ConfigFile.h"
#include "tables/features/FeatureFile.h"
#include "tables/numbers/TableRows.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QSet>

namespace tables {
namespace {

// The stored mark of an empty field; a record of five of them is an unused row.
const QString kF = QStringLiteral("F");
const QString kHunt = QStringLiteral("HuntGroup");

// Maps key3 of each row's origin to the row's current zero-based index; rows with origin 0 get no
// old key, so no reference can lead to them.
OldKeys oldKeysOf(const QList<NumberRow>& rows) {
  OldKeys old;
  for (qsizetype r = 0; r < rows.size(); ++r)
    if (rows[r].origin > 0) old.add(key3(rows[r].origin), static_cast<int>(r));
  return old;
}

// The Value a row is saved with.
QString valueField(const NumberRow& row, const QList<PortLabel>& ports) {
  const QString value = row.cell[kNumValue].trimmed();
  const QString type = row.cell[kNumType].trimmed();
  // A port row whose type and value match shownType and shownValue from loading keeps its stored
  // port key; otherwise the label is looked up, e.g. "2/3" labelling port 7 gives key3(7), and an
  // unknown label gives "F".
  if (type != QLatin1String("Port")) return value.isEmpty() ? kF : value;
  // A port row left as it was keeps its stored port, also one without a label to show.
  if (!row.storedPort.isEmpty() && row.shownType == type && row.shownValue.trimmed() == value)
    return row.storedPort;
  if (value.isEmpty()) return kF;
  for (int k = 1; k < ports.size(); ++k)
    if (!ports[k].label.isEmpty() && ports[k].label == value) return key3(k);
  return kF;
}

}  // namespace

void pruneHuntMembers(const QString& path, const QList<NumberRow>& rows, QStringList& hunt, HuntCount style) {
  // Only rows that existed at load and have since lost their number give up their old key.
  QSet<QString> gone;
  for (const NumberRow& r : rows)
    if (r.origin > 0 && !r.hasNumber()) gone.insert(key3(r.origin));
  int dropped = 0;
  for (int g = 1; g < hunt.size(); ++g)
    dropped += remapMembers(hunt[g], [&](const QString& m) { return gone.contains(m) ? QString() : m; });
  if (dropped == 0) return;
  // A stored count of 5 with 2 members dropped writes 3; with nothing dropped, "Now" is not
  // touched.
  const int count = std::max(0, ReadCount(path, kHunt, QStringLiteral("Now"), kHuntMemberLimit) - dropped);
  WriteKey(path, kHunt, QStringLiteral("Now"),
           (style == HuntCount::Blank ? QStringLiteral(" ") : QString()) + QString::number(count));
}

int writeNumberRows(const QString& path, const QList<NumberRow>& rows, const QList<PortLabel>& ports,
                    CompanyRule company) {
  int names = 0;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const NumberRow& row = rows[r];
    QStringList f;
    const QString number = row.cell[kNumNumber].trimmed();
    // The record is Number|TypeCode|Value|Company|NameKey, each empty field as "F".
    f << (number.isEmpty() ? kF : number) << numberTypeCode(row.cell[kNumType]) << valueField(row, ports);
    QString co = row.cell[kNumCompany].trimmed();
    if (co.isEmpty()) co = kF;
    else if (company == CompanyRule::AtMostFour && leadingNumber(co) > 4) co = QStringLiteral("4");
    f << co;
    const QString name = row.cell[kNumName].trimmed();
    if (name.isEmpty()) {
      f << kF;
    } else {
      // Names are numbered in row order: names on rows 1 and 3 get name keys key3(1) and key3(2).
      ++names;
      WriteKey(path, QStringLiteral("Name"), key3(names), name);
      f << key3(names);
    }
    const QString record = f.join(QLatin1Char('|'));
    const QString key = key3(static_cast<int>(r) + 1);
    // An all-"F" row is removed, so its key holds no record.
    if (record == QLatin1String("F|F|F|F|F")) DeleteKey(path, QStringLiteral("Assign"), key);
    else WriteKey(path, QStringLiteral("Assign"), key, record);
  }
  return names;
}

void remapNumberReferences(const QString& path, const QList<NumberRow>& rows, const NumberSnapshot& held,
                           RemapOrder order) {
  const OldKeys old = oldKeysOf(rows);
  auto mapped = [&](const QString& ref) -> std::optional<QString> {
    const int r = old.row(ref);
    if (r < 0) return std::nullopt;
    return rows[r].hasNumber() ? movedKey(ref, key3(r + 1)) : kF;
  };
  // Rewrites one field of each record whose held reference names an old key.
  auto repairField = [&](const QString& section, const QStringList& refs, int digits, int fieldNo) {
    for (int i = 1; i < refs.size(); ++i) {
      if (refs[i].isEmpty()) continue;
      const std::optional<QString> to = mapped(refs[i]);
      if (!to) continue;
      const QString key = digits == 2 ? key2(i) : key3(i);
      // The record is read from the file as it is now, so only field fieldNo changes; the held
      // reference is the one from before the rows moved.
      const QString rec = ReadKey(path, section, key).trimmed();
      const QString changed = SetField(rec, fieldNo, *to);
      if (changed != rec) WriteKey(path, section, key, changed);
    }
  };

  auto incoming = [&] {
    const QString section = QStringLiteral("Incoming_List");
    for (int i = 1; i < held.incoming.size(); ++i) {
      QString rec = ReadKey(path, section, key2(i)).trimmed();
      if (rec.isEmpty()) continue;
      const QString before = rec;
      // held.incoming[i][f] is record field f + 2; the record is written at most once.
      for (int f = 0; f < 3; ++f)
        if (const QString& ref = held.incoming[i][f]; !ref.isEmpty())
          if (const std::optional<QString> to = mapped(ref)) rec = SetField(rec, f + 2, *to);
      if (rec != before) WriteKey(path, section, key2(i), rec);
    }
  };
  auto did = [&] { repairField(QStringLiteral("DIDRedirect"), held.did, 3, 5); };
  auto boss = [&] { repairField(QStringLiteral("BOSS"), held.secretary, 2, 2); };
  auto ports = [&] {
    QStringList refs;
    for (const PortLabel& p : held.ports) refs << p.number;
    repairField(QStringLiteral("Port_Def"), refs, 3, 16);
  };
  auto hunt = [&] {
    const int stored = ReadCount(path, kHunt, QStringLiteral("Max"), kHuntGroups);
    // The rebuild rewrites "Now" with a leading blank and its count unchanged.
    if (order == RemapOrder::Rebuild)
      WriteKey(path, kHunt, QStringLiteral("Now"), QLatin1Char(' ') + QString::number(ReadCount(path, kHunt, QStringLiteral("Now"), kHuntMemberLimit)));
    for (int g = 1; g < held.hunt.size(); ++g) {
      QString list = held.hunt[g];
      remapMembers(list, [&](const QString& m) {
        const QString to = mapped(m).value_or(m);
        return to == kF ? QString() : to;  // a row without a number is no member
      });
      const QString key = key2(g);
      // Groups up to the stored "Max" are always rewritten, later ones only when the list differs
      // from the file.
      if (g <= stored || list != ReadKey(path, kHunt, key)) WriteKey(path, kHunt, key, list);
    }
  };

  // Each step writes its own section, so the two orders differ only in the sequence of writes.
  if (order == RemapOrder::Rebuild) {
    incoming(), did(), boss(), ports(), hunt();
  } else {
    incoming(), ports(), hunt(), did(), boss();
  }
}

}  // namespace tables
