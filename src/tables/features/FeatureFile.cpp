/*
 * Reads and writes the extension feature sections of a configuration file: hunt groups, boss and
 * secretary pairs, account codes and tenant matrices. Reference fields are row keys into the
 * Assign and Port_Def sections. assignNumbers and portNumbers turn those sections into tables
 * indexed by row number, entryAt maps a stored key to its shown text, and savedKey maps edited
 * text back to a key at a save. Each write keeps going after a failed key and returns false if any
 * key failed.
 */
#include "tables/features/FeatureFile.h"

#include <algorithm>

#include "grid/GridSorter.h"
#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"

namespace tables {

namespace {

const QString kAssign = QStringLiteral("Assign");
const QString kPortDef = QStringLiteral("Port_Def");
const QString kNow = QStringLiteral("Now");
const QString kMax = QStringLiteral("Max");
constexpr int kRowLimit = 500;

// A count key as a loop bound: never below 0, never beyond the exchange's 500 rows. "Max" is the
// capacity a fetched file carries; the number and port windows keep only "Now" up to date, so a
// file may have rows up to "Now" and no "Max": "Max" never bounds below "Now".
int boundedCount(const QString& path, const QString& section, const QString& key) {
  return key == kMax ? rowsInUse(path, section, kRowLimit) : ReadCount(path, section, key, kRowLimit);
}

// The entry of `table` a stored row key names; "" for "F", 0, a negative or a too large key.
QString entryAt(const QStringList& table, const QString& key) {
  // Index 0 of every table is a placeholder, so only 1..size-1 name entries: key "007" in a table
  // of size 5 gives "".
  if (isNone(key)) return {};
  const int k = leadingNumber(key);
  return k >= 1 && k < table.size() ? table.at(k) : QString();
}

// A stored reference kept as a key: the row number in three digits, "" for none or nonsense.
QString normalKey(const QString& stored) {
  if (isNone(stored)) return {};
  const int k = leadingNumber(stored);
  // Keys are rebuilt from their value, so stored forms with the same number give the same key. A
  // value of 0 or above 500 gives "".
  return k >= 1 && k <= kRowLimit ? key3(k) : QString();
}

QString orF(const QString& s) { return s.isEmpty() ? QStringLiteral("F") : s; }

}  // namespace

QStringList assignNumbers(const QString& path, const QString& countKey) {
  const int n = boundedCount(path, kAssign, countKey);
  QStringList out(n + 1);
  for (int k = 1; k <= n; ++k) {
    const QString number = field(ReadKey(path, kAssign, key3(k)).trimmed(), 1);
    out[k] = isNone(number) ? QString() : number;
  }
  return out;
}

QStringList portNumbers(const QString& path, const QString& countKey, const QStringList& numbers,
                        bool needCard, QStringList* listed) {
  const int n = boundedCount(path, kPortDef, countKey);
  QStringList out(n + 1);
  for (int k = 1; k <= n; ++k) {
    const QString record = ReadKey(path, kPortDef, key3(k)).trimmed();
    // A missing port record is skipped before its fields are read; with needCard, so is a port
    // without a card.
    if (record.isEmpty() || (needCard && isNone(field(record, 1)))) continue;
    const QString ref = field(record, 16);
    if (isNone(ref)) continue;
    out[k] = entryAt(numbers, ref);
    // Only ports whose number resolves are offered, in port order, so a number is listed twice
    // when two ports name one Assign row.
    if (listed && !out[k].isEmpty()) listed->append(out[k]);
  }
  return out;
}

int firstIndexOf(const QStringList& table, const QString& text) {
  if (text.isEmpty()) return 0;
  for (int k = 1; k < table.size(); ++k)
    if (table.at(k) == text) return k;
  return 0;
}

QString savedKey(const Reference& loaded, const QString& cell, const QStringList& table) {
  const QString text = cell.trimmed();
  // Example: a boss loaded as key "012" and shown as "2001" keeps "012" while its cell still reads
  // "2001", even if "2001" also sits at row 5. A cell changed to "2001" becomes "005". A key that
  // named nothing loads with empty shown text and is kept while its cell stays empty.
  if (text == loaded.shown && !loaded.key.isEmpty()) return loaded.key;
  const int k = firstIndexOf(table, text);
  return k > 0 ? key3(k) : QStringLiteral("F");
}

// ---- hunt groups ----

int HuntTable::total() const {
  int n = 0;
  for (const QStringList& g : members) n += static_cast<int>(g.size());
  return n;
}

HuntTable readHuntTable(const QString& path) {
  HuntTable t;
  const int ports = boundedCount(path, kPortDef, kNow);
  QStringList cardChannel(ports + 1);
  for (int i = 1; i <= ports; ++i) {
    const QString record = ReadKey(path, kPortDef, key3(i)).trimmed();
    const QString card = field(record, 1), channel = field(record, 2);
    // Only an explicit "F" gives "0 - 0". A missing record has empty fields and gives " - ".
    const bool none = card == QLatin1String("F") || channel == QLatin1String("F");
    cardChannel[i] = none ? QStringLiteral("0 - 0") : card + QStringLiteral(" - ") + channel;
  }
  const QString nameSection = QStringLiteral("Name");
  const int names = boundedCount(path, nameSection, kNow);
  QStringList name(names + 1);
  for (int i = 1; i <= names; ++i) name[i] = ReadKey(path, nameSection, key3(i)).trimmed();

  const int rows = boundedCount(path, kAssign, kNow);
  for (int i = 1; i <= rows; ++i) {
    const QString record = ReadKey(path, kAssign, key3(i)).trimmed();
    const QString port = field(record, 3);
    // A candidate is an Assign row whose field 2 is exactly "0" and whose port field is not "F";
    // blank records drop out here too.
    if (field(record, 2) != QLatin1String("0") || port == QLatin1String("F") || record.isEmpty()) continue;
    HuntCandidate c;
    c.number = field(record, 1);
    // Field 5 indexes the Name section and field 3 indexes the port list built above; a key out of
    // range leaves the text empty.
    c.name = entryAt(name, field(record, 5));
    c.cardChannel = entryAt(cardChannel, port);
    c.key = key3(i);
    t.candidates << c;
  }
  const QString section = QStringLiteral("HuntGroup");
  for (int g = 0; g < kHuntGroups; ++g) {
    // Empty pieces ("001||002", a "|" at either end) name no member.
    for (const QString& m : memberList(ReadKey(path, section, key2(g + 1)).trimmed()))
      if (!m.isEmpty()) t.members[static_cast<size_t>(g)] << m;
  }
  t.storedTotal = ReadCount(path, section, kNow, kHuntMemberLimit);
  return t;
}

QList<HuntMember> huntMembers(const HuntTable& t, int group) {
  QList<HuntMember> out;
  if (group < 0 || group >= kHuntGroups) return out;
  for (const QString& key : t.members[static_cast<size_t>(group)]) {
    HuntMember m;
    m.key = key;
    // Members are matched by key with a linear search. A key that matches no candidate shows that
    // key as its number.
    const auto c = std::find_if(t.candidates.begin(), t.candidates.end(),
                                [&](const HuntCandidate& x) { return x.key == key; });
    if (c != t.candidates.end()) {
      m.number = c->number;
      m.name = c->name;
      m.known = true;
    } else {
      m.number = key;
      m.name = QStringLiteral("(unknown)");
    }
    out << m;
  }
  return out;
}

AddResult addHuntMember(HuntTable& t, int group, int candidate) {
  if (group < 0 || group >= kHuntGroups || candidate < 0 || candidate >= t.candidates.size())
    return AddResult::AlreadyMember;
  QStringList& list = t.members[static_cast<size_t>(group)];
  const QString& key = t.candidates.at(candidate).key;
  // The duplicate check comes first, so re-adding a member at the limit reports AlreadyMember. The
  // limit of 500 counts entries across all 20 groups together.
  if (list.contains(key)) return AddResult::AlreadyMember;
  if (t.total() >= kHuntMemberLimit) return AddResult::OverLimit;
  list << key;
  return AddResult::Added;
}

bool removeHuntMember(HuntTable& t, int group, const QString& key) {
  if (group < 0 || group >= kHuntGroups) return false;
  QStringList& list = t.members[static_cast<size_t>(group)];
  // Only the first equal entry is removed; a duplicate read from the file stays listed.
  const auto at = list.indexOf(key);
  if (at < 0) return false;
  list.removeAt(at);
  return true;
}

bool writeHuntTable(const QString& path, const HuntTable& t) {
  const QString section = QStringLiteral("HuntGroup");
  bool ok = WriteKey(path, section, kNow, QString::number(t.total()));
  for (int g = 0; g < kHuntGroups; ++g) {
    QStringList trimmed;
    for (const QString& m : t.members[static_cast<size_t>(g)]) trimmed << m.trimmed();
    // WriteKey runs before the && ok test, so every group is still written after a failure, and ok
    // stays false from then on.
    ok = WriteKey(path, section, key2(g + 1), trimmed.join(u'|')) && ok;
  }
  return ok;
}

// ---- boss and secretary ----

BossTable readBossTable(const QString& path) {
  BossTable t;
  t.assign = assignNumbers(path, kMax);
  for (int k = 1; k < t.assign.size(); ++k)
    if (!t.assign.at(k).isEmpty()) t.secretaryChoices << t.assign.at(k);
  t.ports = portNumbers(path, kMax, t.assign, true, &t.bossChoices);
  for (int k = 1; k <= kBossPairs; ++k) {
    const QString record = ReadKey(path, QStringLiteral("BOSS"), key2(k)).trimmed();
    BossPair& p = t.pairs[static_cast<size_t>(k - 1)];
    p.boss.key = normalKey(field(record, 1));
    // The boss side indexes the port table and the secretary side indexes the Assign table, so the
    // same key text can name different numbers on each side.
    p.boss.shown = entryAt(t.ports, p.boss.key);
    p.secretary.key = normalKey(field(record, 2));
    p.secretary.shown = entryAt(t.assign, p.secretary.key);
  }
  return t;
}

QString bossRecord(const BossTable& t, const BossPair& loaded, const QString& boss, const QString& secretary) {
  return savedKey(loaded.boss, boss, t.ports) + u'|' + savedKey(loaded.secretary, secretary, t.assign);
}

bool writeBossTable(const QString& path, const BossTable& t, const QList<BossRow>& rows) {
  const QString section = QStringLiteral("BOSS");
  // "Now" is always 20. Grid rows past the given list write "F|F", and rows beyond 20 are not
  // written.
  bool ok = WriteKey(path, section, kNow, QString::number(kBossPairs));
  for (int i = 0; i < kBossPairs; ++i) {
    const QString record = i < rows.size() ? bossRecord(t, rows[i].loaded, rows[i].boss, rows[i].secretary)
                                           : QStringLiteral("F|F");
    ok = WriteKey(path, section, key2(i + 1), record) && ok;
  }
  return ok;
}

// ---- account codes ----

AccountTable readAccountTable(const QString& path) {
  AccountTable t;
  const QStringList numbers = assignNumbers(path, kNow);
  t.ports = portNumbers(path, kNow, numbers, false, &t.numberChoices);
  const QString section = QStringLiteral("Account");
  for (int i = 1; i <= kAccounts; ++i) {
    AccountRow row;
    const QString record = ReadKey(path, section, key3(i)).trimmed();
    if (!record.isEmpty()) {
      for (int c : {kAccCode, kAccPassword, kAccConfig, kAccTenant, kAccTime}) {
        const QString f = field(record, c);
        // An "F" field shows as an empty cell. A missing record leaves every cell and the port
        // reference empty.
        row.cell[c] = f == QLatin1String("F") ? QString() : f;
      }
      row.port.key = normalKey(field(record, 3));
      row.port.shown = entryAt(t.ports, row.port.key);
      row.cell[kAccNumber] = row.port.shown;
    }
    t.rows << row;
  }
  return t;
}

QStringList repeatedAccounts(const QList<AccountRow>& rows) {
  QStringList codes;
  for (const AccountRow& r : rows)
    if (!r.cell[kAccCode].isEmpty()) codes << r.cell[kAccCode];
  std::sort(codes.begin(), codes.end());
  QStringList out;
  // After sorting, each equal neighbour adds a line: "12", "7", "12", "12" sort to "12", "12",
  // "12", "7" and give "12" twice. Codes compare exactly, spaces included.
  for (qsizetype i = 1; i < codes.size(); ++i)
    if (codes[i] == codes[i - 1]) out << codes[i];
  return out;
}

void sortAccounts(QList<AccountRow>& rows, bool ascending) {
  std::stable_sort(rows.begin(), rows.end(), [ascending](const AccountRow& a, const AccountRow& b) {
    const QString& x = a.cell[kAccCode];
    const QString& y = b.cell[kAccCode];
    const bool xe = x.trimmed().isEmpty(), ye = y.trimmed().isEmpty();
    // Blank codes sort last in both directions. Two blank rows compare equal, so the stable sort
    // keeps their order.
    if (xe || ye) return !xe && ye;  // rows without a code last
    int c = x.compare(y);
    if (c == 0) c = grid::compareGeneric(a.cell[kAccPassword], b.cell[kAccPassword]);
    return ascending ? c < 0 : c > 0;
  });
}

QString accountRecord(const AccountTable& t, const AccountRow& row) {
  QStringList fields;
  for (int c = kAccCode; c < kAccColumns; ++c)
    fields << (c == kAccNumber ? savedKey(row.port, row.cell[c], t.ports) : orF(row.cell[c].trimmed()));
  return fields.join(u'|');
}

bool writeAccountTable(const QString& path, const AccountTable& t, const QList<AccountRow>& rows) {
  const QString section = QStringLiteral("Account");
  bool ok = true;
  for (int i = 0; i < kAccounts; ++i) {
    const QString record = i < rows.size() ? accountRecord(t, rows[i]) : QStringLiteral("F|F|F|F|F|F");
    // A row that saves as all "F" deletes its key instead of writing it, and so does each index
    // past the rows given; rows beyond 200 are dropped.
    if (record == QLatin1String("F|F|F|F|F|F")) ok = DeleteKey(path, section, key3(i + 1)) && ok;
    else ok = WriteKey(path, section, key3(i + 1), record) && ok;
  }
  return ok;
}

// ---- tenant matrices ----

namespace {
// The first digit picks the block: "1" and "2" for plans 0 and 1 in the first half, "3" and "4" in
// the second. For example, plan 1, half 1, row 5 gives "4" followed by key2(5).
QString tenantKey(int plan, int half, int row) { return QString::number(1 + plan + 2 * half) + key2(row); }
}  // namespace

TenantMatrix readTenantMatrix(const QString& path) {
  TenantMatrix m;
  const QString section = QStringLiteral("Tenan");
  for (int plan = 0; plan < 2; ++plan)
    for (int row = 1; row <= kTenants; ++row)
      for (int half = 0; half < 2; ++half) {
        const QString value = ReadKey(path, section, tenantKey(plan, half, row));
        for (int pos = 16; pos >= 1; --pos) {
          // Characters are read from the right: in half 0 the 16th character fills column 1 and
          // the first fills column 16. Missing characters read as "0", and any beyond 16 are
          // ignored.
          const QString ch = pos <= value.size() ? value.mid(pos - 1, 1) : QString();
          m.cell[plan][row - 1][half * 16 + 16 - pos] = ch.isEmpty() ? QStringLiteral("0") : ch;
        }
      }
  return m;
}

bool writeTenantMatrix(const QString& path, const TenantMatrix& m) {
  const QString section = QStringLiteral("Tenan");
  bool ok = true;
  for (int plan = 0; plan < 2; ++plan)
    for (int row = 1; row <= kTenants; ++row)
      for (int half = 0; half < 2; ++half) {
        QString value;
        // Columns are written from the half's last down to its first, mirroring the read, so
        // reading and then writing leaves a full 16-character value unchanged.
        for (int col = half * 16 + 16; col > half * 16; --col) value += m.cell[plan][row - 1][col - 1];
        ok = WriteKey(path, section, tenantKey(plan, half, row), value) && ok;
      }
  return ok;
}

}  // namespace tables
