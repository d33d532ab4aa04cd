// The full-size configuration file of the window tests: the same seed gives the same file, every
// table is at its capacity and builds, its references hold, and a send-all to the exchange and a
// get-all back give the same keys again.

#include "TransferFixture.h"

#include "FullFixture.h"

#include "records/MiniBarRecords.h"
#include "transfer/SingleSends.h"

#include <QSet>

namespace transfertest {
namespace {

using fixture::Sections;

constexpr int kVersion = fixture::kFullFixtureVersion;

QStringList crLfFaults(const QByteArray& bytes) {
  QStringList faults;
  const QList<QByteArray> lines = bytes.split('\n');
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    if (!lines[i].endsWith('\r')) faults << QString::number(i + 1);
  if (!lines.last().isEmpty()) faults << QStringLiteral("last");
  return faults;
}

class FullFixtureTest : public TransferTest {
 protected:
  QString fixturePath(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(FullFixtureTest, SameSeedGivesTheSameFileAndAnotherSeedAnother) {
  const fixture::FullFixture a = fixture::WriteFullFixture(fixturePath("a.tov"), 7);
  const fixture::FullFixture b = fixture::WriteFullFixture(fixturePath("b.tov"), 7);
  const fixture::FullFixture c = fixture::WriteFullFixture(fixturePath("c.tov"), 8);
  ASSERT_TRUE(a.written && b.written && c.written);
  const QByteArray bytes = fileBytes(a.path);
  EXPECT_EQ(bytes, fileBytes(b.path));
  EXPECT_NE(bytes, fileBytes(c.path));
  EXPECT_EQ(a.numberOfPort, b.numberOfPort);
  EXPECT_NE(a.numberOfPort, c.numberOfPort);

  // Writing the same seed again over a file gives the same bytes (nothing of the old file stays).
  WriteKey(a.path, QStringLiteral("Stale"), QStringLiteral("01"), QStringLiteral("x"));
  ASSERT_TRUE(fixture::WriteFullFixture(a.path, 7).written);
  EXPECT_EQ(fileBytes(a.path), bytes);

  EXPECT_TRUE(IsConfigFile(a.path));
  EXPECT_TRUE(crLfFaults(bytes).isEmpty()) << crLfFaults(bytes).join(QLatin1Char(' ')).toStdString();
}

TEST_F(FullFixtureTest, EveryTableIsFullAndBuilds) {
  const fixture::FullFixture f = fixture::WriteFullFixture(fixturePath("full.tov"), 3);
  ASSERT_TRUE(f.written);
  const std::pair<const char*, int> rows[] = {
      {"Port_Def", 500},      {"Assign", 500},     {"Name", 500},        {"PortConfig", 20},   {"COR", 40},
      {"COR_Group", 15},      {"Route_Map_Digit", 200}, {"Route_List", 50}, {"Route", 200},    {"Group_Out", 32},
      {"Tenan", 128},         {"HuntGroup", 20},   {"Incoming_List", 50}, {"Account", 200},    {"E1Map", 10},
      {"E1Number", 20},       {"DIDRedirect", 400}, {"Key", 24},          {"DSS", 24},          {"DialPhone", 24},
      {"LinkTrunk", 30},      {"VMCallBack", 10},  {"BOSS", 20},         {"MiniBar", 512},     {"TblRoute", 18},
  };
  for (const auto& [section, count] : rows)
    EXPECT_EQ(fixture::RowKeys(f.path, QString::fromLatin1(section)).size(), count) << section;

  EXPECT_EQ(f.portKeys.size(), 500);
  EXPECT_EQ(f.extensionPorts.size() + f.trunkPorts.size(), 500);
  EXPECT_EQ(f.e1Ports.size(), 60);
  EXPECT_EQ(f.numberKeys.size(), 500);
  EXPECT_EQ(f.numberOfPort.size(), 440);
  EXPECT_EQ(QSet<QString>(f.digitsOf.begin(), f.digitsOf.end()).size(), 500);  // no number twice
  // Every card kind of the port table is there.
  QSet<QString> types;
  for (const QString& key : f.portKeys) types << ReadKey(f.path, QStringLiteral("Port_Def"), key).section(QLatin1Char('|'), 2, 2);
  EXPECT_EQ(types.size(), 14);

  // The hunt groups, outgoing groups, class pool and key groups fill their records: each table
  // builds, and the groups use every slot.
  QList<int> codes = sentTables(kVersion);
  codes << 37 << 44;
  for (int code : codes) EXPECT_FALSE(built(f.path, code, kVersion).isEmpty()) << code;
  for (int code : {11, 15}) {
    const QByteArray slots = built(f.path, code, kVersion);
    EXPECT_FALSE(slots.right(2) == QByteArray(2, '\xFF')) << "table " << code << " has an empty slot";
  }
  for (int item = 1; item <= records::kMiniBarItems; ++item)
    ASSERT_TRUE(records::Build_MiniBarBlock(records::KeyReader(f.path), item).ok()) << item;
}

TEST_F(FullFixtureTest, ReferencesLeadToRowsThatExist) {
  for (quint32 seed : {1u, 2u, 3u}) {
    const fixture::FullFixture f = fixture::WriteFullFixture(fixturePath("full.tov"), seed);
    ASSERT_TRUE(f.written);
    EXPECT_EQ(fixture::BrokenReferences(f.path), QStringList()) << seed;
    for (auto it = f.numberOfPort.begin(); it != f.numberOfPort.end(); ++it)
      EXPECT_EQ(ReadKey(f.path, QStringLiteral("Port_Def"), it.key()).section(QLatin1Char('|'), 15, 15), it.value());
    // PABX Mode sends busy DID calls to the number of the first extension port, by its port.
    EXPECT_EQ(ReadKey(f.path, QStringLiteral("SystemConfig"), QStringLiteral("Pbx")).section(QLatin1Char('|'), 16, 16),
              f.extensionPorts.front());
  }

  // The check itself finds a reference of each kind that leads nowhere.
  struct Break {
    const char* section;
    const char* key;
    int field;
    const char* value;
    const char* expected;
  };
  const Break breaks[] = {
      {"Port_Def", "001", 16, "F", "does not name this number"},  // its number stays bound to it
      {"HuntGroup", "03", 2, "777", "HuntGroup 03: Assign 777 is missing"},
      {"Route", "010", 1, "40", "Route 010 field 1: Group_Out 40 is missing"},
      {"DIDRedirect", "100", 1, "12", "DIDRedirect 100 field 1: E1Map 12 is missing"},
      {"BOSS", "05", 1, "600", "BOSS 05 field 1: Port_Def 600 is missing"},
      {"PortConfig", "04", 1, "16", "PortConfig 04 field 1: COR_Group 16 is missing"},
      {"Key", "02", 1, "GO33", "Key 02 field 1: Group_Out 33 is missing"},
      {"SystemConfig", "Pbx", 17, "600", "SystemConfig Pbx field 17: Port_Def 600 is missing"},
      {"SystemConfig", "Pbx", 17, "", "SystemConfig Pbx field 17: no number is bound to port "},  // a trunk port
  };
  for (const Break& b : breaks) {
    const fixture::FullFixture f = fixture::WriteFullFixture(fixturePath("broken.tov"), 1);
    QString value = QString::fromLatin1(b.value);
    QString expected = QString::fromLatin1(b.expected);
    if (value.isEmpty()) {  // a port that has no number
      for (const QString& port : f.trunkPorts)
        if (!f.numberOfPort.contains(port)) value = port;
      expected += value;
    }
    const QString section = QString::fromLatin1(b.section), key = QString::fromLatin1(b.key);
    QStringList fields = ReadKey(f.path, section, key).split(QLatin1Char('|'));
    fields[b.field - 1] = value;
    WriteKey(f.path, section, key, fields.join(QLatin1Char('|')));
    const QStringList problems = fixture::BrokenReferences(f.path);
    ASSERT_FALSE(problems.isEmpty()) << b.section;
    EXPECT_TRUE(problems.join(QLatin1Char('\n')).contains(expected))
        << problems.join(QLatin1Char('\n')).toStdString();
  }
}

// Keys of `s` that the get-all does not give back by design: the connection settings it writes
// itself, the tables it never fetches (mini-bar items, the new network address) and the boss
// window's own count of pairs.
Sections carried(Sections s) {
  s.remove(QStringLiteral("Chk_Tovrin"));
  s.remove(QStringLiteral("MiniBar"));
  s.remove(QStringLiteral("IP"));
  s[QStringLiteral("BOSS")].remove(QStringLiteral("Now"));
  return s;
}

QStringList differences(const Sections& before, const Sections& after) {
  QStringList out;
  QStringList names = before.keys() + after.keys();
  names.removeDuplicates();
  for (const QString& s : names) {
    const QMap<QString, QString> a = before.value(s), b = after.value(s);
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    for (const QString& k : keys)
      if (a.value(k, QStringLiteral("<none>")) != b.value(k, QStringLiteral("<none>")))
        out << QStringLiteral("[%1] %2: %3 -> %4").arg(s, k, a.value(k, QStringLiteral("<none>")), b.value(k, QStringLiteral("<none>")));
  }
  return out;
}

class FullFixtureRoundTrip : public FullFixtureTest, public ::testing::WithParamInterface<int> {};

TEST_P(FullFixtureRoundTrip, SendAllThenGetAllGivesTheSameKeys) {
  const fixture::FullFixture f = fixture::WriteFullFixture(configPath, GetParam());
  ASSERT_TRUE(f.written);
  const Sections before = fixture::ReadSections(configPath);
  open(Lan, kVersion);

  transfer::SendData_All(host, kVersion);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << host.log.toStdString();
  // The PBX link table and the mini-bar items go by their own commands.
  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));
  ASSERT_TRUE(transfer::Send_TblRoute(host, kVersion));
  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeMiniBar, 15, 15));
  ASSERT_TRUE(transfer::Send_MiniBar(host));
  QList<int> codes = sentTables(kVersion);
  codes << 37;
  for (int code : codes) EXPECT_EQ(sim.exchange().table(code), built(configPath, code, kVersion)) << "table " << code;

  // The items as the exchange reports them.
  const QString items = dir.filePath(QStringLiteral("items.tov"));
  {
    platform::ProfileBatch batch;
    records::KeyWriter out(items);
    for (int item = 1; item <= records::kMiniBarItems; ++item)
      records::Get_MiniBarBlock(sim.exchange().miniBar(item - 1), item, out);
  }
  EXPECT_EQ(fixture::ReadSections(items).value(QStringLiteral("MiniBar")), before.value(QStringLiteral("MiniBar")));

  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));
  dialogs.boxes.clear();
  dialogs.answers.push_back(platform::vbYes);
  getAll(kVersion);
  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QLatin1Char('|')).toStdString();

  const Sections after = fixture::ReadSections(configPath);
  const QStringList diff = differences(carried(before), carried(after));
  EXPECT_TRUE(diff.isEmpty()) << diff.size() << " differences:\n" << diff.mid(0, 40).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(IsConfigFile(configPath));
  EXPECT_EQ(fixture::BrokenReferences(configPath), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Seeds, FullFixtureRoundTrip, ::testing::Values(1, 7, 11),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace transfertest
