// The mini-bar transfer window end to end: the get of the 512 items into section "MiniBar" and
// their send as 512 blocks, on each connection type, with the version gates, a reply for
// another record, the failures of the exchange and the close in the middle of a transfer.
#include "TransferWindowE2E.h"

#include "OtherWriter.h"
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

  // Every item the file holds makes a block.
  void expectEveryItemBuilds() {
    const records::KeyReader in(config);
    for (int item = 1; item <= records::kMiniBarItems; ++item)
      EXPECT_TRUE(records::Build_MiniBarBlock(in, item).ok()) << "item " << item;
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

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.word; }

class MiniBarEveryType : public MiniBar, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(MiniBarEveryType, LoadFetchesTheItemsIntoTheFile) {
  const int type = GetParam().type;
  useType(type);
  sim.setVersion(107);
  fillExchange();
  openWindow();
  const QString before = withoutMiniBar(config);  // after the load's written-back defaults
  scriptLogin({password});
  start(win->cmdLoad);
  EXPECT_EQ(withoutMiniBar(config), before) << "the other sections and the settings stay as they were";

  const QString banner = QStringLiteral("### Load MiniBar by ") + typeWord(type).trimmed() + QStringLiteral(" ###");
  QStringList lines = logLines();
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.first(), banner);
  // A peer at a version the get does not serve refuses it, and the file keeps what it held.
  const int version = exchangeVersion(win->logText());
  if (const QString refusal = miniBarGetRefusal(version); !refusal.isEmpty()) {
    ASSERT_TRUE(external) << "the simulator is at 1.07";
    EXPECT_EQ(lines.last(), refusal) << win->logText().toStdString();
    expectUntouched();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Do you want to load data config?")});
    EXPECT_FALSE(win->core().serial().isOpen());
    return;
  }
  // A field test keeps what it fetched.
  if (const QString out = env("TRELLIUM_PEER_MINIBAR_OUT"); !out.isEmpty()) {
    QFile::remove(out);
    EXPECT_TRUE(QFile::copy(config, out)) << out.toStdString();
  }
  const QString rate = lines.takeLast();
  EXPECT_TRUE(rate.startsWith(QStringLiteral("Averate Recieved Rate : "))) << rate.toStdString();
  EXPECT_TRUE(rate.endsWith(QStringLiteral(" KBps")));
  EXPECT_NE(rate, QStringLiteral("Averate Recieved Rate : 0.000 KBps")) << "a real rate";
  expectEveryItemBuilds();
  if (external) {
    EXPECT_EQ(lines.mid(lines.indexOf(loginLine())),
              (QStringList{loginLine(), QStringLiteral("Config Version = ") + formatVersionLoad(version), QString()}));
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
  if (type == Modem && simulator("its modem's line")) {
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
  const int version = exchangeVersion(win->logText());
  EXPECT_EQ(logLines().first(), banner);
  // A peer below 1.06 refuses the send.
  if (const QString refusal = miniBarSendRefusal(version); !refusal.isEmpty()) {
    ASSERT_TRUE(external) << "the simulator is at 1.10";
    EXPECT_EQ(logLines().mid(logLines().size() - 2), (QStringList{QStringLiteral("Version : ") + formatVersion(version), refusal}))
        << win->logText().toStdString();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Do you want to send data Mini Bar?")});
    EXPECT_FALSE(win->core().serial().isOpen());
    return;
  }
  QStringList want = opening(banner, type, 31, 17, false);
  want << loginLine() << QStringLiteral("Version : ") + formatVersion(version)
       << QStringLiteral("Sending Mini Bar data...") + dots(17) + QStringLiteral("OK") << QString()
       << QStringLiteral("Send Mini Bar Data Config Finished !!!");
  if (external) {  // the peer's own words up to the login, then the window's
    const QStringList lines = logLines();
    EXPECT_EQ(lines.mid(lines.indexOf(loginLine())), want.mid(want.indexOf(loginLine()))) << win->logText().toStdString();
    EXPECT_EQ(win->ProgressBar1->value(), 512);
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
  if (type == Modem && simulator("its modem's line")) {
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
  std::function<void(pbxsim::Faults&)> set;  // null: no fault
  const char* lastLine;
  int requests;  // get requests the exchange saw (-1: any)
};
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class MiniBarGet : public MiniBar, public ::testing::WithParamInterface<GetCase> {};

// Against a peer the version cases run at the peer's own version: refused as that version is,
// or served and the file written.
TEST_P(MiniBarGet, FileIsWrittenOnlyWhenComplete) {
  if (GetParam().set) {
    SIMULATOR_ONLY(Lan, "its fault knobs");
  }
  useType(Lan);
  sim.setVersion(GetParam().version);
  fillExchange();
  openWindow();
  scriptLogin({password});
  if (GetParam().set) GetParam().set(sim.faults());
  start(win->cmdLoad);
  QString lastLine = QString::fromLatin1(GetParam().lastLine);
  if (external) {
    lastLine = miniBarGetRefusal(exchangeVersion(win->logText()));
    if (lastLine.isEmpty()) {
      EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Get All Config Finished.")) << win->logText().toStdString();
      EXPECT_NE(ReadKey(config, kSection, QStringLiteral("001")), QStringLiteral("Old|5")) << "the file holds what was fetched";
      expectEveryItemBuilds();
      return;
    }
  }
  EXPECT_TRUE(logLines().last().endsWith(lastLine)) << win->logText().toStdString();
  expectUntouched();
  if (GetParam().requests >= 0 && simulator("its record of the requests")) {
    EXPECT_EQ(sim.commands(0x12).size(), GetParam().requests);
  }
  EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("Get All Config Finished.")));
  EXPECT_TRUE(win->cmdLoad->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiniBarGet,
    ::testing::Values(
        GetCase{"Version105", 105, nullptr, "This software is old version, Please contact vender for upgrade software.", 0},
        GetCase{"Version108", 108, nullptr, "Eprom is old version, Please contact vender for upgrade software.", 1},
        GetCase{"WrongRecordFourTimes", 107, [](pbxsim::Faults& f) { f.wrongRecordCount = 4; },
                "..........................Failed", 4},
        GetCase{"ErrorReplies", 107, [](pbxsim::Faults& f) { f.errorCode = 0x12, f.errorCount = 1000; },
                "Request for Get MiniBar Error (RE)", -1},
        GetCase{"LinkLost", 107, [](pbxsim::Faults& f) { f.closeAfter = 300; }, "Request for Get MiniBar Error (RE)", -1},
        GetCase{"Silence", 107, [](pbxsim::Faults& f) { f.silentAfter = 300; }, "Request for Get MiniBar Error (RE)", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The get stores its items only into a configuration file that is still there, with the check
// and the words of a window's save: a file another program removed, emptied or stripped of its
// marker while the items were fetched is left as that program left it, and the get ends with
// the reason in its log and a box, the exchange back in normal mode.
struct LostFileCase {
  const char* name;
  std::function<QString(const QString& path)> change;  // "" when made
  const char* words;  // %1: the file
};
void PrintTo(const LostFileCase& c, std::ostream* os) { *os << c.name; }

class MiniBarLostFile : public MiniBar, public ::testing::WithParamInterface<LostFileCase> {};

TEST_P(MiniBarLostFile, GetWritesNothingAndEndsWithTheReason) {
  useType(Lan);
  sim.setVersion(107);
  fillExchange();
  openWindow();
  scriptLogin({password});
  const auto bytes = [this] {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  // At the 40th item on the bar (a peer's window shows it too).
  bool made = false;
  QByteArray left;
  QObject::connect(win->ProgressBar1, &QProgressBar::valueChanged, win.get(), [&](int value) {
    if (value != 40 || made) return;
    made = true;
    ASSERT_EQ(GetParam().change(config), QString());
    left = bytes();
  });
  start(win->cmdLoad);
  if (const QString refusal = miniBarGetRefusal(exchangeVersion(win->logText())); !refusal.isEmpty()) {
    ASSERT_TRUE(external) << "the simulator is at 1.07";
    EXPECT_EQ(logLines().last(), refusal);
    return;
  }
  ASSERT_TRUE(made) << win->logText().toStdString();
  const QString words = QString::fromLatin1(GetParam().words).arg(config) + QStringLiteral("\r\nThe changes were not saved.");
  EXPECT_TRUE(win->logText().endsWith(QStringLiteral("\r\n") + words)) << win->logText().toStdString();
  ASSERT_EQ(dialogs.boxes.size(), 2u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(dialogs.boxes[1].text, words);
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  EXPECT_EQ(bytes(), left) << "the file was written";
  if (simulator("its record of the modes")) {
    EXPECT_EQ(modes(), (QList<int>{4, 0}));
  }
  EXPECT_TRUE(win->cmdLoad->isEnabled());
}

const char kLostMarker[] = "The file %1 is no longer a configuration file (its [Chk_Tovrin] marker is gone).";

INSTANTIATE_TEST_SUITE_P(
    Cases, MiniBarLostFile,
    ::testing::Values(
        LostFileCase{"Removed", [](const QString& path) { return QFile::remove(path) ? QString() : QStringLiteral("remove"); },
                     "The file %1 no longer exists."},
        LostFileCase{"Emptied", [](const QString& path) { return otherwriter::RewriteInPlace(path, {}); }, kLostMarker},
        LostFileCase{"StrippedOfItsMarker",
                     [](const QString& path) {
                       QFile f(path);
                       if (!f.open(QIODevice::ReadOnly)) return f.errorString();
                       QByteArray kept = f.readAll();
                       if (kept.replace("Chk=tovrin\r\n", "").contains("Chk=")) return QStringLiteral("another marker");
                       return otherwriter::RenameOver(path, kept);
                     },
                     kLostMarker}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply for another record is asked for again (after an idle probe) and the right one stored.
TEST_F(MiniBar, ReplyForAnotherRecordIsAskedAgain) {
  SIMULATOR_ONLY(Serial, "its fault knob for a reply with another record");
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
  EXPECT_TRUE(win->cmdWrite->isEnabled());
  if (simulator("its record of connections")) {
    EXPECT_EQ(sim.connectionCount(), 0);
    EXPECT_TRUE(sim.commands().isEmpty());
  }
}

TEST_F(MiniBar, BlockNotAcknowledgedStopsTheSend) {
  SIMULATOR_ONLY(Modem, "its error replies");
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

// Against a peer the send runs at the peer's own version: refused below 1.06, else served.
TEST_F(MiniBar, VersionBelow106IsRefusedForTheSend) {
  useType(Lan);
  sim.setVersion(105);
  openWindow();
  scriptLogin({password});
  start(win->cmdWrite);
  const QString refusal = miniBarSendRefusal(exchangeVersion(win->logText()));
  if (refusal.isEmpty()) {
    EXPECT_EQ(logLines().last(), QStringLiteral("Send Mini Bar Data Config Finished !!!")) << win->logText().toStdString();
    return;
  }
  EXPECT_EQ(logLines().last(), refusal);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Do you want to send data Mini Bar?")});
  if (simulator("its record of the items and modes")) {
    EXPECT_TRUE(sim.commands(0x11).isEmpty());
    EXPECT_EQ(modes(), (QList<int>{4, 4, 0}));
  }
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
    // Closed at the 40th item (a peer's window shows it on the bar).
    int atClose = -1;
    const auto closeSoon = [this, code, &atClose] {
      atClose = 0;
      QTimer::singleShot(0, win.get(), [this, code, &atClose] {
        atClose = external ? 40 : static_cast<int>(sim.commands(code).size());
        win->close();
      });
    };
    if (external) {
      QObject::connect(win->ProgressBar1, &QProgressBar::valueChanged, win.get(), [&atClose, closeSoon](int value) {
        if (value == 40 && atClose < 0) closeSoon();
      });
    } else {
      QObject::connect(&sim, &pbxsim::Simulator::commandReceived, win.get(), [this, code, &atClose, closeSoon](const pbxsim::Command& c) {
        if (c.code == code && sim.commands(code).size() == 40 && atClose < 0) closeSoon();
      });
    }
    dialogs.answers.push_back(platform::vbYes);
    QTest::mouseClick(code == 0x12 ? win->cmdLoad : win->cmdWrite, Qt::LeftButton);
    if (external && atClose < 0) {  // the peer's version does not serve this transfer
      const int version = exchangeVersion(win->logText());
      const QString refusal = code == 0x12 ? miniBarGetRefusal(version) : miniBarSendRefusal(version);
      EXPECT_FALSE(refusal.isEmpty()) << win->logText().toStdString();
      EXPECT_EQ(logLines().last(), refusal);
      expectUntouched();
      win->close();
      win.reset();
      continue;
    }
    ASSERT_GT(atClose, 0) << win->logText().toStdString();
    const QString logAtClose = win->logText();
    clk::pumpFor(5000);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(win->logText(), logAtClose) << "nothing more reaches the window";
    if (simulator("its record of the items")) {
      EXPECT_LE(sim.commands(code).size(), atClose + 1);
    }
    EXPECT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_FALSE(clk::abortRequested());
    expectUntouched();
    win.reset();
  }
}

// A modem that connects to an exchange that does not answer the establish frame: the window
// says so and hangs up.
TEST_F(MiniBar, ModemWithoutEstablishHangsUp) {
  SIMULATOR_ONLY(Modem, "an exchange that leaves the establish unanswered");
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
