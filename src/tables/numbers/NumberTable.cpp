/*
 * Reads the Assign section into the rows of the number table, saves them back and rebuilds them
 * when ports have changed. readNumberTable reads the rows together with a snapshot of every
 * section that refers to number rows. saveNumberTable prunes the hunt lists, sorts the rows,
 * writes rows and names, remaps the snapshot's references to the new keys and then binds ports to
 * rows. rebuildNumberTable runs the same chain from the file alone. A type code is the index of
 * its text in typeTexts, stored as decimal text.
 */
#include "tables/numbers/NumberTable.h"

#include "grid/GridSorter.h"
#include "shell/ConfigFile.h"
#include "tables/numbers/NumberRepair.h"
#include "tables/numbers/TableRows.h"

#include <QHash>

#include <algorithm>

namespace tables {
namespace {

const QString kAssign = QStringLiteral("Assign");
const QString kName = QStringLiteral("Name");
const QString kPortType = QStringLiteral("Port");

const QStringList& typeTexts() {
  // The index is the stored code: 0 is Port, 7 Boss Number.
  static const QStringList t = {
      kPortType, QStringLiteral("Hunting Terminate"), QStringLiteral("Call Group"),
      QStringLiteral("Call Group All"), QStringLiteral("Hunt Circular"), QStringLiteral("Hunt Group All"),
      QStringLiteral("Hunt ACD"), QStringLiteral("Boss Number")};
  return t;
}
// The rebuild's own text for code 6; it only decides the order of rows without a number.
const QString kHuntMaxFree = QStringLiteral("Hunt Max Free");

QString label(const QList<PortLabel>& ports, int p) {
  // Empty for key 0, keys out of range and ports without a label.
  return p >= 1 && p < ports.size() ? ports[p].label : QString();
}

// Port keys whose label is `text`, first one; 0 for none.
int portOfLabel(const QList<PortLabel>& ports, const QString& text) {
  for (int k = 1; k < ports.size(); ++k)
    if (!ports[k].label.isEmpty() && ports[k].label == text) return k;
  return 0;
}

}  // namespace

QString numberTypeText(const QString& code) {
  const QString c = code.trimmed();
  for (int i = 0; i < typeTexts().size(); ++i)
    if (c == QString::number(i)) return typeTexts()[i];
  return {};
}

QString numberTypeCode(const QString& text) {
  const QString t = text.trimmed();
  if (t == kHuntMaxFree) return QStringLiteral("6");
  const qsizetype i = t.isEmpty() ? -1 : typeTexts().indexOf(t);
  // "Boss Number" gives "7"; empty or unknown text gives "F".
  return i >= 0 ? QString::number(i) : QStringLiteral("F");
}

const QStringList& numberTypeChoices() {
  // The same eight texts in another order; the stored codes come from typeTexts, not from this
  // order.
  static const QStringList t = {kPortType,
                                QStringLiteral("Call Group"),
                                QStringLiteral("Call Group All"),
                                QStringLiteral("Hunting Terminate"),
                                QStringLiteral("Hunt Circular"),
                                QStringLiteral("Hunt Group All"),
                                QStringLiteral("Hunt ACD"),
                                QStringLiteral("Boss Number")};
  return t;
}

ValueKind valueKindFor(const QString& typeText) {
  if (typeText.isEmpty()) return ValueKind::None;
  if (typeText == QLatin1String("Call Group") || typeText == QLatin1String("Call Group All")) return ValueKind::CallGroup;
  if (typeText == kPortType) return ValueKind::Port;
  // Any other non-empty text, also one not in the lists, counts as a hunt type.
  return ValueKind::Hunt;
}

QStringList portLabelChoices(const NumberSnapshot& held) {
  QStringList out;
  for (int p = 1; p < held.ports.size(); ++p)
    if (!held.ports[p].label.isEmpty()) out << held.ports[p].label;
  return out;
}

QStringList valueChoices(ValueKind kind, const NumberSnapshot& held) {
  QStringList out;
  switch (kind) {
    case ValueKind::None: break;
    case ValueKind::CallGroup:
      for (int i = 1; i <= 99; ++i) out << key2(i);
      break;
    case ValueKind::Port: out = portLabelChoices(held); break;
    case ValueKind::Hunt:
      for (int i = 1; i <= 20; ++i) out << QString::number(i);
      break;
  }
  return out;
}

NumberSnapshot readNumberSnapshot(const QString& path) {
  NumberSnapshot h;
  // The placeholder makes ports[p] the entry of port key p; every key up to 500 gets an entry,
  // labelled or not.
  h.ports << PortLabel{};
  for (int p = 1; p <= 500; ++p) {
    const QString rec = ReadKey(path, QStringLiteral("Port_Def"), key3(p)).trimmed();
    PortLabel port;
    const QString card = field(rec, 1), channel = field(rec, 2);
    // A port counts only with both card and channel set; field 16 is the number row it is bound
    // to.
    if (!rec.isEmpty() && card != QLatin1String("F") && channel != QLatin1String("F")) {
      port.type = field(rec, 3);
      port.label = card + QLatin1Char('/') + channel;
      port.number = field(rec, 16);
    }
    h.ports << port;
  }
  auto rowsOf = [&](const QString& section, int capacity) {
    // At least capacity rows are read even when "Max" is smaller, at most 1000: a "Max" of 30 for
    // Incoming_List reads 50.
    return std::clamp(ReadCount(path, section, QStringLiteral("Max"), 1000), capacity, 1000);
  };
  const QString incoming = QStringLiteral("Incoming_List");
  h.incoming << std::array<QString, 3>{};
  for (int i = 1, n = rowsOf(incoming, 50); i <= n; ++i) {
    const QString rec = ReadKey(path, incoming, key2(i)).trimmed();
    std::array<QString, 3> f;
    for (int k = 0; k < 3; ++k) f[k] = rec.isEmpty() || isNone(field(rec, k + 2)) ? QString() : field(rec, k + 2);
    h.incoming << f;
  }
  const QString did = QStringLiteral("DIDRedirect");
  h.did << QString();
  for (int i = 1, n = rowsOf(did, 400); i <= n; ++i) {
    const QString rec = ReadKey(path, did, key3(i)).trimmed();
    // Only a DID record whose field 4 is "0" holds a number-row reference, in field 5.
    h.did << (!rec.isEmpty() && field(rec, 4) == QLatin1String("0") ? field(rec, 5) : QString());
  }
  h.secretary << QString();
  for (int b = 1; b <= 20; ++b) {
    const QString f = field(ReadKey(path, QStringLiteral("BOSS"), key2(b)).trimmed(), 2);
    h.secretary << (isNone(f) ? QString() : f);
  }
  h.hunt << QString();
  for (int g = 1, n = rowsOf(QStringLiteral("HuntGroup"), 20); g <= n; ++g)
    h.hunt << ReadKey(path, QStringLiteral("HuntGroup"), key2(g)).trimmed();
  return h;
}

int numberRowCount(const QString& path) {
  return rowsInUse(path, kAssign, 500);
}

// One Assign record into a row. `rebuild` reads it as the rebuild after a Port Define save does
// (company kept whatever its value, code 6 under the rebuild's text).
void fillNumberRow(NumberRow& row, const QString& path, const QString& rec, const QList<PortLabel>& ports,
                   bool rebuild) {
  // An empty or all-"F" record leaves the row blank, though the caller has already given it its
  // origin.
  if (rec.isEmpty() || rec == QLatin1String("F|F|F|F|F")) return;
  const QString number = field(rec, 1);
  row.cell[kNumNumber] = number == QLatin1String("F") ? QString() : number;
  const QString code = field(rec, 2);
  row.cell[kNumType] = rebuild && code == QLatin1String("6") ? kHuntMaxFree : numberTypeText(code);
  const QString value = field(rec, 3);
  if (!isNone(value, true)) {
    // A port row keeps the stored key in storedPort for an unchanged save and shows the port's
    // label, which is empty when that port has none.
    if (code == QLatin1String("0")) {
      row.storedPort = value;
      row.cell[kNumValue] = label(ports, leadingNumber(value));
    } else {
      row.cell[kNumValue] = value;
    }
  }
  const QString company = field(rec, 4);
  // Setup Number drops a company whose leading number is above 4; the rebuild keeps it.
  if (!isNone(company, true) && (rebuild || leadingNumber(company) <= 4)) row.cell[kNumCompany] = company;
  const QString name = field(rec, 5);
  if (!isNone(name, true) || (!rebuild && name.isEmpty()))
    row.cell[kNumName] = ReadKey(path, kName, key3(leadingNumber(name)));
  // valueField compares against these to tell whether a port row was left as it was.
  row.shownType = row.cell[kNumType];
  row.shownValue = row.cell[kNumValue];
}

NumberTable readNumberTable(const QString& path) {
  NumberTable t;
  t.held = readNumberSnapshot(path);
  const int rows = numberRowCount(path);
  const int now = ReadCount(path, kAssign, QStringLiteral("Now"), rows);
  for (int r = 1; r <= rows; ++r) {
    NumberRow row;
    // Rows past "Now" stay blank with origin 0, so no old reference maps to them.
    if (r <= now) {
      row.origin = r;
      row.cell[kNumRowNo] = QString::number(r);
      fillNumberRow(row, path, ReadKey(path, kAssign, key3(r)).trimmed(), t.held.ports, false);
    }
    t.rows << row;
  }
  return t;
}

namespace {
QStringList repeats(QStringList items) {
  // Sorting brings equal items together; an item present three times is listed twice, e.g. 5,5,5
  // gives 5,5.
  items.sort();
  QStringList out;
  for (qsizetype i = 1; i < items.size(); ++i)
    if (!items[i].isEmpty() && items[i] == items[i - 1]) out << items[i];
  return out;
}
}  // namespace

QStringList repeatedNumbers(const QList<NumberRow>& rows) {
  QStringList items;
  for (const NumberRow& r : rows)
    if (!r.cell[kNumNumber].isEmpty()) items << r.cell[kNumNumber];
  return repeats(items);
}

QStringList repeatedPorts(const QList<NumberRow>& rows) {
  QStringList items;
  for (const NumberRow& r : rows)
    if (r.cell[kNumValue].contains(QLatin1Char('/'))) items << r.cell[kNumValue];
  return repeats(items);
}

void sortForSave(QList<NumberRow>& rows, const QList<PortLabel>& ports) {
  auto key = [&](const NumberRow& r) {
    const QString& number = r.cell[kNumNumber];
    // A blank number keys as "0" and number "0" as "10000000". Other numbers get "5" in front on a
    // port of type 2, 9 or 10, and "9" otherwise: number 21 gives "521" or "921".
    if (number.trimmed().isEmpty()) return QStringLiteral("0");
    if (number == QLatin1String("0")) return QStringLiteral("10000000");
    QChar mark = QLatin1Char('9');
    if (r.cell[kNumType] == kPortType) {
      const int k = portOfLabel(ports, r.cell[kNumValue]);
      const QString type = k ? ports[k].type : QString();
      if (type == QLatin1String("2") || type == QLatin1String("9") || type == QLatin1String("10"))
        mark = QLatin1Char('5');
    }
    return mark + number;
  };
  QList<std::pair<QString, qsizetype>> keys;
  for (qsizetype i = 0; i < rows.size(); ++i) keys << std::pair{key(rows[i]), i};
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    // The greater key by grid::compareGeneric comes first, then the greater type text; stable_sort
    // keeps the loaded order of full ties.
    if (const int c = grid::compareGeneric(a.first, b.first)) return c > 0;
    return grid::compareGeneric(rows[a.second].cell[kNumType], rows[b.second].cell[kNumType]) > 0;
  });
  QList<NumberRow> sorted;
  for (const auto& k : keys) sorted << rows[k.second];
  // The rows are numbered afresh; a row's new Assign key is its position plus one.
  for (qsizetype i = 0; i < sorted.size(); ++i) sorted[i].cell[kNumRowNo] = QString::number(i + 1);
  rows = sorted;
}

