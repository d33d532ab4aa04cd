// The billing transfer window end to end: the folder check, the send of every billing file
// sector by sector on each connection type, the version gate, the failures of the exchange and
// the close in the middle of a send.
#include "FakeLinks.h"
#include "TransferWindowE2E.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace e2e {
namespace {

using namespace pbxlink;

class Billing : public TransferWindowE2E<frmBilling> {
 protected:
  void SetUp() override {
    TransferWindowE2E::SetUp();
    folder = dir.filePath(QStringLiteral("billing"));
    QDir().mkpath(folder);
  }

  // Writes billing file `table` of `size` patterned bytes.
  void writeFile(int table, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 31 + table * 7) & 0xFF);
    QFile f(billing::billingFilePath(folder, table));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // All 14 files: empty, exact multiples of the sector size, one byte over, and small ones.
  void writeAllFiles() {
    const int sizes[billing::kBillingFileCount] = {1025, 1024, 0, 510, 37, 1, 600, 300, 200, 90, 1000, 5, 512, 511};
    for (int table = 0; table < billing::kBillingFileCount; ++table) writeFile(table, sizes[table]);
  }

  // The folder in the box, then the start question answered `answer`.
  void startWith(int answer = platform::vbYes) {
    win->txtFolder->setText(folder);
    dialogs.answers.push_back(answer);
  }

  // What the exchange must receive for the first `count` files: the sector records in order.
  QList<QByteArray> expectedSectors(int count) const {
    QList<QByteArray> out;
    for (int table = 0; table < count; ++table) {
      QFile f(billing::billingFilePath(folder, table));
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> sectors = billing::sectorsOf(f.readAll(), billing::billingFile(table).sectorSize);
      for (int k = 0; k < sectors.size(); ++k) {
        QByteArray head;
        head.append(char(table)).append(char(k)).append(char(sectors[k].size() & 0xFF)).append(char(sectors[k].size() >> 8));
        out << head + sectors[k];
      }
    }
    return out;
  }

  QList<QByteArray> receivedSectors() const {
    QList<QByteArray> out;
    for (const pbxsim::Command& c : sim.commands(0x03)) out << c.payload;
    return out;
  }

  // The log lines of the sectors of the first `count` files.
  QStringList sectorLines(int count) const {
    QStringList out;
    for (const QByteArray& s : expectedSectors(count))
      out << QStringLiteral("Sending Table ==>  %1 , Sector ==> %2").arg(quint8(s[0])).arg(quint8(s[1]));
    return out;
  }

  // The billing files an exchange at `version` takes; -1: the version is refused.
  static int filesAt(int version) { return version > 110 ? -1 : version == 110 ? 14 : 13; }

  QString folder;
};

struct TypeCase {
  int type;
  const char* word;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.word; }

class BillingEveryType : public Billing, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(BillingEveryType, SendsEveryFileSectorBySector) {
  const int type = GetParam().type;
  useType(type);
  // A field test sends the billing files of its own folder (TRELLIUM_PEER_FILE names it).
  const QString peerFolder = env("TRELLIUM_PEER_FILE");
  if (external && QFileInfo(peerFolder).isDir())
    folder = peerFolder;
  else
    writeAllFiles();
  openWindow();
  scriptLogin({password});
  startWith();
  if (billing::checkFolder(folder).missing > 0) dialogs.answers.push_back(platform::vbYes);
  run(win->cmdWrite);

