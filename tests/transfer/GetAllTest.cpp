// Get-all against the simulator: the fetched copy replaces the open file only after a complete
// transfer and the user's Yes, and a send-all of it reproduces the exchange's tables.

#include "TransferFixture.h"

#include "shell/Utilities.h"
#include "transfer/GetAllPlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace transfertest {
namespace {

class GetAllTest : public TransferTest {
 protected:
  // Fills the simulator with a configuration as an exchange holds it, with values in every
  // table: records as the parsers read them and the builders make them again.
  void populate(int version) {
    sim.setVersion(version);
    const QString site = dir.filePath(QStringLiteral("exchange.tov"));
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writePatternedFile(site, version);
    {
      platform::ProfileBatch batch;
      records::KeyWriter out(canon);
      for (int code : transfer::fetchedTables(version))
        if (code != 37) records::FindCodec(code)->parse(built(site, code, version), out, version);
    }
    for (int code : sentTables(version)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, version))) << code;
  }
  // Runs `apply` when the exchange receives the request for table `code` (before it answers).
  void onRequest(int code, std::function<void()> apply) {
    QObject::connect(&sim, &pbxsim::Simulator::commandReceived, [code, apply](const pbxsim::Command& c) {
      if (c.code == 0x02 && c.payload.size() == 2 && quint8(c.payload[0]) == code) apply();
    });
  }
  // How many requests for table `code` the exchange received.
  int requestsOf(int code) const {
    int n = 0;
    for (const pbxsim::Command& c : sim.commands(0x02))
      if (c.payload.size() == 2 && quint8(c.payload[0]) + 256 * quint8(c.payload[1]) == code) ++n;
    return n;
  }
  static int leftoverFolders() {
    return static_cast<int>(QDir(GetTempDir()).entryList({QStringLiteral("getall-*")}, QDir::Dirs).size());
  }
};

class GetAllVersions : public GetAllTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(GetAllVersions, CopyReplacesTheFileAndSendsBackTheSameTables) {
  const auto [type, version] = GetParam();
  writeSiteFile(configPath);
  WriteKey(configPath, QStringLiteral("Route"), QStringLiteral("001"), QStringLiteral("stale row"));
  populate(version);
  open(type, version);
  dialogs.answers.push_back(platform::vbYes);
  const quint64 flushes = platform::ProfileFile::flushCount();
  getAll(version);

