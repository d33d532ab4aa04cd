// A technician's transfers on every connection type: Serial, Modem, LAN to Serial through a
// real converter (ser2net in front of the exchange's serial line), LAN and Server. On each,
// Load fetches the whole configuration and puts it in the place of the open file (a copy goes
// to TRELLIUM_PEER_OUT when set), and Write sends the configuration of TRELLIUM_PEER_FILE (by
// default a file with a value in every table), plainly, and verified where the exchange is at
// 1.09 or 1.10 (TRELLIUM_PEER_VERSION tells a peer's version). On one serial and one TCP type
// the billing files go out through the billing window, and the mini-bar window fetches the
// exchange's items into the open file and sends them back.
//
// For the type that TRELLIUM_PEER_TYPE names the peer takes the place of the simulator (and of
// the converter). Against a peer only what the program shows is checked: its log, its boxes
// and the files; against the simulator also what the exchange holds.
#include "WholeTransfer.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "records/MiniBarRecords.h"
#include "shell/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace e2e {
namespace {

using namespace pbxlink;

constexpr int kSimVersion = 110;

const QString kReplaceQuestion = QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?");
const QString kSendFinished = QStringLiteral("Send All Data Config Finished");

struct JobCase {
  int type;
  const char* name;
  Converter converter = Converter::Simulator;
};

const JobCase kSerial{Serial, "Serial"};
const JobCase kModem{Modem, "Modem"};
const JobCase kLanToSerial{LanToSerial, "LanToSerial", Converter::Ser2net};
const JobCase kLan{Lan, "Lan"};
const JobCase kServer{0, "Server"};

std::string caseName(const ::testing::TestParamInfo<JobCase>& info) { return info.param.name; }
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class EveryTypeJob : public WholeTransfer, public ::testing::WithParamInterface<JobCase> {
 protected:
  // The link of the case's type; against the simulator an exchange at kSimVersion holding a
  // value in every table.
  void connectExchange() {
    useType(GetParam().type, GetParam().converter);
    if (external || HasFatalFailure()) return;
    sim.setVersion(kSimVersion);
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writeTables(canon, kSimVersion, 5);
    for (int code : sentTables(kSimVersion)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, kSimVersion))) << code;
  }

  // The exchange's configuration version after a transfer: the simulator's, or the peer's as
  // the environment tells it or the window showed it.
  int version() { return exchangeVersion(win->logText()); }
  // False for a peer whose version lies outside the versions transferred (1.00 to 1.10): the
  // window then says so and the transfer ends there.
  bool versionServed() {
    if (version() >= 100 && version() <= 110) return true;
    EXPECT_TRUE(win->logText().endsWith(QStringLiteral("This software is old version, Please contact vender for upgrade software.")) ||
                win->logText().endsWith(QStringLiteral("This software is old version, Please contact vender for upgrade this software.")))
        << win->logText().toStdString();
    return false;
  }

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

