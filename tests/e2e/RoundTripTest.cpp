// Load through the window fetches a full exchange into the open file; Write sends that file
// back and the exchange holds the same tables, byte for byte. Closing the window during a
// Load stops the get-all and leaves the open file as it was.
#include "WholeTransfer.h"

#include "shell/MDIForm1.h"
#include "shell/SystemFile.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace e2e {
namespace {

using namespace pbxlink;

class RoundTrip : public WholeTransfer, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  // An exchange that holds a value in every table, as its own records.
  QMap<int, QByteArray> populate(int version) {
    sim.setVersion(version);
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writeTables(canon, version, 3);
    QMap<int, QByteArray> tables;
    for (int code : sentTables(version)) {
      tables[code] = built(canon, code, version);
      EXPECT_TRUE(sim.exchange().setTable(code, tables[code])) << code;
    }
    return tables;
  }

  QByteArray fileBytes() const {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// Against a peer, at its own version, what it holds is fetched, sent back and fetched again.
TEST_P(RoundTrip, LoadedFileWrittenBackReproducesTheExchange) {
  const auto [type, simVersion] = GetParam();
  useType(type);
  QMap<int, QByteArray> tables = populate(simVersion);
  openRealWindow();

  dialogs.answers.push_back(platform::vbYes);  // replace the open file with the fetched copy
  transferWith(win->cmdLoad, false);
  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?"));
  const int version = exchangeVersion(win->logText());
  EXPECT_EQ(countIn(QStringLiteral("\r\nGetting ")), transfer::fetchedTables(version).size());
  if (external) {
    tables.clear();
    for (int code : sentTables(version)) tables[code] = built(config, code, version);
  } else {
    EXPECT_EQ(sim.exchange().mode(), 0);
    for (int code : sentTables(version)) EXPECT_EQ(built(config, code, version), tables[code]) << "table " << code;
    // Another configuration on the exchange, then the fetched file sent back.
    for (int code : sentTables(version))
      ASSERT_TRUE(sim.exchange().setTable(code, QByteArray(tables[code].size(), '\0'))) << code;
  }
  dialogs.boxes.clear();
  transferWith(win->cmdWrite, false);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")});
  if (!external) {
    for (int code : sentTables(version)) EXPECT_EQ(sim.exchange().table(code), tables[code]) << "table " << code;
    return;
  }
  // What the peer holds now is what it was sent, as the file carries it. The file is no fixed
  // point of the first fetch: a peer's own rows may hold values the builders send otherwise (an
  // account row with a port but neither account nor password goes as "no port" FE FF, which
  // comes back as a number of "F" and then goes as FF FF), so the fetch is compared with what
  // the parsers make of the records sent, not with those records themselves.
  const QString sent = dir.filePath(QStringLiteral("sent.tov"));
  QFile::remove(sent);
  ASSERT_TRUE(QFile::copy(config, sent));
  {
    records::KeyWriter out(sent);
    for (int code : sentTables(version))
      if (const records::TableCodec* codec = records::FindCodec(code); codec->parse) codec->parse(tables[code], out, version);
  }
  dialogs.boxes.clear();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")});
  for (int code : sentTables(version)) EXPECT_EQ(built(config, code, version), built(sent, code, version)) << "table " << code;
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip,
                         ::testing::Combine(::testing::Values(int(Serial), int(Lan)), ::testing::Values(106, 110)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Serial ? "Serial" : "Lan") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The file a Load put in the place of the open one is a configuration file: File/Open takes it
// and it heads the recent files, at the version whose key table is short as at the others.
class LoadedFile : public RoundTrip {};

TEST_P(LoadedFile, OpensThroughFileOpen) {
  const int version = std::get<1>(GetParam());
  useType(std::get<0>(GetParam()));
  populate(version);
  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")});
  win->close();
  win.reset();

  const QString program = dir.filePath(QStringLiteral("program"));
  ASSERT_TRUE(QDir().mkpath(program));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"), program + QStringLiteral("/system.qxr")));
  SetProgramFolder(program);
  ConfigFilePath.clear();
  {
    MDIForm1 main;
    main.show();
    dialogs.boxes.clear();
    dialogs.files.push_back(config);
    main.mnu_open->trigger();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(ConfigFilePath, config);
    EXPECT_EQ(main.recentPath(1), config);
  }
  SetProgramFolder(QString());
  ConfigFilePath.clear();
}

INSTANTIATE_TEST_SUITE_P(Versions, LoadedFile,
                         ::testing::Combine(::testing::Values(int(Lan)), ::testing::Values(100, 105, 110)),
                         [](const auto& info) { return "Lan_" + std::to_string(std::get<1>(info.param)); });

// While the get-all runs on its step timer the buttons stay off; closing the window stops it
// and the open file stays as it was.
TEST_F(RoundTrip, ClosingTheWindowStopsTheGetAll) {
  useType(Lan);
  populate(110);
  openRealWindow();
  scriptConfirmAndLogin({password});
  QTest::mouseClick(win->cmdLoad, Qt::LeftButton);
  const QByteArray before = fileBytes();  // as the confirmation left it
  // Table 10 asked for (a peer's window shows it in the log, as its own line: "Getting Route"
  // alone also begins the line of table 8, "Getting Route Map Digit...").
  const QString asked = QStringLiteral("\r\nGetting ") + records::GetTableName(10) + QStringLiteral("...");
  ASSERT_TRUE(clk::pumpUntil([this, &asked] { return external ? win->logText().contains(asked) : tablesOf(0x02).contains(10); }, 300000))
      << win->logText().toStdString();
  EXPECT_TRUE(transfer::GetAllRunning());
  EXPECT_TRUE(buttonsOff());

  win->close();
  EXPECT_FALSE(transfer::GetAllRunning());
  clk::pumpFor(200);  // what was on the wire before the close lands first
  const qsizetype commands = sim.commands().size();
  const QString log = win->logText();
  clk::pumpFor(3000);
  if (simulator("its record of the requests")) {
    EXPECT_EQ(sim.commands().size(), commands);
  }
  EXPECT_EQ(win->logText(), log);
  EXPECT_EQ(fileBytes(), before);
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace e2e
