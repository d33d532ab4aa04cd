// The mini-bar transfer window end to end: the get of the 512 items into section "MiniBar" and
// their send as 512 blocks, on each connection type, with the version gates, a reply for
// another record, the failures of the exchange and the close in the middle of a transfer.
#include "TransferWindowE2E.h"

#include "billing/frmMiniBarCon.h"
#include "records/MiniBarRecords.h"
#include "platform/ProfileFile.h"
#include "records/RecordCodec.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace e2e {
namespace {

using namespace pbxlink;

const QString kSection = QStringLiteral("MiniBar");

class MiniBar : public TransferWindowE2E<frmMiniBarCon> {
 protected:
  // Items of the exchange, and stale keys of the file that the get must replace or delete.
  void fillExchange() {
    sim.exchange().setMiniBarItem(0, "Cola", 25);
    sim.exchange().setMiniBarItem(2, "", 15);
    sim.exchange().setMiniBarItem(7, "Beer", 65535);
    sim.exchange().setMiniBarItem(9, QByteArray("Co\0la", 5), 300);
    sim.exchange().setMiniBarItem(511, "Water", 0);
    WriteKey(config, kSection, QStringLiteral("001"), QStringLiteral("Old|5"));
    WriteKey(config, kSection, QStringLiteral("300"), QStringLiteral("Stale|1"));
  }

  // What the file holds after a complete get of fillExchange()'s items.
  void expectFetched() {
    const struct {
      const char* key;
      const char* value;
    } want[] = {{"001", "Cola|25"}, {"003", "F|15"}, {"008", "Beer|F"}, {"010", "Cola|300"},
                {"512", "Water|0"}, {"300", ""},       {"002", ""}};
    for (const auto& w : want)
      EXPECT_EQ(ReadKey(config, kSection, QString::fromLatin1(w.key)), QString::fromLatin1(w.value)) << w.key;
  }
  // The file as before the get.
  void expectUntouched() {
    EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("001")), QStringLiteral("Old|5"));
    EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("300")), QStringLiteral("Stale|1"));
    EXPECT_EQ(ReadKey(config, kSection, QStringLiteral("008")), QString());
  }

  // The file's text without its section MiniBar.
  static QString withoutMiniBar(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList kept;
    bool inMiniBar = false;
    for (const QString& line : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"))) {
      if (line.startsWith(QLatin1Char('['))) inMiniBar = line.compare(QStringLiteral("[MiniBar]"), Qt::CaseInsensitive) == 0;
      if (!inMiniBar) kept << line;
    }
    return kept.join(QStringLiteral("\r\n"));
  }

  // Items of the file for a send.
  void fillFile() {
    WriteKey(config, kSection, QStringLiteral("001"), QStringLiteral("F|F"));
    WriteKey(config, kSection, QStringLiteral("003"), QStringLiteral("Cola|25"));
    WriteKey(config, kSection, QStringLiteral("004"), QStringLiteral("A name of twenty-five ch|300"));
    WriteKey(config, kSection, QStringLiteral("512"), QStringLiteral("Tea|F"));
  }

  // The blocks the record builder makes of the file.
  QList<QByteArray> builtBlocks() const {
    QList<QByteArray> out;
    const records::KeyReader in(config);
    for (int item = 1; item <= records::kMiniBarItems; ++item) out << records::Build_MiniBarBlock(in, item).bytes;
    return out;
  }

  void start(QPushButton* button, int answer = platform::vbYes) {
    dialogs.answers.push_back(answer);
    run(button);
  }
};

struct TypeCase {
  int type;
  const char* word;
};

class MiniBarEveryType : public MiniBar, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(MiniBarEveryType, LoadFetchesTheItemsIntoTheFile) {
  const int type = GetParam().type;
  useType(type);
  const QString peerVersion = env("TRELLIUM_PEER_VERSION");
  if (external && peerVersion != QStringLiteral("106") && peerVersion != QStringLiteral("107"))
    GTEST_SKIP() << "the mini-bar Load serves exchanges of version 106 and 107 (TRELLIUM_PEER_VERSION)";
  sim.setVersion(107);
  fillExchange();
  openWindow();
  const QString before = withoutMiniBar(config);  // after the load's written-back defaults
  scriptLogin({password});
  start(win->cmdLoad);
  // A field test keeps what it fetched.
  if (!env("TRELLIUM_PEER_OUT").isEmpty()) {
    QFile::remove(env("TRELLIUM_PEER_OUT"));
    QFile::copy(config, env("TRELLIUM_PEER_OUT"));
  }
  EXPECT_EQ(withoutMiniBar(config), before) << "the other sections and the settings stay as they were";

