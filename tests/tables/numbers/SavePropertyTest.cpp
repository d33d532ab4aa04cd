// Saves of the port and number tables on full-size configurations with random edits: after a
// reload every reference follows its row, nothing is lost, and a second save changes nothing.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QSet>

#include <random>

#include "../common/FileView.h"
#include "FullFixture.h"
#include "PortNumberFixture.h"
#include "tables/numbers/NumberRepair.h"
#include "tables/numbers/NumberTable.h"
#include "tables/numbers/PortTable.h"

using namespace tables;
using namespace tables::test;

namespace {

// References held by other tables before a save, read by `capture`, so the checks after the save
// can trace each one.
struct Refs {
  QHash<QString, QString> numberTag;  // number row key -> name text
  QStringList groupOut, e1, bossPort, accountPort, hunt, secretary, did, incoming;
  QStringList groupOutNumbers;        // the numbers of hunt-kind rows (bind no port)
};

// Reads fixed key ranges: 32 Group_Out, 10 E1Map, 20 BOSS (port in field 1, secretary in field 2),
// 200 Account (port in field 3), 20 HuntGroup, 400 DIDRedirect and 50 Incoming_List entries.
Refs capture(const QString& path) {
  Refs r;
  r.numberTag = numberTags(path);
  for (int g = 1; g <= 32; ++g) r.groupOut << rd(path, "Group_Out", key2(g));
  for (int e = 1; e <= 10; ++e) r.e1 << rd(path, "E1Map", key2(e));
  for (int b = 1; b <= 20; ++b) {
    r.bossPort << field(rd(path, "BOSS", key2(b)), 1);
    r.secretary << field(rd(path, "BOSS", key2(b)), 2);
  }
  for (int a = 1; a <= 200; ++a) r.accountPort << field(rd(path, "Account", key3(a)), 3);
  for (int g = 1; g <= 20; ++g) r.hunt << rd(path, "HuntGroup", key2(g));
  for (int d = 1; d <= 400; ++d) r.did << rd(path, "DIDRedirect", key3(d));
  for (int i = 1; i <= 50; ++i) r.incoming << rd(path, "Incoming_List", key2(i));
  for (int j = 1; j <= 500; ++j) {
    const QString rec = rd(path, "Assign", key3(j));
    // Rows whose kind code in field 2 lies between 1 and 6 are recorded as group numbers; an "F"
    // kind is excluded explicitly.
    const int code = leadingNumber(field(rec, 2));
    if (!rec.isEmpty() && code >= 1 && code <= 6 && field(rec, 2) != QLatin1String("F")) r.groupOutNumbers << field(rec, 1);
  }
  return r;
}

// Where a number-row reference should stand after the save: the row carrying its name, or "F"
// when that row lost its number. Kinds and references to no row stay.
QString followNumber(const Refs& before, const QHash<QString, QString>& keyOfTag, const QString& ref) {
  // A reference that was not a captured number-row key is returned unchanged. Otherwise it goes
  // through the row's unique name: if the row named "N12" was at key "012" and now sits at "007",
  // "012" becomes "007". If that name no longer has a number, the reference becomes "F".
  if (!before.numberTag.contains(ref)) return ref;
  return keyOfTag.value(before.numberTag.value(ref), QStringLiteral("F"));
}

// The number-row references of every table, as they must read after the save.
void checkNumberReferences(const QString& path, const Refs& before) {
  const QHash<QString, QString> keyOfTag = invert(numberTags(path));
  // Fields 2 to 4 of each incoming list are number-row references.
  for (int i = 1; i <= 50; ++i)
    for (int f = 2; f <= 4; ++f)
      EXPECT_EQ(field(rd(path, "Incoming_List", key2(i)), f), followNumber(before, keyOfTag, field(before.incoming[i - 1], f)))
          << "incoming list " << i << " field " << f;
  for (int d = 1; d <= 400; ++d) {
    const QString was = before.did[d - 1];
    const QString now = rd(path, "DIDRedirect", key3(d));
    // A DIDRedirect record's field 5 is checked as a number reference only when field 4 is "0".
    // Any other record must come back unchanged.
    if (field(was, 4) == QLatin1String("0"))
      EXPECT_EQ(field(now, 5), followNumber(before, keyOfTag, field(was, 5))) << "DID " << d;
    else
      EXPECT_EQ(now, was) << "DID " << d;
  }
  for (int b = 1; b <= 20; ++b)
    if (!before.secretary[b - 1].isEmpty())
      EXPECT_EQ(field(rd(path, "BOSS", key2(b)), 2), followNumber(before, keyOfTag, before.secretary[b - 1])) << "boss " << b;
  int members = 0, dropped = 0;
  // Members whose row lost its number leave the group; the rest keep their order. HuntGroup "Now"
  // must equal the total of members that remain.
  for (int g = 1; g <= 20; ++g) {
    QStringList want;
    for (const QString& m : memberList(before.hunt[g - 1])) {
      const QString to = followNumber(before, keyOfTag, m);
      if (to == QLatin1String("F")) ++dropped;
      else want << to;
    }
    members += static_cast<int>(want.size());
    EXPECT_EQ(rd(path, "HuntGroup", key2(g)), want.join(QLatin1Char('|'))) << "hunt group " << g;
  }
  EXPECT_EQ(ReadCount(path, QStringLiteral("HuntGroup"), QStringLiteral("Now"), kFileIntBound), members);
}

// Names follow their rows, numbered from "001" in row order.
void checkNames(const QString& path) {
  // Name keys in field 5 must run 001, 002, ... in number-row order, and each must have a Name
  // record.
  int k = 0;
  for (int j = 1; j <= 500; ++j) {
    const QString name = field(rd(path, "Assign", key3(j)), 5);
    if (name.isEmpty() || name == QLatin1String("F")) continue;
    EXPECT_EQ(name, key3(++k)) << "number row " << j;
    EXPECT_FALSE(rd(path, "Name", name).isEmpty());
  }
}

// Every port names its number row, and every "Port" number row's port names it back.
void checkPortNumbers(const QString& path) {
  // Each port that names a number row must name an existing row that is either kind "0" bound back
  // to this port, or kind "7". Each kind "0" row with a number must name a port that has a card
  // and whose field 16 names the row back.
  for (int p = 1; p <= 500; ++p) {
    const QString rec = rd(path, "Port_Def", key3(p));
    const QString f16 = field(rec, 16);
    if (rec.isEmpty() || f16 == QLatin1String("F")) continue;
    const QString num = rd(path, "Assign", f16);
    ASSERT_FALSE(num.isEmpty()) << "port " << p << " names number row " << f16.toStdString();
    EXPECT_TRUE((field(num, 2) == QLatin1String("0") && field(num, 3) == key3(p)) || field(num, 2) == QLatin1String("7"))
        << "port " << p << ": " << num.toStdString();
  }
  for (int j = 1; j <= 500; ++j) {
    const QString rec = rd(path, "Assign", key3(j));
    if (field(rec, 2) != QLatin1String("0") || field(rec, 1) == QLatin1String("F")) continue;
    const QString port = rd(path, "Port_Def", field(rec, 3));
    ASSERT_FALSE(port.isEmpty()) << "number row " << j << " names no port";
    EXPECT_NE(field(port, 1), QLatin1String("F"));
    EXPECT_EQ(field(port, 16), key3(j)) << "number row " << j;
  }
}

// The number rows stand in the order they are written in.
void checkNumberOrder(const QString& path) {
  NumberTable t = readNumberTable(path);
  QList<NumberRow> rows;
  for (const NumberRow& r : t.rows)
    if (r.hasNumber()) rows << r;
  QList<NumberRow> sorted = rows;
  // Sorting a copy of the rows that have numbers with the save's own order must move none of them,
  // so the save wrote them in that order.
  sortForSave(sorted, t.held.ports);
  for (qsizetype i = 0; i < rows.size(); ++i) EXPECT_EQ(sorted[i].origin, rows[i].origin) << "row " << i;
}

// Seeds from 100 on are the shared full-size fixture, the others this folder's own. The shared
// one gets a unique password on every port and a unique name on every number row, so each row
// can be found after the save. Returns the number rows in use.
int makeFixture(const QString& path, unsigned param) {
  // Parameters below 100 build this folder's fixture. From 100 on, the shared full-size fixture is
  // built from seed param - 100, then tagged inside one batch whose commit is checked.
  if (param < 100) return PortNumberFixture(path, param).numbers;
  const fixture::FullFixture f = fixture::WriteFullFixture(path, param - 100);
  EXPECT_TRUE(f.written);
  platform::ProfileBatch batch;
  for (int j = 1; j <= 500; ++j) {
    const QString rec = rd(path, "Assign", key3(j));
    // The Name key is taken from the number row's field 5, so each row's tag is written under the
    // name it already points to.
    if (!isNone(field(rec, 5))) WriteKey(path, QStringLiteral("Name"), key3(leadingNumber(field(rec, 5))), QStringLiteral("N%1").arg(j));
  }
  for (int p = 1; p <= 500; ++p)
    if (const QString rec = rd(path, "Port_Def", key3(p)); !rec.isEmpty())
      WriteKey(path, QStringLiteral("Port_Def"), key3(p), SetField(rec, 17, portTag(p)));
  EXPECT_TRUE(batch.commit());
  return static_cast<int>(f.numberKeys.size());
}

// Random edits from a seeded generator, so each test parameter replays the same edits.
class Edits {
 public:
  explicit Edits(unsigned seed) : rng_(seed) {}
  // Both bounds are inclusive.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Up to 1000 random tries for a present row; if none is found, row 0 is returned.
  int presentRow(const QList<PortRow>& rows) {
    for (int tries = 0; tries < 1000; ++tries) {
      const int r = pick(0, static_cast<int>(rows.size()) - 1);
      if (rows[r].present()) return r;
    }
    return 0;
  }