TEST_P(EveryTypeJob, LoadFetchesTheWholeConfigurationIntoTheOpenFile) {
  connectExchange();
  if (HasFatalFailure()) return;
  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  if (!versionServed()) return;

  ASSERT_EQ(dialogs.texts(), QStringList{kReplaceQuestion}) << win->logText().right(400).toStdString();
  EXPECT_TRUE(win->logText().startsWith(QStringLiteral("### Load Data Config by ") + typeWord(GetParam().type).trimmed()));
  EXPECT_TRUE(win->logText().contains(QStringLiteral("\r\n\r\nGet All Config Finished\r\n\r\nAverate Recieved Rate : ")));
  EXPECT_FALSE(win->logText().contains(QStringLiteral("Failed"))) << win->logText().toStdString();
  EXPECT_EQ(countIn(QStringLiteral("\r\nGetting ")), transfer::fetchedTables(version()).size());
  EXPECT_TRUE(IsConfigFile(config));
  // The open file's connection settings stay, at every version.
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

TEST_P(EveryTypeJob, WriteSendsTheWholeConfiguration) {
  prepareWrite();
  if (HasFatalFailure()) return;
  openRealWindow();
  transferWith(win->cmdWrite, false);
  if (!versionServed()) return;
  expectSendFinished();
  EXPECT_EQ(countIn(QStringLiteral(" for compare...")), 0);
  expectExchangeHoldsTheFile();
}

TEST_P(EveryTypeJob, VerifiedWriteReadsEveryTableBack) {
  prepareWrite();
  if (HasFatalFailure()) return;
  openRealWindow();
  transferWith(win->cmdWrite, true);
  if (!versionServed()) return;
  expectSendFinished();
  // Below 1.09 the compare box is not offered and the plain send runs. Every table sent is read
  // back and found equal; a table whose answer came late may be asked for again (README), so how
  // often a table is asked for is not counted.
  const bool verified = version() == 109 || version() == 110;
  if (!verified) {
    EXPECT_EQ(countIn(QStringLiteral(" for compare...")), 0);
  } else {
    for (const int code : sentTables(version())) {
      const transfer::TableStep* step = transfer::findTableStep(code);
      ASSERT_TRUE(step);
      const QString readBack = QStringLiteral("\r\nGetting ") + records::GetTableName(code) +
                               QStringLiteral(" for compare...") + dots(step->readBackDots) + QStringLiteral("OK");
      EXPECT_TRUE(win->logText().contains(readBack)) << "table " << code << " not read back equal\n"
                                                     << win->logText().toStdString();
    }
  }
  expectExchangeHoldsTheFile();
}

INSTANTIATE_TEST_SUITE_P(Types, EveryTypeJob, ::testing::Values(kSerial, kModem, kLanToSerial, kLan, kServer), caseName);

// The billing and mini-bar windows one after the other on the same link, as a visit goes: the
// billing files sent, then the exchange's mini-bar items fetched into the open file and sent
// back. Each window takes the link the one before let go.
class EveryTypeWindows : public PeerE2E, public ::testing::WithParamInterface<JobCase> {
 protected:
  static constexpr int kWindowsVersion = 107;  // the mini-bar get serves 1.06 and 1.07

  // The exchange's mini-bar items: names of every length up to 20, prices up to 65,534 (65,535
  // is "no price", which a file keeps as none), some items empty.
  void fillMiniBar() {
    for (int i = 0; i < records::kMiniBarItems; ++i) {
      const QByteArray name = QByteArray("Item-").append(QByteArray::number(i)).append("-abcdefghijklmnop").left(i % 21);
      sim.exchange().setMiniBarItem(i, name, i % 7 == 0 ? 0 : quint16((i * 977) % 65535));
    }
  }

  // Patterned billing files of every table, some empty, one of several sectors.
  void writeBillingFiles(const QString& folder) {
    for (int table = 0; table < billing::kBillingFileCount; ++table) {
      QByteArray bytes((table * 97) % 1200, '\0');
      for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 13 + table) & 0xFF);
      QFile f(billing::billingFilePath(folder, table));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
  }

  QStringList boxTexts() const { return dialogs.texts(); }
};

