// A technician's whole job through the program: a new file from the system file, every table
// window of the job filled in, the file sent to the exchange with the verified send, fetched
// back into another new file, that file opened and every window checked; then a card moved in
// Port Define, the file sent again, and what the exchange received checked to point at the
// moved ports. The job runs on each of the five connection types.
#include "Journey.h"

#include "FullFixture.h"
#include "link/LinkGlobals.h"
#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/RecordCodec.h"
#include "records/TableList.h"
#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"
#include "transfer/GetAllPlan.h"
#include "transfer/TableSteps.h"

#include <QElapsedTimer>
#include <QFile>

namespace journey {
namespace {

constexpr int kVersion = 110;  // the simulator's configuration version

// The tables a send-all carries at `version`, in their order.
QList<int> sentTables(int version) {
  QList<int> codes;
  for (const transfer::TableStep& s : transfer::tableSteps())
    if (version >= s.fromVersion) codes << s.code;
  return codes;
}

QByteArray built(const QString& path, int code) {
  const records::Built b = records::FindCodec(code)->build(records::KeyReader(path), kVersion);
  EXPECT_TRUE(b.ok()) << code << ": " << b.error.toStdString();
  return b.bytes;
}

// The key of the Port_Def row of `path` on card/channel `label`; "" when none.
QString portRow(const QString& path, const QString& label) {
  const QString card = label.section(QLatin1Char('/'), 0, 0), channel = label.section(QLatin1Char('/'), 1, 1);
  for (int p = 1; p <= 500; ++p) {
    const QString rec = ReadKey(path, QStringLiteral("Port_Def"), tables::key3(p));
    if (tables::field(rec, 1) == card && tables::field(rec, 2) == channel) return tables::key3(p);
  }
  return {};
}

class JourneyTest : public Journey {
 protected:
  // The job's window steps in the order a technician fills them (a window offers what the
  // windows before it made: the route list offers the outgoing groups, the route map the route
  // lists). Port Define and Setup Number come first and fill the Job the others read.
  struct Step {
    const char* name;
    void (Journey::*enter)(const Job&);
    void (Journey::*check)(const Job&);
    // False for what a Load does not bring back (the mini-bar items): checked on the saved
    // file only.
    bool fetched = true;
    // The version from which a Load brings the step's table back.
    int fromVersion = 100;
  };
  static std::vector<Step> steps() {
    return {
        {"hunt group", &JourneyTest::enterHuntGroup, &JourneyTest::checkHuntGroup},
        {"outgoing group", &JourneyTest::enterOutgoingGroup, &JourneyTest::checkOutgoingGroup},
        {"route list", &JourneyTest::enterRouteList, &JourneyTest::checkRouteList},
        {"route map", &JourneyTest::enterRouteMap, &JourneyTest::checkRouteMap},
        {"incoming list", &JourneyTest::enterIncomingList, &JourneyTest::checkIncomingList},
        {"DID row", &JourneyTest::enterDid, &JourneyTest::checkDid},
        {"boss pair", &JourneyTest::enterBoss, &JourneyTest::checkBoss, true, 108},
        {"account", &JourneyTest::enterAccount, &JourneyTest::checkAccount, true, 101},
        {"tenant matrix", &JourneyTest::enterTenant, &JourneyTest::checkTenant},
        {"system configuration", &JourneyTest::enterSystemConfig, &JourneyTest::checkSystemConfig},
        {"billing mode", &JourneyTest::enterBillingMode, &JourneyTest::checkBillingMode},
        {"mini-bar items", &JourneyTest::enterMiniBar, &JourneyTest::checkMiniBar, false},
        {"key programme", &JourneyTest::enterKeyProgramme, &JourneyTest::checkKeyProgramme, true, 107},
    };
  }

  void enterAll(Job& job) {
    {
      SCOPED_TRACE("ports");
      enterPorts(job);
    }
    if (HasFatalFailure()) return;
    {
      SCOPED_TRACE("numbers");
      enterNumbers(job);
    }
    for (const Step& s : steps()) {
      if (HasFatalFailure()) return;
      SCOPED_TRACE(std::string("enter ") + s.name);
      (this->*s.enter)(job);
    }
  }

  // `fetched`: the open file came from a Load (or derives from one).
  void checkAll(const Job& job, const char* when, bool fetched = true) {
    SCOPED_TRACE(when);
    fetchedAt = fetched ? version : 0;
    checkPorts(job);
    checkNumbers(job);
    for (const Step& s : steps()) {
      if (fetched && !s.fetched) continue;
      if (!carries(s.fromVersion, s.name)) continue;
      SCOPED_TRACE(std::string("check ") + s.name);
      (this->*s.check)(job);
    }
  }

  // What the exchange holds, turned into keys by the program's own parsers in the order a
  // get-all runs them, in a file of its own.
  QString decodeExchange(const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Chk_Tovrin]\r\nChk=tovrin\r\n");
    f.close();
    platform::ProfileBatch batch;
    records::KeyWriter out(path);
    for (int code : transfer::fetchedTables(kVersion)) records::FindCodec(code)->parse(sim.exchange().table(code), out, kVersion);
    EXPECT_TRUE(batch.commit());
    return path;
  }