  void portEdit(QList<PortRow>& rows, const Refs& before) {
    switch (pick(0, 6)) {
      case 0: {  // a card inserted or replaced
        const QStringList types = cardTypeChoices();
        // A card number from 1 to 40 may be new or may replace a card; replacements are accepted.
        // A refused insert leaves the rows as they were.
        insertCard(rows, QString::number(pick(1, 40)), types[pick(0, static_cast<int>(types.size()) - 1)], [] { return true; });
        break;
      }
      case 1: {  // a whole card cleared
        const QString card = rows[presentRow(rows)].cell[kPortCard];
        for (PortRow& r : rows)
          if (r.cell[kPortCard] == card) r.cell[kPortCard].clear(), r.cell[kPortChannel].clear(), r.cell[kPortType].clear();
        break;
      }
      // Only the card is cleared here, so channel and type remain and the row is not counted as
      // wholly cleared.
      case 2: rows[presentRow(rows)].cell[kPortCard].clear(); break;
      // Swapping two rows gives a port another key; both indices may be the same.
      case 3: std::swap(rows[pick(0, static_cast<int>(rows.size()) - 1)], rows[pick(0, static_cast<int>(rows.size()) - 1)]); break;
      case 4: {  // a number retyped
        QString& n = rows[presentRow(rows)].cell[kPortNumber];
        switch (pick(0, 3)) {
          case 0: n.clear(); break;
          case 1: n = QString::number(600000 + pick(0, 99999)); break;
          // Copies another present row's number, which can create a duplicate.
          case 2: n = rows[presentRow(rows)].cell[kPortNumber]; break;
          default:
            // Gives the port the number of a group row; the binding check below skips such
            // numbers.
            if (!before.groupOutNumbers.isEmpty()) n = before.groupOutNumbers[pick(0, static_cast<int>(before.groupOutNumbers.size()) - 1)];
        }
        break;
      }
      case 5: {
        const QStringList types = portTypeChoices();
        rows[presentRow(rows)].cell[kPortType] = types[pick(0, static_cast<int>(types.size()) - 1)];
        break;
      }
      default: {  // a row's port settings changed
        PortRow& r = rows[presentRow(rows)];
        r.cell[kPortConfig] = QString::number(pick(1, 25));
        r.cell[kPortTenant] = QString::number(pick(1, 40));
      }
    }
  }