TEST_P(EveryTypeWindows, BillingSendThenMiniBarGetAndSendBack) {
  const int type = GetParam().type;
  useType(type, GetParam().converter);
  if (HasFatalFailure()) return;
  sim.setVersion(kWindowsVersion);
  const QString word = typeWord(type).trimmed();
  int version = kWindowsVersion;  // a peer's as its billing send shows it

  // The billing files: a field test's own folder (TRELLIUM_PEER_FILE), else patterned ones.
  QString folder = env("TRELLIUM_PEER_FILE");
  if (!external || !QFileInfo(folder).isDir()) {
    folder = dir.filePath(QStringLiteral("billing"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBillingFiles(folder);
  }
  {
    SCOPED_TRACE("billing send");
    std::unique_ptr<frmBilling> w = openTransferWindow<frmBilling>();
    ASSERT_TRUE(w);
    w->txtFolder->setText(folder);
    dialogs.answers.push_back(platform::vbYes);
    if (billing::checkFolder(folder).missing > 0) dialogs.answers.push_back(platform::vbYes);
    scriptLogin({password});
    runTransfer(*w, w->cmdWrite);
    EXPECT_TRUE(w->logText().startsWith(QStringLiteral("### Send Billing Files by ") + word)) << w->logText().toStdString();
    EXPECT_TRUE(w->logText().endsWith(QStringLiteral("\r\nSend billing files completed."))) << w->logText().toStdString();
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.front().text, QStringLiteral("Do you want to send Billing File?"));
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Send billing files completed."));
    version = exchangeVersion(w->logText());
    if (simulator("the billing files it holds")) {
      for (int table = 0; table < billing::kBillingFileCount; ++table) {
        QFile f(billing::billingFilePath(folder, table));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const bool sent = table < billing::filesForVersion(kWindowsVersion);
        EXPECT_EQ(sim.exchange().billingTable(table), sent ? f.readAll() : QByteArray()) << "billing table " << table;
      }
    }
    EXPECT_FALSE(w->core().serial().isOpen());
  }

  QList<QByteArray> items;
  if (!external) {
    fillMiniBar();
    for (int i = 0; i < records::kMiniBarItems; ++i) items << sim.exchange().miniBar(i);
  }
  std::unique_ptr<frmMiniBarCon> w = openTransferWindow<frmMiniBarCon>();
  ASSERT_TRUE(w);
  {
    SCOPED_TRACE("mini-bar get");
    dialogs.boxes.clear();
    dialogs.answers.push_back(platform::vbYes);
    scriptLogin({password});
    runTransfer(*w, w->cmdLoad);
    EXPECT_TRUE(w->logText().startsWith(QStringLiteral("### Load MiniBar by ") + word)) << w->logText().toStdString();
    // A peer at a version the get does not serve refuses it.
    const QString refusal = miniBarGetRefusal(version);
    EXPECT_EQ(boxTexts(), (refusal.isEmpty() ? QStringList{QStringLiteral("Do you want to load data config?"),
                                                           QStringLiteral("Get All Config Finished.")}
                                             : QStringList{QStringLiteral("Do you want to load data config?")}));
    if (!refusal.isEmpty()) {
      EXPECT_TRUE(w->logText().endsWith(refusal)) << w->logText().toStdString();
    }
    if (simulator("the items it holds")) {
      const records::KeyReader file(config);
      for (int i = 0; i < records::kMiniBarItems; ++i)
        EXPECT_EQ(records::Build_MiniBarBlock(file, i + 1).bytes, items[i]) << "item " << i + 1;
    }
  }
  {
    SCOPED_TRACE("mini-bar send");
    if (!external) {
      for (int i = 0; i < records::kMiniBarItems; ++i) sim.exchange().setMiniBar(i, QByteArray());
    }
    dialogs.boxes.clear();
    dialogs.answers.push_back(platform::vbYes);
    scriptLogin({password});
    runTransfer(*w, w->cmdWrite);
    // A peer below 1.06 refuses the send.
    const QString refusal = miniBarSendRefusal(version);
    EXPECT_TRUE(w->logText().endsWith(refusal.isEmpty() ? QStringLiteral("\r\nSend Mini Bar Data Config Finished !!!") : refusal))
        << w->logText().toStdString();
    EXPECT_EQ(boxTexts(), (refusal.isEmpty() ? QStringList{QStringLiteral("Do you want to send data Mini Bar?"),
                                                           QStringLiteral("Send Mini Bar Data Config Finished")}
                                             : QStringList{QStringLiteral("Do you want to send data Mini Bar?")}));
    if (simulator("the items it holds")) {
      for (int i = 0; i < records::kMiniBarItems; ++i) EXPECT_EQ(sim.exchange().miniBar(i), items[i]) << "item " << i + 1;
    }
    EXPECT_FALSE(w->core().serial().isOpen());
  }
  w->close();
}

INSTANTIATE_TEST_SUITE_P(Types, EveryTypeWindows, ::testing::Values(kSerial, kLanToSerial), caseName);

}  // namespace
}  // namespace e2e