  // Every table of `codes` (all the send-all carries when empty) the exchange holds is the one
  // the open file builds.
  void expectExchangeHoldsTheFile(QList<int> codes = {}) {
    if (codes.isEmpty()) codes = sentTables(kVersion);
    for (int code : codes) EXPECT_EQ(sim.exchange().table(code), built(file, code)) << "table " << code;
  }
};

class EveryConnection : public JourneyTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryConnection, AWholeJobSentFetchedCheckedAndACardMoved) {
  useConnection(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  QElapsedTimer timer;
  timer.start();
  if (simulated())
    sim.setVersion(kVersion);
  else
    RecordProperty("simulator_only", "the tables the exchange holds are compared and decoded only on the simulator");

  // ---- a new file, every window of the job filled in, each checked on the saved file ----
  const QString office = newFile(QStringLiteral("office.tov"));
  Job job;
  enterAll(job);
  ASSERT_FALSE(HasFatalFailure());
  checkAll(job, "the saved file", false);
  EXPECT_EQ(fixture::BrokenReferences(office), QStringList());

  // ---- Write with the verified send ----
  const QString sent = writeToExchange(true);
  if (simulated()) {
    EXPECT_TRUE(sent.contains(QStringLiteral("\r\nGetting Port for compare...")));
    EXPECT_EQ(sim.exchange().mode(), 0);
    expectExchangeHoldsTheFile();
  }

  // ---- Load into another new file, open it, and every window shows the job ----
  const QString loaded = newFile(QStringLiteral("loaded.tov"));
  loadFromExchange();
  openFile(loaded);
  checkAll(job, "the file fetched back");
  EXPECT_EQ(fixture::BrokenReferences(loaded), QStringList());
  // Every table comes back as it went but two the job leaves alone: the PABX mode of a new
  // file is sent with its never-set flags as FF and fetched as "not set", which builds 00; the
  // route lists' time limits are sent for the empty rows the route map writes, and a fetch
  // drops those rows, which then build as never-written rows.
  if (simulated()) {
    QList<int> codes = sentTables(kVersion);
    codes.removeAll(2);
    codes.removeAll(43);
    expectExchangeHoldsTheFile(codes);
  }

  // ---- card 1 moved to slot 5: its ports go after the others ----
  const QStringList before = job.extensionPorts + job.trunkPorts;
  moveCard(job, QStringLiteral("1"), QStringLiteral("5"));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(job.extensionPorts + job.trunkPorts, before) << "the move left every port where it was";
  EXPECT_EQ(fixture::BrokenReferences(loaded), QStringList());
  checkAll(job, "the card moved");

  writeToExchange(false, /*setUp=*/false);  // the fetched file kept the connection
  if (simulated()) {
    expectExchangeHoldsTheFile();
    // What the exchange received leads to the moved ports: each number to its port, the hunt
    // group to the numbers, the outgoing group to the trunk ports.
    const QString received = decodeExchange(QStringLiteral("received.tov"));
    EXPECT_EQ(fixture::BrokenReferences(received), QStringList());
    for (int i = 0; i < job.extensionLabels.size(); ++i) {
      SCOPED_TRACE(job.extensionLabels[i].toStdString());
      const QString port = portRow(received, job.extensionLabels[i]);
      ASSERT_FALSE(port.isEmpty());
      const QString number = tables::field(ReadKey(received, QStringLiteral("Port_Def"), port), 16);
      const QString assign = ReadKey(received, QStringLiteral("Assign"), tables::key3(tables::leadingNumber(number)));
      EXPECT_EQ(tables::field(assign, 1), job.extensionNumbers[i]);
      EXPECT_EQ(tables::field(assign, 2), QStringLiteral("0"));
      EXPECT_EQ(tables::leadingNumber(tables::field(assign, 3)), tables::leadingNumber(port));
    }
    QStringList members;
    for (const QString& m : ReadKey(received, QStringLiteral("Group_Out"), QStringLiteral("01")).split(u'|')) {
      const QString rec = ReadKey(received, QStringLiteral("Port_Def"), tables::key3(tables::leadingNumber(m)));
      members << tables::field(rec, 1) + u'/' + tables::field(rec, 2);
    }
    EXPECT_EQ(members, job.trunkLabels);
    QStringList hunted;
    for (const QString& m : ReadKey(received, QStringLiteral("HuntGroup"), QStringLiteral("01")).split(u'|'))
      hunted << tables::field(ReadKey(received, QStringLiteral("Assign"), tables::key3(tables::leadingNumber(m))), 1);
    EXPECT_EQ(hunted, job.huntMembers);
  }

  // What the exchange holds now, fetched into a third file: the windows show the moved card.
  const QString again = newFile(QStringLiteral("again.tov"));
  loadFromExchange();
  openFile(again);
  checkAll(job, "fetched after the move");

  const qint64 ms = timer.elapsed();
  RecordProperty("journey_ms", static_cast<int>(ms));
  std::printf("[ journey  ] %lld ms\n", static_cast<long long>(ms));
}

INSTANTIATE_TEST_SUITE_P(Journey, EveryConnection,
                         ::testing::Values(int(pbxlink::Serial), int(pbxlink::Modem), int(pbxlink::LanToSerial),
                                           int(pbxlink::Lan), 0 /* Server */),
                         [](const auto& info) {
                           switch (info.param) {
                             case pbxlink::Serial: return std::string("Serial");
                             case pbxlink::Modem: return std::string("Modem");
                             case pbxlink::LanToSerial: return std::string("LanToSerial");
                             case pbxlink::Lan: return std::string("Lan");
                             default: return std::string("Server");
                           }
                         });

}  // namespace
}  // namespace journey