  const QString banner = QStringLiteral("### Send Billing Files by ") + typeWord(type).trimmed() + QStringLiteral(" ###");
  const int version = exchangeVersion(win->logText());
  const int files = filesAt(version);
  ASSERT_GT(files, 0) << "an exchange at " << version << " takes no billing files";
  QStringList want = opening(banner, type, 25, 18, true);
  want << loginLine() << QStringLiteral("Version : ") + formatVersion(version) << sectorLines(files) << QString()
       << QStringLiteral("Send billing files completed.");
  const QStringList lines = logLines();
  if (external) {  // the peer's own words up to the login, then the window's
    EXPECT_EQ(lines.first(), banner);
    const qsizetype login = lines.indexOf(loginLine());
    ASSERT_GT(login, 0) << win->logText().toStdString();
    EXPECT_EQ(lines.mid(login), want.mid(want.indexOf(loginLine()))) << win->logText().toStdString();
  } else {
    EXPECT_EQ(lines, want) << win->logText().toStdString();
  }
  EXPECT_EQ(win->ProgressBar1->maximum(), files);
  if (simulator("the sectors and modes it received")) {
    EXPECT_EQ(receivedSectors(), expectedSectors(14));
    for (int table = 0; table < billing::kBillingFileCount; ++table) {
      QFile f(billing::billingFilePath(folder, table));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(sim.exchange().billingTable(table), f.readAll()) << table;
    }
    EXPECT_EQ(modes(), (QList<int>{2, 2, 0}));
  }
  ASSERT_GE(dialogs.boxes.size(), 2u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Do you want to send Billing File?"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbYesNo + platform::vbInformation);
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Send billing files completed."));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbInformation);
  EXPECT_EQ(win->ProgressBar1->value(), win->ProgressBar1->maximum());
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_TRUE(win->cmdWrite->isEnabled());
  EXPECT_EQ(PendingCommand, QStringLiteral("WriteBilling"));
  if (type == Modem && simulator("its modem's line")) {
    EXPECT_TRUE(hungUp());
  }
  if (type == Lan) savePicture(QStringLiteral("frmBilling-sent.png"));
}

INSTANTIATE_TEST_SUITE_P(Types, BillingEveryType,
                         ::testing::Values(TypeCase{Serial, "Serial"}, TypeCase{Modem, "Modem"},
                                           TypeCase{LanToSerial, "LanToSerial"}, TypeCase{Lan, "Lan"},
                                           TypeCase{0, "Server"}),
                         [](const auto& info) { return std::string(info.param.word); });

TEST_F(Billing, VersionDecidesTheFiles) {
  const struct {
    int version;
    int files;  // -1: refused
  } cases[] = {{109, 13}, {100, 13}, {111, -1}};
  writeAllFiles();
  useType(Lan);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    sim.clearRecord();
    dialogs.boxes.clear();
    sim.setVersion(c.version);
    openWindow();
    scriptLogin({password});
    startWith();
    run(win->cmdWrite);
    const QStringList lines = logLines();
    // A peer has a version of its own: the files follow it.
    const int version = external ? exchangeVersion(win->logText()) : c.version;
    const int files = external ? filesAt(version) : c.files;
    EXPECT_TRUE(lines.contains(QStringLiteral("Version : ") + formatVersion(version))) << win->logText().toStdString();
    if (files < 0) {
      EXPECT_EQ(lines.last(),
                QStringLiteral("This software is old version, Please contact vender for upgrade this software."));
      EXPECT_EQ(dialogs.boxes.size(), 1u) << "no box for the refusal";
      if (simulator("the sectors and modes it received")) {
        EXPECT_TRUE(receivedSectors().isEmpty());
        EXPECT_EQ(modes(), (QList<int>{2, 2, 0}));
      }
    } else {
      EXPECT_EQ(win->ProgressBar1->maximum(), files);
      EXPECT_EQ(lines.last(), QStringLiteral("Send billing files completed."));
      EXPECT_EQ(lines.filter(QStringLiteral("Sending Table ==>  13 ,")).isEmpty(), files < 14) << "tblC08.bil stays behind";
      if (simulator("the sectors it received")) {
        EXPECT_EQ(receivedSectors(), expectedSectors(files));
      }
    }
    win->close();
    win.reset();
    if (external) break;  // a peer has the one version
  }
}

// What the folder holds decides before anything starts.
TEST_F(Billing, FolderCheck) {
  useType(Lan);
  openWindow();
  const QString logBefore = win->logText();

  // Nothing there, or no folder at all.
  for (const QString& text : {folder, QString()}) {
    win->txtFolder->setText(text);
    dialogs.answers.push_back(platform::vbYes);
    QTest::mouseClick(win->cmdWrite, Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("No Billing Files"));
    EXPECT_EQ(dialogs.boxes[1].style, platform::vbInformation);
    dialogs.boxes.clear();
  }

  // A file the exchange cannot take whole (257 sectors) stops the send before the first byte.
  writeFile(0, 131073);
  writeFile(1, 10);
  startWith();
  QTest::mouseClick(win->cmdWrite, Qt::LeftButton);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_TRUE(dialogs.boxes[1].text.contains(QStringLiteral("tbl0.bil"))) << dialogs.boxes[1].text.toStdString();
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  dialogs.boxes.clear();

  // Some missing: the question; No starts nothing.
  writeFile(0, 131072);  // exactly 256 sectors
  startWith();
  dialogs.answers.push_back(platform::vbNo);
  QTest::mouseClick(win->cmdWrite, Qt::LeftButton);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            QStringLiteral("This folder didn't contain some billing file, Do you still want to send data?"));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbYesNo);
  EXPECT_EQ(win->logText(), logBefore);
  if (simulator("its record of connections")) {
    EXPECT_EQ(sim.commands().size(), 0);
    EXPECT_EQ(sim.connectionCount(), 0);
  }
}