  const QString banner = QStringLiteral("### Load MiniBar by ") + typeWord(type).trimmed() + QStringLiteral(" ###");
  QStringList lines = logLines();
  ASSERT_GE(lines.size(), 3);
  const QString rate = lines.takeLast();
  EXPECT_TRUE(rate.startsWith(QStringLiteral("Averate Recieved Rate : "))) << rate.toStdString();
  EXPECT_TRUE(rate.endsWith(QStringLiteral(" KBps")));
  EXPECT_NE(rate, QStringLiteral("Averate Recieved Rate : 0.000 KBps")) << "a real rate";
  if (external) {
    EXPECT_EQ(lines.first(), banner);
  } else {
    QStringList want = opening(banner, type, 33, 17, true);
    want << loginLine() << QStringLiteral("Config Version = 1.07") << QString();
    EXPECT_EQ(lines, want) << win->logText().toStdString();
    expectFetched();
    EXPECT_EQ(sim.commands(0x12).size(), 512);
    EXPECT_EQ(modes(), (QList<int>{4, 0}));
  }
  ASSERT_EQ(dialogs.boxes.size(), 2u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Do you want to load data config?"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbYesNo + platform::vbInformation);
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Get All Config Finished."));
  EXPECT_EQ(win->ProgressBar1->value(), 512);
  EXPECT_FALSE(win->core().serial().isOpen());
  if (type == Modem && !external) {
    EXPECT_TRUE(hungUp());
  }
  if (type == Lan) savePicture(QStringLiteral("frmMiniBarCon-load.png"));
}

TEST_P(MiniBarEveryType, SendWritesEveryBlock) {
  const int type = GetParam().type;
  useType(type);
  // A field test sends the items of its own file (TRELLIUM_PEER_FILE).
  const QString peerFile = env("TRELLIUM_PEER_FILE");
  if (external && !peerFile.isEmpty()) {
    platform::ProfileBatch batch;
    for (int item = 1; item <= records::kMiniBarItems; ++item) {
      const QString key = QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0'));
      const QString value = ReadKey(peerFile, kSection, key);
      if (!value.isEmpty()) WriteKey(config, kSection, key, value);
    }
    batch.commit();
  } else {
    fillFile();
  }
  openWindow();
  scriptLogin({password});
  start(win->cmdWrite);

  const QString banner = QStringLiteral("### Send Mini Bar by ") + typeWord(type).trimmed() + QStringLiteral(" ###");
  QStringList want = opening(banner, type, 31, 17, false);
  want << loginLine() << QStringLiteral("Version : 1.10") << QStringLiteral("Sending Mini Bar data...") + dots(17) + QStringLiteral("OK")
       << QString() << QStringLiteral("Send Mini Bar Data Config Finished !!!");
  if (external) {
    EXPECT_EQ(logLines().first(), banner);
    EXPECT_EQ(logLines().last(), want.last());
  } else {
    EXPECT_EQ(logLines(), want) << win->logText().toStdString();
    const QList<QByteArray> blocks = builtBlocks();
    const QList<pbxsim::Command> sent = sim.commands(0x11);
    ASSERT_EQ(sent.size(), 512);
    for (int i = 0; i < 512; ++i) {
      const QByteArray head = QByteArray(1, char(i & 0xFF)) + char(i >> 8) + char(0x20) + char(0);
      EXPECT_EQ(sent[i].payload, head + blocks[i]) << i;
      EXPECT_EQ(sim.exchange().miniBar(i), blocks[i]) << i;
    }
    EXPECT_EQ(blocks[2], QByteArray("Cola", 4) + QByteArray(16, '\0') + char(25) + char(0) + QByteArray(10, '\0'));
    EXPECT_EQ(blocks[3].mid(20, 2), QByteArray("\x2c\x01", 2));
    EXPECT_EQ(blocks[3].left(20), QByteArray("A name of twenty-fiv"));
    EXPECT_EQ(blocks[0], QByteArray(32, '\0'));
    EXPECT_EQ(modes(), (QList<int>{4, 4})) << "no normal mode after the send";
  }
  ASSERT_EQ(dialogs.boxes.size(), 2u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Do you want to send data Mini Bar?"));
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Send Mini Bar Data Config Finished"));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbInformation);
  EXPECT_FALSE(win->core().serial().isOpen());
  if (type == Modem && !external) {
    EXPECT_TRUE(hungUp());
  }
  if (type == Lan) savePicture(QStringLiteral("frmMiniBarCon-send.png"));
}

INSTANTIATE_TEST_SUITE_P(Types, MiniBarEveryType,
                         ::testing::Values(TypeCase{Serial, "Serial"}, TypeCase{Modem, "Modem"},
                                           TypeCase{LanToSerial, "LanToSerial"}, TypeCase{Lan, "Lan"},
                                           TypeCase{0, "Server"}),
                         [](const auto& info) { return std::string(info.param.word); });

// The get's outcomes that leave the file as it was: the version gates, replies for another
// record, the failures of the exchange.
struct GetCase {
  const char* name;
  int version;
  std::function<void(pbxsim::Faults&)> set;
  const char* lastLine;
  int requests;  // get requests the exchange saw (-1: any)
};

class MiniBarGet : public MiniBar, public ::testing::WithParamInterface<GetCase> {};

TEST_P(MiniBarGet, FileIsWrittenOnlyWhenComplete) {
  if (externalPeer(Lan)) GTEST_SKIP() << "needs the simulator's version and fault knobs";
  useType(Lan);
  sim.setVersion(GetParam().version);
  fillExchange();
  openWindow();
  scriptLogin({password});
  GetParam().set(sim.faults());
  start(win->cmdLoad);
  EXPECT_TRUE(logLines().last().endsWith(QString::fromLatin1(GetParam().lastLine))) << win->logText().toStdString();
  expectUntouched();
  if (GetParam().requests >= 0) {
    EXPECT_EQ(sim.commands(0x12).size(), GetParam().requests);
  }
  EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("Get All Config Finished.")));
  EXPECT_TRUE(win->cmdLoad->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiniBarGet,
    ::testing::Values(
        GetCase{"Version105", 105, [](pbxsim::Faults&) {},
                "This software is old version, Please contact vender for upgrade software.", 0},
        GetCase{"Version108", 108, [](pbxsim::Faults&) {},
                "Eprom is old version, Please contact vender for upgrade software.", 1},
        GetCase{"WrongRecordFourTimes", 107, [](pbxsim::Faults& f) { f.wrongRecordCount = 4; },
                "..........................Failed", 4},
        GetCase{"ErrorReplies", 107, [](pbxsim::Faults& f) { f.errorCode = 0x12, f.errorCount = 1000; },
                "Request for Get MiniBar Error (RE)", -1},
        GetCase{"LinkLost", 107, [](pbxsim::Faults& f) { f.closeAfter = 300; }, "Request for Get MiniBar Error (RE)", -1},
        GetCase{"Silence", 107, [](pbxsim::Faults& f) { f.silentAfter = 300; }, "Request for Get MiniBar Error (RE)", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply for another record is asked for again (after an idle probe) and the right one stored.
TEST_F(MiniBar, ReplyForAnotherRecordIsAskedAgain) {
  useType(Serial);
  sim.setVersion(106);
  fillExchange();
  sim.faults().wrongRecordCount = 3;
  openWindow();
  scriptLogin({password});
  start(win->cmdLoad);
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Get All Config Finished.")) << win->logText().toStdString();
  expectFetched();
  EXPECT_EQ(sim.commands(0x12).size(), 515);
  EXPECT_EQ(sim.commands(0x00).size(), 1 + 3) << "the opening probe and one per wrong reply";
}

// A value that has no block is refused before the link is opened: nothing reaches the exchange.
TEST_F(MiniBar, UnbuildableItemIsRefusedBeforeTheLinkOpens) {
  useType(Lan);
  fillFile();
  WriteKey(config, kSection, QStringLiteral("200"), QStringLiteral("Cola|70000"));
  openWindow();
  start(win->cmdWrite);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  EXPECT_FALSE(dialogs.boxes[1].text.isEmpty());
  EXPECT_EQ(sim.connectionCount(), 0);
  EXPECT_TRUE(sim.commands().isEmpty());
  EXPECT_TRUE(win->cmdWrite->isEnabled());
}

TEST_F(MiniBar, BlockNotAcknowledgedStopsTheSend) {
  useType(Modem);
  fillFile();
  openWindow();
  scriptLogin({password});
  sim.faults().errorCode = 0x11;
  sim.faults().errorCount = 1000;
  start(win->cmdWrite);
  EXPECT_TRUE(logLines().last().endsWith(dots(18) + QStringLiteral("Failed"))) << win->logText().toStdString();
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Sending Mini Bar Failed (RE)"));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbCritical);
  EXPECT_EQ(win->ProgressBar1->value(), 1) << "the bar stays at the failed item, the first";
  EXPECT_TRUE(hungUp());
}

TEST_F(MiniBar, VersionBelow106IsRefusedForTheSend) {
  useType(Lan);
  sim.setVersion(105);
  openWindow();
  scriptLogin({password});
  start(win->cmdWrite);
  EXPECT_EQ(logLines().last(), QStringLiteral("EPROM is old version, Please contact vender for upgrade."));
  EXPECT_TRUE(sim.commands(0x11).isEmpty());
  EXPECT_EQ(modes(), (QList<int>{4, 4, 0}));
}

// Closing the window in the middle of a get or a send ends it there: nothing more reaches the
// exchange, no box follows, and the file keeps what it held.
TEST_F(MiniBar, ClosingMidTransferStopsIt) {
  for (const quint8 code : {quint8(0x12), quint8(0x11)}) {
    SCOPED_TRACE(code);
    sim.stop();
    sim.clearRecord();
    dialogs.boxes.clear();
    useType(Serial);
    sim.setVersion(107);
    fillExchange();
    openWindow();
    scriptLogin({password});
    int atClose = -1;
    QObject::connect(&sim, &pbxsim::Simulator::commandReceived, win.get(), [this, code, &atClose](const pbxsim::Command& c) {
      if (c.code == code && sim.commands(code).size() == 40 && atClose < 0) QTimer::singleShot(0, win.get(), [this, code, &atClose] {
        atClose = static_cast<int>(sim.commands(code).size());
        win->close();
      });
    });
    dialogs.answers.push_back(platform::vbYes);
    QTest::mouseClick(code == 0x12 ? win->cmdLoad : win->cmdWrite, Qt::LeftButton);
    ASSERT_GT(atClose, 0) << win->logText().toStdString();
    clk::pumpFor(5000);
    EXPECT_FALSE(win->isVisible());
    EXPECT_LE(sim.commands(code).size(), atClose + 1);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_FALSE(clk::abortRequested());
    expectUntouched();
    win.reset();
  }
}

// A modem that connects to an exchange that does not answer the establish frame: the window
// says so and hangs up.
TEST_F(MiniBar, ModemWithoutEstablishHangsUp) {
  useType(Modem);
  sim.faults().establish = pbxsim::EstablishAnswer::Silent;
  openWindow();
  start(win->cmdLoad);
  const QStringList lines = logLines();
  EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{QStringLiteral("CONNECT 9600"), QString(), QStringLiteral("Cannot Established")}))
      << win->logText().toStdString();
  EXPECT_TRUE(hungUp());
  EXPECT_TRUE(sim.commands().isEmpty());
  EXPECT_TRUE(win->cmdLoad->isEnabled());
}

TEST_F(MiniBar, WindowTexts) {
  openWindow();
  EXPECT_EQ(win->windowTitle(), QStringLiteral("Transfer Mini Bar"));
  EXPECT_EQ(win->Frame2->title(), QStringLiteral("Porgress Report"));
  EXPECT_EQ(win->Frame4->title(), QStringLiteral("Connection"));
  EXPECT_EQ(win->cmdLoad->text(), QStringLiteral("&Load Data"));
  EXPECT_EQ(win->cmdWrite->text(), QStringLiteral("Send &Data"));
  EXPECT_EQ(win->cmdCancel->text(), QStringLiteral("&Close"));
  // Answering No changes nothing.
  const QString before = win->logText();
  dialogs.answers.push_back(platform::vbNo);
  QTest::mouseClick(win->cmdLoad, Qt::LeftButton);
  EXPECT_EQ(win->logText(), before);
  EXPECT_TRUE(win->cmdLoad->isEnabled());
}

}  // namespace
}  // namespace e2e