 private:
  std::mt19937 rng_;
};

// Each save runs inside its own ProfileBatch, and the commit must succeed.
void save(const QString& path, PortTable& t) {
  platform::ProfileBatch batch;
  savePortTable(path, t);
  ASSERT_TRUE(batch.commit());
}

void save(const QString& path, NumberTable& t) {
  platform::ProfileBatch batch;
  saveNumberTable(path, t);
  ASSERT_TRUE(batch.commit());
}

class PortSaveProperty : public ::testing::TestWithParam<unsigned> {
 protected:
  QTemporaryDir dir;
  // Each test gets a fresh temporary folder and writes its fixture there as full.tov.
  QString path = dir.filePath(QStringLiteral("full.tov"));
};

TEST_P(PortSaveProperty, EveryReferenceFollowsItsPort) {
  makeFixture(path, GetParam());
  ASSERT_EQ(refusedTables(path), QString());
  if (GetParam() >= 100) ASSERT_EQ(brokenByKey(path), QStringList());
  const Refs before = capture(path);
  PortTable t = readPortTable(path);
  ASSERT_EQ(t.rows.size(), 500);
  // Keys of the ports that were bound to a number row when the table was read.
  QSet<int> ownEntry;  // ports bound to a number row when read
  for (const QString& b : t.held.assignBound)
    if (leadingNumber(b) > 0) ownEntry.insert(leadingNumber(b));
  // Counts empty held numbers; the binding check below is skipped when there is at most one.
  const bool anyFree = t.held.assignNumber.count(QString()) > 1;
  Edits edits(GetParam());
  // Between 1 and 12 edits.
  for (int i = 0, n = edits.pick(1, 12); i < n; ++i) edits.portEdit(t.rows, before);
  // A copy of the rows as edited, kept for the lost-port check; t.rows is compared with the saved
  // keys afterwards.
  const QList<PortRow> edited = t.rows;
  save(path, t);
  // The cache is dropped so the reads that follow see the file as written.
  platform::ProfileFile::dropCache();

  // No lost port: the passwords of every row not wholly cleared, and only those keys.
  QStringList want, got;
  // Field 17 holds each port's unique tag, so the multiset of tags on disk must equal that of
  // every row not wholly cleared. "F" is read as empty on both sides.
  for (const PortRow& r : edited)
    if (!(r.cell[kPortCard].isEmpty() && r.cell[kPortChannel].isEmpty() && r.cell[kPortType].isEmpty()))
      want << r.cell[kPortPassword];
  for (int p = 1; p <= 500; ++p) {
    const QString rec = rd(path, "Port_Def", key3(p));
    const PortRow& saved = t.rows[p - 1];
    EXPECT_EQ(rec.isEmpty(), saved.cell[kPortCard].isEmpty() && saved.cell[kPortChannel].isEmpty() &&
                                 saved.cell[kPortType].isEmpty()) << "port " << p;
    if (rec.isEmpty()) continue;
    got << (field(rec, 17) == QLatin1String("F") ? QString() : field(rec, 17));
  }
  want.sort(), got.sort();
  EXPECT_EQ(got, want);

  // Port references: each old key through the rows as saved.
  auto follow = [&](const QString& ref, bool groupOut) -> QString {
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
      // "009" and "9" name one port; a reference whose port kept its key keeps its text.
      bool digits = false;
      if (t.rows[r].origin <= 0 || ref.toInt(&digits) != t.rows[r].origin || !digits) continue;
      const PortRow& row = t.rows[r];
      const QString to = ref.toInt() == r + 1 ? ref : key3(r + 1);
      if (groupOut) return !row.cell[kPortCard].isEmpty() && isTrunkTypeText(row.cell[kPortType]) ? to : QString();
      return row.present() ? to : QStringLiteral("F");
    }
    return ref;
  };
  for (int g = 1; g <= 32; ++g) {
    QStringList m;
    for (const QString& k : memberList(before.groupOut[g - 1]))
      if (const QString to = follow(k, true); !to.isEmpty()) m << to;
    EXPECT_EQ(rd(path, "Group_Out", key2(g)), m.join(QLatin1Char('|'))) << "group " << g;
    // Each surviving group member's saved type code must decode to a trunk type.
    for (const QString& k : m) EXPECT_TRUE(isTrunkTypeText(portTypeText(field(rd(path, "Port_Def", k), 3), QString())));
  }
  for (int e = 1; e <= 10; ++e) {
    const QString was = before.e1[e - 1];
    const QString now = rd(path, "E1Map", key2(e));
    // E1 entries that were empty are skipped; fields 1 and 2 are port references.
    if (was.isEmpty()) continue;
    EXPECT_EQ(field(now, 1), follow(field(was, 1), false)) << "E1 " << e;
    EXPECT_EQ(field(now, 2), follow(field(was, 2), false)) << "E1 " << e;
  }
  for (int b = 1; b <= 20; ++b)
    if (!before.bossPort[b - 1].isEmpty())
      EXPECT_EQ(field(rd(path, "BOSS", key2(b)), 1), follow(before.bossPort[b - 1], false)) << "boss " << b;
  for (int a = 1; a <= 200; ++a)
    if (!before.accountPort[a - 1].isEmpty())
      EXPECT_EQ(field(rd(path, "Account", key3(a)), 3), follow(before.accountPort[a - 1], false)) << "account " << a;