// The files there are sent; each missing one gives its two lines and still moves the bar.
TEST_F(Billing, MissingFilesAreSkipped) {
  useType(Lan);
  writeFile(0, 1500);
  writeFile(12, 3);
  openWindow();
  scriptLogin({password});
  startWith();
  dialogs.answers.push_back(platform::vbYes);
  run(win->cmdWrite);
  const QString lost1 = QStringLiteral("File [") + billing::billingFilePath(folder, 1) + QStringLiteral("] lost");
  const QStringList lines = logLines();
  const int files = filesAt(exchangeVersion(win->logText()));
  const qsizetype at = lines.indexOf(lost1);
  ASSERT_GT(at, 0) << win->logText().toStdString();
  EXPECT_EQ(lines[at + 1], QStringLiteral("Trying to send next file...."));
  EXPECT_EQ(lines.filter(QStringLiteral("] lost")).size(), files - 2);
  EXPECT_EQ(lines.filter(QStringLiteral("Sending Table ==> ")), sectorLines(files));
  EXPECT_EQ(win->ProgressBar1->value(), files);
  if (simulator("the sectors it received")) {
    EXPECT_EQ(receivedSectors(), expectedSectors(14));
    EXPECT_EQ(receivedSectors().size(), 4);
  }
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Send billing files completed."));
}

// Files that are gone by the time the send reaches them: no completion is reported.
TEST_F(Billing, NothingSentIsNoCompletion) {
  useType(Lan);
  writeFile(3, 20);
  openWindow();
  dialogs.modals.push_back([this](QDialog& d) {
    QFile::remove(billing::billingFilePath(folder, 3));
    d.findChild<QLineEdit*>("Text1")->setText(password);
    QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
  });
  startWith();
  dialogs.answers.push_back(platform::vbYes);
  run(win->cmdWrite);
  EXPECT_FALSE(win->logText().contains(QStringLiteral("completed"))) << win->logText().toStdString();
  EXPECT_EQ(logLines().last(), QStringLiteral("No billing file was sent."));
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("No Billing Files"));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbCritical);
  if (simulator("the modes it was set to")) {
    EXPECT_EQ(modes().value(modes().size() - 1, -1), 0);
  }
}