  EXPECT_EQ(platform::ProfileFile::flushCount() - flushes, 1u);  // the copy was written once
  for (int code : sentTables(version))
    EXPECT_EQ(built(configPath, code, version), sim.exchange().table(code)) << "table " << code;
  EXPECT_NE(ReadKey(configPath, QStringLiteral("Route"), QStringLiteral("001")), QStringLiteral("stale row"));
  const QString chk = QStringLiteral("Chk_Tovrin");
  // The open file's link settings at every version; the window's where the file has none.
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("By")), QStringLiteral("4"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("IPHost")), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("Tel")), QStringLiteral("021234567"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("PID")), QStringLiteral("15"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("Port")), QStringLiteral("1"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("BPS")), QStringLiteral("115200"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("Chk")), QStringLiteral("tovrin"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("CUT")), QStringLiteral("1"));
  EXPECT_EQ(ReadKey(configPath, chk, QStringLiteral("LastBil")), QStringLiteral("20240131"));

  const QList<int> fetched = transfer::fetchedTables(version);
  EXPECT_EQ(count(host.log, QStringLiteral("\r\nGetting ")), fetched.size());
  // Each request reached the exchange once: none waited on the way until it was sent again.
  for (int code : fetched) EXPECT_EQ(requestsOf(code), 1) << "table " << code;
  EXPECT_EQ(sim.commands(0x02).size(), fetched.size());
  EXPECT_EQ(count(host.log, QStringLiteral("OK")), fetched.size());
  EXPECT_TRUE(host.log.startsWith(QStringLiteral("\r\nGetting Port Config...") + QString(23, '.') + QStringLiteral("OK\r\n")));
  EXPECT_TRUE(host.log.contains(QStringLiteral("\r\nGetting Port...") + QString(34, '.') + QStringLiteral("OK\r\n")));
  const qsizetype finish = host.log.indexOf(QStringLiteral("\r\n\r\nGet All Config Finished\r\n\r\nAverate Recieved Rate : "));
  ASSERT_GT(finish, 0);
  EXPECT_TRUE(host.log.endsWith(QStringLiteral(" KBps")));
  EXPECT_EQ(host.progress, transfer::lastTable(version));
  // While a table is fetched the bar shows the number before it, passed-over numbers included.
  QList<int> shown{0};
  for (int code : fetched) shown << code - 1;
  shown << transfer::lastTable(version);
  EXPECT_EQ(host.progressSteps, shown);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbYesNo + platform::vbInformation);
  EXPECT_EQ(host.ends, 1);
  EXPECT_EQ(sim.exchange().mode(), 0);
  EXPECT_EQ(leftoverFolders(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, GetAllVersions,
                         ::testing::Combine(::testing::Values(int(Serial), int(Lan)),
                                            ::testing::Values(100, 105, 106, 107, 108, 110)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Serial ? "Serial" : "Lan") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A transfer that goes wrong in the middle leaves the user's file as it was and says where.
TEST_F(GetAllTest, FailureInTheMiddleLeavesTheFileUntouched) {
  struct Case {
    const char* what;
    int hostVersion, simVersion;
    int table;                       // the request that triggers the fault
    std::function<void(pbxsim::Faults&, pbxsim::Simulator&)> fault;
    const char* lastLine;            // how the log ends
    const char* box;                 // "" when no box is shown
    int gettingLines;                // of the failing table
  };
  const Case cases[] = {
      {"wrong table number", 110, 110, 5, [](pbxsim::Faults& f, pbxsim::Simulator&) { f.wrongTableNumber = 7; },
       "\r\nGetting Class of Digit.............................Failed", "", 4},
      {"oversized reply", 105, 105, 13, [](pbxsim::Faults& f, pbxsim::Simulator&) { f.oversizeBy = 100; },
       "\r\nGetting Assign Number.............................Failed", "", 4},
      {"short reply", 105, 100, 0, nullptr, "\r\nGetting Route Map Digit.............................Failed", "", 4},
      {"request refused", 110, 110, 9,
       [](pbxsim::Faults& f, pbxsim::Simulator&) {
         f.errorCount = 3;
         f.errorCode = 0x02;
       },
       "\r\nRequest for Get Config Error (RE)", "", 0},
      {"silence in a table", 110, 110, 4,
       [](pbxsim::Faults& f, pbxsim::Simulator&) { f.silentAfter = 0; },
       "\r\nGetting Port...", "Cannot connect to PBX\r\nPlease checked your connection", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    writeSiteFile(configPath);
    const QByteArray before = fileBytes(configPath);
    open(Lan, c.hostVersion, c.simVersion);
    if (c.fault) onRequest(c.table, [this, &c] { c.fault(sim.faults(), sim); });
    getAll(c.hostVersion);

    EXPECT_EQ(fileBytes(configPath), before);
    EXPECT_TRUE(host.log.endsWith(QString::fromLatin1(c.lastLine))) << host.log.right(120).toStdString();
    const QString line = QString::fromLatin1(c.lastLine).section(QStringLiteral("..."), 0, 0);
    if (c.gettingLines) {
      EXPECT_EQ(count(host.log, line + QStringLiteral("...")), c.gettingLines);
    }
    if (*c.box) {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text, QString::fromLatin1(c.box));
      EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
    } else {
      EXPECT_TRUE(dialogs.boxes.empty());
    }
    EXPECT_FALSE(host.log.contains(QStringLiteral("Get All Config Finished")));
    EXPECT_EQ(host.ends, 1);
    EXPECT_FALSE(transfer::GetAllRunning());
    EXPECT_EQ(leftoverFolders(), 0);
  }
}

// After an end the step timer drives nothing; the next get-all starts with fresh retries.
TEST_F(GetAllTest, NoStaleTicksAndRetriesCountPerTransfer) {
  writeSiteFile(configPath);
  const QByteArray before = fileBytes(configPath);
  populate(105);
  open(Lan, 105);
  onRequest(5, [this] { sim.faults().wrongTableNumber = 7; });
  getAll(105);
  ASSERT_TRUE(host.log.endsWith(QStringLiteral("Failed")));
  EXPECT_EQ(requestsOf(5), 4);  // the request and three more, each reaching the exchange once

  const QString log = host.log;
  pbxlink::transfer().DataArrived = true;
  pbxlink::transfer().ReplyError = true;
  clk::pumpFor(500);
  EXPECT_EQ(host.log, log);
  EXPECT_EQ(fileBytes(configPath), before);

  // Second transfer: one wrong-numbered reply, then the right one.
  QObject::disconnect(&sim, &pbxsim::Simulator::commandReceived, nullptr, nullptr);
  sim.faults().wrongTableNumber = -1;
  int requests = 0;
  onRequest(5, [this, &requests] { sim.faults().wrongTableNumber = ++requests == 1 ? 7 : -1; });
  ASSERT_TRUE(host.open(sim, Lan));
  host.log.clear();
  sim.clearRecord();
  dialogs.answers.push_back(platform::vbYes);
  getAll(105);
  EXPECT_EQ(count(host.log, QStringLiteral("\r\nGetting Class of Digit...")), 2);
  EXPECT_EQ(requestsOf(5), 2);
  EXPECT_TRUE(host.log.contains(QStringLiteral("Get All Config Finished")));
  EXPECT_EQ(built(configPath, 5, 105), sim.exchange().table(5));
}

// The fetched copy goes in place of the open file the way every save is written: through the
// link the file's path is, which stays, and a copy that a killed replace left beside the file
// goes with it.
TEST_F(GetAllTest, CopyReplacesTheFileALinkNamesAndWhatAKilledReplaceLeft) {
  const QString real = dir.filePath(QStringLiteral("real.tov"));
  writeSiteFile(real);
  ASSERT_TRUE(QFile::remove(configPath) || !QFile::exists(configPath));
  ASSERT_TRUE(QFile::link(QStringLiteral("real.tov"), configPath));
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);  // a writer that no longer runs
  const QString left = real + QStringLiteral(".dialmere-save-%1-a1b2c3").arg(gone);
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Chk_Tovrin]\r\nChk=tovrin\r\n");
  }
  populate(110);
  open(Lan, 110);
  dialogs.answers.push_back(platform::vbYes);
  getAll(110);

  EXPECT_TRUE(QFileInfo(configPath).isSymLink());
  for (int code : sentTables(110)) EXPECT_EQ(built(real, code, 110), sim.exchange().table(code)) << code;
  EXPECT_FALSE(QFile::exists(left));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tov.*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(GetAllTest, SaveUnderANewName) {
  writeSiteFile(configPath);
  const QByteArray before = fileBytes(configPath);
  const QString existing = dir.filePath(QStringLiteral("existing.tov"));
  const QString fresh = dir.filePath(QStringLiteral("fresh.tov"));
  WriteKey(existing, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral("tovrin"));
  const QByteArray existingBytes = fileBytes(existing);
  populate(110);
  open(Lan, 110);
  dialogs.answers = {platform::vbNo, platform::vbNo};
  dialogs.files = {existing, fresh};
  getAll(110);

  EXPECT_EQ(fileBytes(configPath), before);
  EXPECT_EQ(fileBytes(existing), existingBytes);
  for (int code : sentTables(110)) EXPECT_EQ(built(fresh, code, 110), sim.exchange().table(code)) << code;
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("File already exist, Do you want to replace?"));
  ASSERT_EQ(dialogs.fileAsks.size(), 2u);
  EXPECT_EQ(dialogs.fileAsks[0].kind, QStringLiteral("save"));
  EXPECT_EQ(dialogs.fileAsks[0].filter, QStringLiteral("PBX Config File (*.tov)|*.tov"));
  EXPECT_EQ(dialogs.fileAsks[1].startPath, existing);

  // Cancelled: nothing is saved anywhere.
  ASSERT_TRUE(host.open(sim, Lan));
  dialogs.answers = {platform::vbNo};
  dialogs.files = {QString()};
  const QByteArray freshBytes = fileBytes(fresh);
  getAll(110);
  EXPECT_EQ(dialogs.fileAsks.back().startPath, fresh);  // the dialog starts from the last name
  EXPECT_EQ(fileBytes(configPath), before);
  EXPECT_EQ(fileBytes(fresh), freshBytes);
  EXPECT_EQ(host.ends, 2);
}

}  // namespace
}  // namespace transfertest