  // Numbers typed for ports are bound to them (unless a group has the number).
  for (qsizetype r = 0; r < t.rows.size(); ++r) {
    const PortRow& row = t.rows[r];
    const QString num = row.cell[kPortNumber].trimmed();
    if (!row.present() || num.isEmpty() || before.groupOutNumbers.contains(num)) continue;
    // A port with no number row of its own gets a binding only if the read table had a free row to
    // give.
    if (!ownEntry.contains(row.origin) && !anyFree) continue;  // a full table has no row to give
    const QString f16 = field(rd(path, "Port_Def", key3(r + 1)), 16);
    EXPECT_EQ(field(rd(path, "Assign", f16), 1), num) << "port " << r + 1;
  }

  checkPortNumbers(path);
  checkNumberReferences(path, before);
  checkNames(path);
  checkNumberOrder(path);
  EXPECT_GE(ReadCount(path, QStringLiteral("Group_Out"), QStringLiteral("Now"), kFileIntBound), 0);
  EXPECT_EQ(refusedTables(path), QString());
  if (GetParam() >= 100) EXPECT_EQ(brokenByKey(path), QStringList());

  // Reading the saved file back and saving again must reproduce the same bytes.
  expectSecondSaveKeepsBytes(path, readPortTable, [&](PortTable& again) { save(path, again); });
}