void saveNumberTable(const QString& path, NumberTable& t) {
  // Pruning depends only on origins and numbers, not on order, and leaves the pruned hunt lists in
  // t.held for the remap to write.
  pruneHuntMembers(path, t.rows, t.held.hunt, HuntCount::Plain);
  sortForSave(t.rows, t.held.ports);
  WriteKey(path, kAssign, QStringLiteral("Now"), QString::number(t.rows.size()));
  const int names = writeNumberRows(path, t.rows, t.held.ports, CompanyRule::AtMostFour);
  WriteKey(path, kName, QStringLiteral("Now"), QLatin1Char(' ') + QString::number(names));
  // Name keys past those just written are removed up to 500, so names of removed rows don't stay
  // in the file.
  for (int k = names + 1; k <= 500; ++k) DeleteKey(path, kName, key3(k));
  remapNumberReferences(path, t.rows, t.held, RemapOrder::SetupNumber);
  // Runs last because it reads the saved Assign records back from the file to set each port's
  // field 16.
  bindPortNumbers(path);
}

void rebuildNumberTable(const QString& path) {
  NumberTable t;
  t.held = readNumberSnapshot(path);
  const int rows = numberRowCount(path);
  for (int r = 1; r <= rows; ++r) {
    NumberRow row;
    // Every row up to the count gets its own origin, blank ones too, so each old key can be
    // remapped.
    row.origin = r;
    row.cell[kNumRowNo] = QString::number(r);
    fillNumberRow(row, path, ReadKey(path, kAssign, key3(r)).trimmed(), t.held.ports, true);
    // A "Port" number whose port is gone loses its number and type.
    if (row.cell[kNumType] == kPortType && row.hasNumber() && row.cell[kNumValue].isEmpty()) {
      row.cell[kNumNumber].clear();
      row.cell[kNumType].clear();
      row.storedPort.clear();
    }
    t.rows << row;
  }
  pruneHuntMembers(path, t.rows, t.held.hunt, HuntCount::Blank);
  sortForSave(t.rows, t.held.ports);
  writeNumberRows(path, t.rows, t.held.ports, CompanyRule::AsTyped);
  // The name count and surplus Name keys are left as they are in the rebuild.
  if (leadingNumber(ReadKey(path, kAssign, QStringLiteral("Now"))) != rows) WriteKey(path, kAssign, QStringLiteral("Now"), QString::number(rows));
  remapNumberReferences(path, t.rows, t.held, RemapOrder::Rebuild);
}

