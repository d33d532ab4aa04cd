// Whole transfers on every connection type, against the simulator or, for the type that
// TRELLIUM_PEER_TYPE names, against that peer. Load fetches the whole configuration and puts
// it in the place of the open file (a copy goes to TRELLIUM_PEER_OUT when set); Write sends
// the configuration of TRELLIUM_PEER_FILE (by default a file with a value in every table),
// plainly, and verified where the exchange is at 1.09 or 1.10 (TRELLIUM_PEER_VERSION tells a
// peer's version). Against a peer only what the program shows is checked: its log, its boxes
// and the files; against the simulator also the tables the exchange holds.
#include "WholeTransfer.h"

#include "shell/ConfigFile.h"

#include <QDir>
#include <QFile>

namespace e2e {
namespace {

using namespace pbxlink;

constexpr int kSimVersion = 110;

const QString kReplaceQuestion = QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?");
const QString kSendFinished = QStringLiteral("Send All Data Config Finished");

struct PeerCase {
  int type;
  const char* name;
};

class PeerTransfer : public WholeTransfer, public ::testing::WithParamInterface<PeerCase> {
 protected:
  // The link of the case's type; against the simulator an exchange at kSimVersion holding a
  // value in every table.
  void connectExchange() {
    useType(GetParam().type);
    if (external) return;
    sim.setVersion(kSimVersion);
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writeTables(canon, kSimVersion, 5);
    for (int code : sentTables(kSimVersion)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, kSimVersion))) << code;
  }

  // The exchange's configuration version: the simulator's, or the peer's as the environment
  // tells it (0 when it does not).
  int version() const { return external ? env("TRELLIUM_PEER_VERSION").toInt() : kSimVersion; }
  // False for a peer whose version is known to lie outside the versions transferred (1.00 to 1.10).
  bool versionServed() const { return version() == 0 || (version() >= 100 && version() <= 110); }

  // The file a Write sends: the field test's own file against the peer, else a file with a
  // value in every table. The connection keys of the case are written into it.
  void prepareWrite() {
    const QString peerFile = env("TRELLIUM_PEER_FILE");
    if (externalPeer(GetParam().type) && !peerFile.isEmpty()) {
      QFile::remove(config);
      ASSERT_TRUE(QFile::copy(peerFile, config)) << peerFile.toStdString();
      QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);
      platform::ProfileFile::dropCache();
    } else {
      writeTables(config, kSimVersion);
    }
    connectExchange();
  }

  // A send that ended well: its closing lines and its one box.
  void expectSendFinished() {
    EXPECT_EQ(dialogs.texts(), QStringList{kSendFinished}) << win->logText().right(400).toStdString();
    EXPECT_TRUE(win->logText().contains(QStringLiteral("\r\nSending All Data Config Finished !!!")));
    EXPECT_TRUE(win->logText().endsWith(QStringLiteral(" KBps"))) << win->logText().right(200).toStdString();
    EXPECT_FALSE(win->logText().contains(QStringLiteral("Failed"))) << win->logText().toStdString();
  }

  void expectExchangeHoldsTheFile() {
    if (external) return;
    for (int code : sentTables(kSimVersion))
      EXPECT_EQ(sim.exchange().table(code), built(config, code, kSimVersion)) << "table " << code;
  }
};

TEST_P(PeerTransfer, LoadFetchesTheWholeConfigurationIntoTheOpenFile) {
  connectExchange();
  if (!versionServed()) GTEST_SKIP() << "the peer's version (TRELLIUM_PEER_VERSION) is not transferred";
  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);

  ASSERT_EQ(dialogs.texts(), QStringList{kReplaceQuestion}) << win->logText().right(400).toStdString();
  EXPECT_TRUE(win->logText().contains(QStringLiteral("\r\n\r\nGet All Config Finished\r\n\r\nAverate Recieved Rate : ")));
  EXPECT_FALSE(win->logText().contains(QStringLiteral("Failed"))) << win->logText().toStdString();
  if (version()) {
    EXPECT_EQ(countIn(QStringLiteral("\r\nGetting ")), transfer::fetchedTables(version()).size());
  }
  EXPECT_TRUE(IsConfigFile(config));
  EXPECT_EQ(ReadKey(config, kMarkerSection, QStringLiteral("By")), QString::number(GetParam().type));
  if (!external) {
    for (int code : sentTables(kSimVersion))
      EXPECT_EQ(built(config, code, kSimVersion), sim.exchange().table(code)) << "table " << code;
    return;
  }
  if (const QString out = env("TRELLIUM_PEER_OUT"); !out.isEmpty()) {
    QFile::remove(out);
    EXPECT_TRUE(QFile::copy(config, out)) << out.toStdString();
  }
}

TEST_P(PeerTransfer, WriteSendsTheWholeConfiguration) {
  prepareWrite();
  if (HasFatalFailure()) return;
  if (!versionServed()) GTEST_SKIP() << "the peer's version (TRELLIUM_PEER_VERSION) is not transferred";
  openRealWindow();
  transferWith(win->cmdWrite, false);
  expectSendFinished();
  EXPECT_EQ(countIn(QStringLiteral(" for compare...")), 0);
  expectExchangeHoldsTheFile();
}

TEST_P(PeerTransfer, VerifiedWriteReadsEveryTableBack) {
  prepareWrite();
  if (HasFatalFailure()) return;
  if (version() != 109 && version() != 110)
    GTEST_SKIP() << "the verified send needs an exchange at 1.09 or 1.10; set TRELLIUM_PEER_VERSION to the peer's";
  openRealWindow();
  transferWith(win->cmdWrite, true);
  expectSendFinished();
  EXPECT_EQ(countIn(QStringLiteral(" for compare...")), sentTables(version()).size());
  expectExchangeHoldsTheFile();
}

INSTANTIATE_TEST_SUITE_P(Types, PeerTransfer,
                         ::testing::Values(PeerCase{Serial, "Serial"}, PeerCase{Modem, "Modem"},
                                           PeerCase{LanToSerial, "LanToSerial"}, PeerCase{Lan, "Lan"},
                                           PeerCase{0, "Server"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