// Seeds 1 to 12 use this folder's fixture; 101 to 106 use the shared fixture built from seeds 1 to
// 6.
INSTANTIATE_TEST_SUITE_P(Seeds, PortSaveProperty, ::testing::Range(1u, 13u), [](const auto& info) { return "Seed" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(FullFixture, PortSaveProperty, ::testing::Range(101u, 107u), [](const auto& info) { return "Seed" + std::to_string(info.param); });

// Reuses the temporary folder and path of the port suite.
class NumberSaveProperty : public PortSaveProperty {};

TEST_P(NumberSaveProperty, EveryReferenceFollowsItsNumberRow) {
  const int numbers = makeFixture(path, GetParam());
  // First bring the file to the number order, so the edits below are all that moves.
  PortTable ports = readPortTable(path);
  save(path, ports);
  platform::ProfileFile::dropCache();
  const Refs before = capture(path);

  NumberTable t = readNumberTable(path);
  // Multiplying the parameter gives a generator stream separate from the port suite's.
  Edits edits(GetParam() * 7919);
  QStringList lostNames;
  for (int i = 0, n = edits.pick(1, 15); i < n; ++i) {
    // Only rows below the fixture's count of number rows in use are edited or swapped.
    const int r = edits.pick(0, numbers - 1);
    NumberRow& row = t.rows[r];
    switch (edits.pick(0, 4)) {
      case 0: row.cell[kNumNumber] = QString::number(edits.pick(100, 999999)); break;
      case 1:  // the number cleared: the row's references go
        row.cell[kNumNumber].clear();
        break;
      case 2: {  // a type changed as the Type editor does it
        const QStringList types = numberTypeChoices();
        // Clears the value when leaving "Port", as the window's Type editor does. The type is then
        // drawn from index 1 up, so the first choice is never set.
        if (row.cell[kNumType] == QLatin1String("Port")) row.cell[kNumValue].clear();
        row.cell[kNumType] = types[edits.pick(1, static_cast<int>(types.size()) - 1)];
        break;
      }
      case 3: std::swap(t.rows[r], t.rows[edits.pick(0, numbers - 1)]); break;
      default: row.cell[kNumCompany] = QString::number(edits.pick(1, 7));
    }
  }
  // Every non-empty name cell, gathered before the save, must be found again afterwards.
  QStringList wantNames;
  for (const NumberRow& r : t.rows)
    if (!r.cell[kNumName].isEmpty()) wantNames << r.cell[kNumName];
  save(path, t);
  platform::ProfileFile::dropCache();

  // A reference follows the row it named: its new key while the row has a number, else "F".
  QHash<QString, QString> keyOf;  // old key -> expected
  // Old key to expected reference: the row's new key if it still has a number, otherwise "F".
  // References not in this map are left unchanged.
  for (qsizetype r = 0; r < t.rows.size(); ++r)
    if (t.rows[r].origin > 0) keyOf.insert(key3(t.rows[r].origin), t.rows[r].hasNumber() ? key3(r + 1) : QStringLiteral("F"));
  auto follow = [&](const QString& ref) { return keyOf.value(ref, ref); };
  for (int i = 1; i <= 50; ++i)
    for (int f = 2; f <= 4; ++f)
      EXPECT_EQ(field(rd(path, "Incoming_List", key2(i)), f), follow(field(before.incoming[i - 1], f)));
  for (int b = 1; b <= 20; ++b)
    if (!before.secretary[b - 1].isEmpty()) EXPECT_EQ(field(rd(path, "BOSS", key2(b)), 2), follow(before.secretary[b - 1]));
  for (int d = 1; d <= 400; ++d)
    if (field(before.did[d - 1], 4) == QLatin1String("0"))
      EXPECT_EQ(field(rd(path, "DIDRedirect", key3(d)), 5), follow(field(before.did[d - 1], 5)));
  int members = 0;
  for (int g = 1; g <= 20; ++g) {
    QStringList want;
    for (const QString& m : memberList(before.hunt[g - 1]))
      if (follow(m) != QLatin1String("F")) want << follow(m);
    members += static_cast<int>(want.size());
    EXPECT_EQ(rd(path, "HuntGroup", key2(g)), want.join(QLatin1Char('|'))) << "hunt group " << g;
  }
  EXPECT_EQ(rd(path, "HuntGroup", QStringLiteral("Now")), QString::number(members));

  // Nothing lost: every name, each under its row; the counts written.
  QStringList gotNames;
  // Names are read only under keys 1 to wantNames.size(). Name "Now" must equal that count, and
  // the key after the last must be empty.
  for (int k = 1; k <= 500; ++k)
    if (const QString n = rd(path, "Name", key3(k)); !n.isEmpty() && k <= wantNames.size()) gotNames << n;
  wantNames.sort(), gotNames.sort();
  EXPECT_EQ(gotNames, wantNames);
  EXPECT_EQ(ReadKey(path, QStringLiteral("Name"), QStringLiteral("Now")), QString::number(wantNames.size()));
  EXPECT_TRUE(rd(path, "Name", key3(static_cast<int>(wantNames.size()) + 1)).isEmpty());
  // Each row with a number must sit at key r + 1 holding its trimmed number.
  for (qsizetype r = 0; r < t.rows.size(); ++r)
    if (t.rows[r].hasNumber()) EXPECT_EQ(field(rd(path, "Assign", key3(r + 1)), 1), t.rows[r].cell[kNumNumber].trimmed());
  checkNames(path);
  checkPortNumbers(path);
  checkNumberOrder(path);
  EXPECT_EQ(refusedTables(path), QString());
  if (GetParam() >= 100) EXPECT_EQ(brokenByKey(path), QStringList());

  // A second save after reloading must leave the file byte for byte the same.
  expectSecondSaveKeepsBytes(path, readNumberTable, [&](NumberTable& again) { save(path, again); });
}

INSTANTIATE_TEST_SUITE_P(Seeds, NumberSaveProperty, ::testing::Range(1u, 13u), [](const auto& info) { return "Seed" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(FullFixture, NumberSaveProperty, ::testing::Range(101u, 107u), [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