// The exchange fails in the middle of the send: it stops at once, with its line and box, and
// the exchange is not told normal mode.
struct FaultCase {
  const char* name;
  int type;
  std::function<void(pbxsim::Faults&)> set;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class BillingFault : public Billing, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BillingFault, SendStopsAtTheFailedSector) {
  if (externalPeer(GetParam().type)) GTEST_SKIP() << "needs the simulator's fault knobs";
  useType(GetParam().type);
  writeAllFiles();
  openWindow();
  scriptLogin({password});
  startWith();
  GetParam().set(sim.faults());
  run(win->cmdWrite);
  EXPECT_EQ(logLines().last(), QStringLiteral("Cannot send data (RE)")) << win->logText().toStdString();
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Cannot send data (RE)"));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbCritical);
  EXPECT_FALSE(modes().contains(0));
  EXPECT_LT(sim.commands(0x03).size(), expectedSectors(14).size());
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_TRUE(win->cmdWrite->isEnabled());
  if (GetParam().type == Modem) {
    EXPECT_TRUE(hungUp()) << "the line never stays off-hook";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BillingFault,
    ::testing::Values(
        FaultCase{"ErrorReplies", Lan, [](pbxsim::Faults& f) { f.errorCode = 0x03, f.errorCount = 1000; }},
        FaultCase{"Silence", Serial, [](pbxsim::Faults& f) { f.silentAfter = 12; }},
        FaultCase{"LinkLost", 0, [](pbxsim::Faults& f) { f.closeAfter = 12; }},
        FaultCase{"ModemLineLost", Modem, [](pbxsim::Faults& f) { f.closeAfter = 12; }},
        FaultCase{"ModemErrorReplies", Modem, [](pbxsim::Faults& f) { f.errorCode = 0x03, f.errorCount = 1000; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the window in the middle of a send ends it there: nothing more reaches the exchange
// or the window, and no box follows.
TEST_F(Billing, ClosingMidSendStopsTheSend) {
  useType(Serial);
  writeAllFiles();
  openWindow();
  scriptLogin({password});
  startWith();
  // Closed once the first sector went out (a peer's window shows it in the log: the line of the
  // next sector).
  int sentAtClose = -1;
  const auto closeSoon = [this, &sentAtClose] {
    sentAtClose = 0;
    QTimer::singleShot(0, win.get(), [this, &sentAtClose] {
      sentAtClose = external ? 1 : static_cast<int>(sim.commands(0x03).size());
      win->close();
    });
  };
  if (external) {
    QObject::connect(win->Text1, &QPlainTextEdit::textChanged, win.get(), [this, &sentAtClose, closeSoon] {
      if (sentAtClose < 0 && win->logText().count(QStringLiteral("Sending Table")) >= 2) closeSoon();
    });
  } else {
    QObject::connect(&sim, &pbxsim::Simulator::commandReceived, win.get(), [&sentAtClose, closeSoon](const pbxsim::Command& c) {
      if (c.code == 0x03 && sentAtClose < 0) closeSoon();
    });
  }
  QTest::mouseClick(win->cmdWrite, Qt::LeftButton);
  ASSERT_GT(sentAtClose, 0);
  const QString logAtClose = win->logText();
  clk::pumpFor(5000);
  EXPECT_FALSE(win->isVisible());
  EXPECT_EQ(win->logText(), logAtClose) << "nothing more reaches the window";
  if (simulator("the sectors it received")) {
    EXPECT_LE(sim.commands(0x03).size(), sentAtClose + 1);
  }
  EXPECT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_FALSE(clk::abortRequested());
  EXPECT_TRUE(CurrentForm.isEmpty());
  EXPECT_EQ(ReadKey(config, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil")), folder);
}

// The folder: the stored one or the home folder, the picker, a typed folder kept at the close;
// empty port keys are given "1".
TEST_F(Billing, FolderIsRemembered) {
  openWindow();
  EXPECT_EQ(win->txtFolder->text(), QDir::homePath());
  EXPECT_EQ(ReadKey(config, QStringLiteral("Chk_Tovrin"), QStringLiteral("Port")), QStringLiteral("1"));
  EXPECT_EQ(ReadKey(config, QStringLiteral("Chk_Tovrin"), QStringLiteral("PortM")), QStringLiteral("1"));
  EXPECT_EQ(ReadKey(config, QStringLiteral("Chk_Tovrin"), QStringLiteral("BPS")), QStringLiteral("9600"));

  dialogs.folders.push_back(folder);
  QTest::mouseClick(win->cmdBrowse, Qt::LeftButton);
  ASSERT_EQ(dialogs.fileAsks.size(), 1u);
  EXPECT_EQ(dialogs.fileAsks[0].title, QStringLiteral("Browse for Folder"));
  EXPECT_EQ(dialogs.fileAsks[0].startPath, QDir::homePath());
  EXPECT_EQ(win->txtFolder->text(), folder);
  EXPECT_EQ(ReadKey(config, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil")), folder);

  win->txtFolder->setText(QStringLiteral("/typed/elsewhere"));
  dialogs.folders.push_back(QString());
  QTest::mouseClick(win->cmdBrowse, Qt::LeftButton);
  EXPECT_EQ(win->txtFolder->text(), folder) << "a cancelled picker puts the chosen folder back";

  win->txtFolder->setText(QStringLiteral("/typed/elsewhere"));
  win->close();
  EXPECT_EQ(ReadKey(config, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil")), QStringLiteral("/typed/elsewhere"));
  win.reset();
  openWindow();
  EXPECT_EQ(win->txtFolder->text(), QStringLiteral("/typed/elsewhere"));
}

// The window's own texts: caption, frames, the ping by modem, the trace word.
TEST_F(Billing, WindowTexts) {
  key("By", QStringLiteral("2"));
  openWindow();
  EXPECT_EQ(win->windowTitle(), QStringLiteral("Send Billing Files"));
  EXPECT_EQ(win->Frame3->title(), QStringLiteral("Select Billing File Path"));
  EXPECT_EQ(win->Frame1->title(), QStringLiteral("Progress Report"));
  EXPECT_EQ(win->cmdWrite->text(), QStringLiteral("Send &Billing Files"));
  EXPECT_EQ(win->Label3->text(), QStringLiteral("File Path :"));
  EXPECT_EQ(win->lblShow1->text(), QStringLiteral("Send by Modem (Direct)"));
  QTest::mouseClick(win->cmdIdle, Qt::LeftButton);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("This version didn't support ping by modem"));
  EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
  win->cmdWrite->setFocus();
  QTest::keyClicks(win->cmdWrite, QStringLiteral("TRACEQX7"));
  EXPECT_TRUE(TraceOn);
  EXPECT_EQ(win->windowTitle(), QStringLiteral("Send Billing Files - Layer 2 debug on"));
  TraceOn = false;
}

// A serial exchange that does not answer the establish frame: the probe decides.
TEST_F(Billing, UnansweredEstablishGoesOnToTheProbe) {
  SIMULATOR_ONLY(Serial, "an exchange that leaves the establish unanswered");
  useType(Serial);
  writeFile(0, 10);
  sim.faults().establish = pbxsim::EstablishAnswer::Silent;
  openWindow();
  scriptLogin({password});
  startWith();
  dialogs.answers.push_back(platform::vbYes);
  run(win->cmdWrite);
  EXPECT_TRUE(logLines().contains(QStringLiteral("Check your connection...") + dots(18) + QStringLiteral("OK")))
      << win->logText().toStdString();
  EXPECT_EQ(logLines().last(), QStringLiteral("Send billing files completed."));
}

// The link cannot be opened: a serial port that does not open, a peer that never accepts
// (the wait is bounded), no host. Each ends the transfer with the window's own texts.
TEST_F(Billing, LinkThatCannotBeOpened) {
  writeFile(0, 10);
  clk::setSpeed(1000);
  const struct {
    const char* name;
    const char* by;
    const char* host;
    QStringList tail;  // the last log lines
    const char* box;   // "" none
  } cases[] = {
      {"serial", "1", "", {QStringLiteral("Initial COM Port...") + dots(17) + QStringLiteral("Failed")}, "Initial COM Port failed"},
      {"tcp", "4", "127.0.0.1", {QStringLiteral("Cannot connect to 127.0.0.1")}, ""},
      {"no host", "0", "", {QString(), QStringLiteral("Error : Please insert IP or Port")}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key("By", QString::fromLatin1(c.by));
    key("IPHost", QString::fromLatin1(c.host));
    key("IPPort", QStringLiteral("9"));
    dialogs.boxes.clear();
    openWindow();
    win->core().setLinks(std::make_unique<NoSerial>(), std::make_unique<HangingTcp>());
    startWith();
    dialogs.answers.push_back(platform::vbYes);
    const qint64 start = clk::nowMs();
    run(win->cmdWrite);
    const QStringList lines = logLines();
    EXPECT_EQ(lines.mid(lines.size() - c.tail.size()), c.tail) << win->logText().toStdString();
    if (QByteArray(c.by) == "4") {
      EXPECT_GE(clk::nowMs() - start, TransferCore::kConnectWaitMs) << "a bounded wait";
    }
    EXPECT_EQ(dialogs.boxes.back().text, QString::fromLatin1(*c.box ? c.box : "This folder didn't contain some billing file, Do you still want to send data?"));
    EXPECT_TRUE(win->cmdWrite->isEnabled());
    win->close();
    win.reset();
  }
}

TEST_F(Billing, PingReportsTheReplyTime) {
  useType(Lan);
  openWindow();
  run(win->cmdIdle);
  const QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 3) << win->logText().toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("PING?"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Ping reply "))) << lines[2].toStdString();
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A line always goes at the end of the log, wherever the user left the caret or a selection.
TEST_F(Billing, LogLinesGoAtTheEnd) {
  openWindow();
  win->appendLog(QStringLiteral("first\r\nsecond"));
  QTextCursor cursor = win->Text1->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  win->Text1->setTextCursor(cursor);
  win->appendLog(QStringLiteral("\r\nthird"));
  EXPECT_EQ(win->Text1->toPlainText(), QStringLiteral("first\nsecond\nthird"));
}

}  // namespace
}  // namespace e2e