void bindPortNumbers(const QString& path) {
  const int rows = numberRowCount(path);
  // The placeholder makes assign[j] the record of key j.
  QStringList assign{QString()};
  // port key -> the first "Port" row naming it that has a number, else the first without one
  QHash<int, int> boundBy, boundWithout;
  for (int j = 1; j <= rows; ++j) {
    const QString rec = ReadKey(path, kAssign, key3(j)).trimmed();
    assign << rec;
    // Only code 0 (Port) rows whose value is set bind a port, the one named by the value's leading
    // number.
    if (field(rec, 2) == QLatin1String("0") && !isNone(field(rec, 3), true)) {
      QHash<int, int>& to = isNone(field(rec, 1)) ? boundWithout : boundBy;
      const int p = leadingNumber(field(rec, 3));
      if (!to.contains(p)) to.insert(p, j);
    }
  }
  // A row without a number binds a port only if no row with a number names it: rows 3 (no number)
  // and 5 (number) on port 12 bind it to key3(5).
  for (auto it = boundWithout.begin(); it != boundWithout.end(); ++it)
    if (!boundBy.contains(it.key())) boundBy.insert(it.key(), it.value());
  const QString ports = QStringLiteral("Port_Def");
  for (int p = 1; p <= 500; ++p) {
    const QString rec = ReadKey(path, ports, key3(p)).trimmed();
    if (rec.isEmpty()) continue;
    const bool present = !isNone(field(rec, 1)) && !isNone(field(rec, 2));
    const QString current = field(rec, 16);
    QString want = QStringLiteral("F");
    if (present && boundBy.contains(p)) {
      want = key3(boundBy.value(p));
    } else if (present && !isNone(current)) {
      const int j = leadingNumber(current);
      // An unbound port keeps a reference to a row in range of type 7 that has a number; any other
      // reference, and any port lacking card or channel, becomes "F".
      if (j >= 1 && j <= rows && field(assign[j], 2) == QLatin1String("7") && !isNone(field(assign[j], 1)))
        want = current;
    }
    if (want != current) {
      const QString changed = SetField(rec, 16, want);
      if (changed != rec) WriteKey(path, ports, key3(p), changed);
    }
  }
}

}  // namespace tables
