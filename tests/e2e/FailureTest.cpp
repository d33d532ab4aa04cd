// What the window shows when the link cannot be opened, the exchange falls silent, the
// password or the version is refused, or the window closes mid-transfer.
#include "E2EFixture.h"

#include "shell/Utilities.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTcpServer>

namespace e2e {
namespace {

using namespace pbxlink;

using Failures = TransferE2E;

TEST_F(Failures, NoSuchSerialPort) {
  key("By", QStringLiteral("1"));
  key("Port", QStringLiteral("3"));
  setSerialDevice(3, dir.filePath(QStringLiteral("no-such-tty")));
  openWindow();
  for (const char* word : {"Load", "Write"}) {
    scriptConfirmAndLogin({});
    run(QString::fromLatin1(word) == QStringLiteral("Load") ? win->cmdLoad : win->cmdWrite);
    const int n = QString::fromLatin1(word) == QStringLiteral("Load") ? 30 : 45;
    EXPECT_EQ(logLines().value(1), QStringLiteral("Initial COM Port...") + dots(n) + QStringLiteral("Failed")) << word;
  }
  EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Initial COM Port failed"), QStringLiteral("Initial COM Port failed")}));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
}

// The Load's temporary output cannot be made (where the per-user temporary folder should be
// there is a file): the run-time error path before the exchange is asked for anything, so it
// is not left in configuration mode.
TEST_F(Failures, LoadWithoutItsTemporaryOutputSendsNoSetMode) {
  useType(Lan);
  if (HasFatalFailure()) return;
  const QString tmp = GetTempDir().chopped(1);
  const QString aside = tmp + QStringLiteral(".aside");
  ASSERT_TRUE(QDir().rename(tmp, aside));
  struct Restore {
    QString tmp, aside;
    ~Restore() {
      QFile::remove(tmp);
      QDir().rename(aside, tmp);
    }
  } restore{tmp, aside};
  {
    QFile blocker(tmp);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  openWindow();
  key("compare", QString());  // as the confirmation writes it
  const QByteArray before = [this] {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  scriptConfirmAndLogin({password});
  run(win->cmdLoad);

  ASSERT_EQ(dialogs.boxes.size(), 1u) << win->logText().toStdString();
  const QString reason = dialogs.boxes[0].text;
  EXPECT_TRUE(reason.startsWith(QStringLiteral("Cannot create the temporary file outcfg.tov"))) << reason.toStdString();
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(logLines().last(), QStringLiteral("Error: ") + reason) << win->logText().toStdString();
  EXPECT_FALSE(win->logText().contains(QStringLiteral("Send set mode")));
  EXPECT_TRUE(handed.isEmpty());
  QFile f(config);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  if (simulator("the modes it was set to")) {
    EXPECT_TRUE(sim.commands(0x0A).isEmpty());
    EXPECT_EQ(sim.exchange().mode(), 0);
  }
}

TEST_F(Failures, ConnectionRefused) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  key("By", QStringLiteral("4"));
  key("IPHost", QStringLiteral("127.0.0.1"));
  key("IPPort", QString::number(port));
  openWindow();
  scriptConfirmAndLogin({});
  run(win->cmdLoad);
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("### Load Data Config by LAN ###"),
                                     QStringLiteral("Cannot connect to 127.0.0.1")}));
  run(win->cmdIdle);
  EXPECT_EQ(logLines().mid(2), QStringList({QStringLiteral("PING?"), QStringLiteral("Cannot connect to 127.0.0.1")}));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Failures, MissingHostOrNumberIsReportedWithoutABox) {
  key("By", QStringLiteral("3"));
  openWindow();
  scriptConfirmAndLogin({});
  run(win->cmdWrite);
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("### Send Data Config by LAN to Serial ###"), QString(),
                                     QStringLiteral("Error : Please insert IP or Port")}));
  key("By", QStringLiteral("2"));
  QTest::mouseClick(win->cmdSetting, Qt::LeftButton);  // closed without applying: settings reload
  scriptConfirmAndLogin({});
  run(win->cmdLoad);
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("### Load Data Config by Modem ###"), QStringLiteral("Initial COM Port..."), QString(),
                                     QStringLiteral("Error : Please input telephone number")}));
  EXPECT_TRUE(dialogs.boxes.empty());
}

struct DialCase {
  const char* name;
  pbxsim::DialResult result;
  const char* line;
  const char* box;  // "" for none
};

class Dialling : public TransferE2E, public ::testing::WithParamInterface<DialCase> {};
void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Dialling, ModemResultEndsTheCall) {
  SIMULATOR_ONLY(Modem, "its dial results");
  sim.faults().dial = GetParam().result;
  useType(Modem);
  openWindow();
  scriptConfirmAndLogin({});
  run(win->cmdLoad);
  EXPECT_EQ(logLines().mid(1), QStringList({QStringLiteral("Initial COM Port...") + dots(23) + QStringLiteral("OK"),
                                            QStringLiteral("Dialing..."), QString::fromLatin1(GetParam().line)}));
  EXPECT_EQ(dialogs.texts().join(QString()), QString::fromLatin1(GetParam().box));
  EXPECT_EQ(sim.dialled(), QStringList({QStringLiteral("5551234")}));
  EXPECT_FALSE(win->core().serial().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Results, Dialling,
                         ::testing::Values(DialCase{"Busy", pbxsim::DialResult::Busy, "Error : Line Busy", "LINE BUSY"},
                                           DialCase{"NoCarrier", pbxsim::DialResult::NoCarrier, "Error : No Carrier", "NO CARRIER"},
                                           DialCase{"NoDialTone", pbxsim::DialResult::NoDialtone, "Error : No Dial Tone", "NO DIAL TONE"},
                                           DialCase{"Silent", pbxsim::DialResult::Silent, "Cannot connect to modem (CW)", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the modem answers before and after the dial command. Without echo it says nothing in
// the first second after the dial, and the "OK" of its initialisation must not end the call; a
// slow modem answers its initialisation commands after the dial command has gone out, and
// those answers are not the dial's either. An "OK" to the dial itself still ends the call, and
// a modem that answers nothing within the pauses is not dialled.
struct ModemCase {
  const char* name;
  bool echo;
  int answerLag;  // the modem answers a command only once this many more have come
  pbxsim::DialResult dial;
  const char* line;  // the log line after "Dialing..."
  const char* box;   // "" for none
};

class ModemAnswers : public TransferE2E, public ::testing::WithParamInterface<ModemCase> {};
void PrintTo(const ModemCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ModemAnswers, OnlyTheDialsAnswerEndsTheDial) {
  const ModemCase& c = GetParam();
  SIMULATOR_ONLY(Modem, "a modem without echo or a slow one");
  sim.faults().modemEcho = c.echo;
  sim.faults().modemAnswerLag = c.answerLag;
  sim.faults().dial = c.dial;
  sim.faults().dialDelayMs = 3000;
  useType(Modem);
  openWindow();
  const QString line = QString::fromLatin1(c.line);
  const bool connects = line.startsWith(QStringLiteral("CONNECT"));
  scriptConfirmAndLogin(connects ? QStringList({password}) : QStringList());
  run(win->cmdWrite);
  EXPECT_EQ(logLines().value(3), line);
  EXPECT_EQ(handed, connects ? QStringList({QStringLiteral("Write 110")}) : QStringList());
  EXPECT_EQ(dialogs.texts().join(QString()), QString::fromLatin1(c.box));
  EXPECT_EQ(sim.dialled().size(), line == QStringLiteral("Cannot connect to modem") ? 0 : 1);
}

using pbxsim::DialResult;
INSTANTIATE_TEST_SUITE_P(
    Dial, ModemAnswers,
    ::testing::Values(ModemCase{"NoEcho", false, 0, DialResult::Connect, "CONNECT 9600", ""},
                      ModemCase{"SlowWithoutEcho", false, 1, DialResult::Connect, "CONNECT 9600", ""},
                      ModemCase{"SlowWithEcho", true, 1, DialResult::Connect, "CONNECT 9600", ""},
                      ModemCase{"DialAnsweredOk", false, 0, DialResult::Ok, "MODEM OK", ""},
                      ModemCase{"SlowDialAnsweredOk", false, 1, DialResult::Ok, "MODEM OK", ""},
                      ModemCase{"NoAnswerInThePauses", false, 5, DialResult::Connect, "Cannot connect to modem",
                                "Cannot connect to modem"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Failures, SilentSerialExchangeIsNotEstablished) {
  SIMULATOR_ONLY(Serial, "an exchange that falls silent");
  sim.faults().establish = pbxsim::EstablishAnswer::Silent;
  sim.faults().silentAfter = 0;
  useType(Serial);
  openWindow();
  scriptConfirmAndLogin({});
  run(win->cmdLoad);
  EXPECT_EQ(logLines().mid(2), QStringList({QString(), QStringLiteral("Cannot Established")}));
  run(win->cmdIdle);
  EXPECT_EQ(logLines().mid(4), QStringList({QStringLiteral("PING?"), QString(), QStringLiteral("Cannot Established")}));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Failures, SilentLanExchange) {
  SIMULATOR_ONLY(Lan, "an exchange that falls silent");
  sim.faults().silentAfter = 0;
  useType(Lan);
  openWindow();
  scriptConfirmAndLogin({});
  run(win->cmdLoad);
  EXPECT_EQ(logLines().mid(1), QStringList({QStringLiteral("Connected [127.0.0.1]"),
                                            QStringLiteral("Send set mode...") + dots(28) + QStringLiteral("Failed")}));
  EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Change to set mode failed")}));
  run(win->cmdIdle);
  EXPECT_EQ(logLines().mid(3), QStringList({QStringLiteral("PING?"), QString(), QStringLiteral("PING TIMEOUT")}));
}

TEST_F(Failures, ThreeWrongPasswordsEndTheLoginAndNormalModeIsSet) {
  useType(Serial);
  openWindow();
  // Passwords the exchange refuses (none of them the peer's own).
  QStringList wrong{QStringLiteral("111111"), QStringLiteral("222"), QStringLiteral("0")};
  for (QString& p : wrong)
    if (p == password) p = QStringLiteral("765432");
  scriptConfirmAndLogin(wrong);
  run(win->cmdLoad);
  const QStringList tail{QStringLiteral("Password incorrect or level password cannot set config."),
                         QStringLiteral("Please contact vender.")};
  const QStringList lines = logLines();
  // After the opening lines (a peer may say other ones), the refusal.
  EXPECT_EQ(external ? lines.mid(lines.size() - 2) : lines.mid(4), tail) << win->logText().toStdString();
  EXPECT_EQ(dialogs.texts(), QStringList(3, QStringLiteral("Password incorrect")));
  EXPECT_TRUE(handed.isEmpty());
  EXPECT_FALSE(win->core().serial().isOpen());
  if (simulator("its record of the logins and modes")) {
    EXPECT_EQ(sim.exchange().mode(), 0);
    EXPECT_EQ(sim.commands(0x0C).size(), 3);
  }
}

TEST_F(Failures, WrongThenRightPassword) {
  useType(Lan);
  openWindow();
  // A password the exchange refuses (not the peer's own).
  const QString wrong = password == QStringLiteral("654321") ? QStringLiteral("123456") : QStringLiteral("654321");
  scriptConfirmAndLogin({wrong, password});
  run(win->cmdWrite);
  EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Password incorrect")}));
  expectVersionLine(logLines().last(), false);
  ASSERT_EQ(handed.size(), 1);
  EXPECT_TRUE(handed[0].startsWith(QStringLiteral("Write ")));
}

TEST_F(Failures, CancelledLoginSetsNormalMode) {
  useType(0);
  openWindow();
  dialogs.modals.push_back([](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton); });
  dialogs.modals.push_back([](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Command2"), Qt::LeftButton); });
  run(win->cmdLoad);
  EXPECT_EQ(logLines().last(), QStringLiteral("User cancel"));
  if (simulator("the modes it was set to")) {
    EXPECT_EQ(sim.commands(0x0A).last().payload, QByteArray(1, '\0'));
  }
}

// An exchange that stops answering during the login is a lost link, not a wrong password.
TEST_F(Failures, LinkLostDuringLoginIsNoWrongPassword) {
  SIMULATOR_ONLY(Lan, "an exchange that falls silent");
  sim.faults().silentAfter = 2;  // set mode of phase 2 and of the login pass; nothing after
  useType(Lan);
  openWindow();
  scriptConfirmAndLogin({password, password, password});
  run(win->cmdLoad);
  EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection")}));
  EXPECT_FALSE(logLines().contains(QStringLiteral("Please contact vender.")));
}

struct VersionCase {
  int version;
  const char* word;
  const char* line;
};

class Versions : public TransferE2E, public ::testing::WithParamInterface<VersionCase> {};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.word << " at " << c.version; }

// Against a peer Load or Write runs at the peer's own version: refused or handed over as that is.
TEST_P(Versions, OnlyVersions100To110AreServed) {
  const VersionCase c = GetParam();
  sim.setVersion(c.version);
  useType(Lan);
  openWindow();
  scriptConfirmAndLogin({password});
  const bool load = QString::fromLatin1(c.word) == QStringLiteral("Load");
  run(load ? win->cmdLoad : win->cmdWrite);
  const QStringList lines = logLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(dialogs.boxes.empty());
  const int version = exchangeVersion(win->logText());
  if (external && version >= 100 && version <= 110) {
    EXPECT_EQ(handed, QStringList{QStringLiteral("%1 %2").arg(QString::fromLatin1(c.word)).arg(version)});
    expectVersionLine(lines.last(), load);
    return;
  }
  const QString refused = load ? QStringLiteral("Config Version = ") + formatVersionLoad(version) +
                                     QStringLiteral("|This software is old version, Please contact vender for upgrade software.")
                               : QStringLiteral("Version : ") + formatVersion(version) +
                                     QStringLiteral("|This software is old version, Please contact vender for upgrade this software.");
  EXPECT_EQ(lines.mid(lines.size() - 2).join(QStringLiteral("|")), external ? refused : QString::fromLatin1(c.line));
  EXPECT_TRUE(handed.isEmpty());
  if (simulator("its mode")) {
    EXPECT_EQ(sim.exchange().mode(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, Versions,
    ::testing::Values(
        VersionCase{111, "Load", "Config Version = 1.11|This software is old version, Please contact vender for upgrade software."},
        VersionCase{99, "Load", "Config Version = 0.99|This software is old version, Please contact vender for upgrade software."},
        VersionCase{111, "Write", "Version : 1.11|This software is old version, Please contact vender for upgrade this software."},
        VersionCase{0, "Write", "Version : .00|This software is old version, Please contact vender for upgrade this software."}),
    [](const auto& info) { return std::string(info.param.word) + "_" + std::to_string(info.param.version); });

// Closing the window in the middle of a transfer ends every wait at once and takes a serial
// exchange back to normal mode. The version answer comes 2.5 s late, inside the 3 s a try waits:
// a wait the close did not end would go on until that answer came, so the wait ended with the
// window where that answer had not gone out yet when the transfer ended. Before the wait can
// end, the close has the exchange set to normal mode; the clocks run at the program's own speed
// here, so that on a loaded machine too those answers come long before the late one is due.
TEST_F(Failures, ClosingMidTransferAbortsTheWaits) {
  SIMULATOR_ONLY(Serial, "a slow answer");
  clk::setSpeed(1);
  sim.setSpeed(1);
  sim.faults().lateMs = 2500;
  sim.faults().lateCode = 0x0B;  // the version answer is slow
  useType(Serial);
  openWindow();
  scriptConfirmAndLogin({password});
  bool closed = false, versionSent = false;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, win.get(), [this, &closed](const pbxsim::Command& c) {
    if (c.code == 0x0B) QTimer::singleShot(0, win.get(), [this, &closed] {
      closed = true;
      win->close();
    });
  });
  QObject::connect(&sim, &pbxsim::Simulator::traced, win.get(), [&versionSent](const pbxsim::TraceEntry& e) {
    if (e.dir == pbxsim::Dir::Out && e.text.startsWith(QStringLiteral("data frame: version"))) versionSent = true;
  });
  QTest::mouseClick(win->cmdLoad, Qt::LeftButton);
  const bool answeredBeforeTheEnd = versionSent;
  ASSERT_TRUE(closed);
  EXPECT_FALSE(answeredBeforeTheEnd) << "the version wait ended with the window, before the late answer";
  EXPECT_FALSE(win->isVisible());
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_TRUE(handed.isEmpty());
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_FALSE(clk::abortRequested());
  EXPECT_TRUE(CurrentForm.isEmpty());
  clk::pumpUntil([this] { return sim.exchange().mode() == 0; }, 5000);
  EXPECT_EQ(sim.exchange().mode(), 0);
}

// Over a modem phase 2 runs from the dial watch, after the button's handler has returned;
// closing the window there still ends its waits at once, with no box after the close.
TEST_F(Failures, ClosingDuringAModemTransferAbortsTheWaits) {
  SIMULATOR_ONLY(Modem, "a slow answer");
  sim.faults().lateMs = 2500;
  sim.faults().lateCode = 0x0B;  // the version answer is slow
  useType(Modem);
  openWindow();
  scriptConfirmAndLogin({password});
  qint64 closedAt = 0;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, win.get(), [this, &closedAt](const pbxsim::Command& c) {
    if (c.code == 0x0B && closedAt == 0) QTimer::singleShot(0, win.get(), [this, &closedAt] {
      closedAt = clk::nowMs();
      win->close();
    });
  });
  QTest::mouseClick(win->cmdLoad, Qt::LeftButton);
  ASSERT_TRUE(clk::pumpUntil([&closedAt] { return closedAt > 0; }, 60000));
  clk::pumpFor(3 * 3000 + 2000);  // longer than every try of the version request
  EXPECT_FALSE(win->isVisible());
  EXPECT_TRUE(handed.isEmpty());
  EXPECT_FALSE(win->logText().contains(QStringLiteral("version failed"))) << win->logText().toStdString();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_FALSE(clk::abortRequested());
}

// Closed in the pause after the modem's CONNECT, before phase 2 began: nothing more is sent
// and no box follows the close.
TEST_F(Failures, ClosingAfterTheModemConnectsStopsThere) {
  useType(Modem);
  openWindow();
  scriptConfirmAndLogin({password});
  bool closed = false;
  QObject::connect(win->Text1, &QPlainTextEdit::textChanged, win.get(), [this, &closed] {
    if (closed || !win->logText().contains(QStringLiteral("CONNECT"))) return;
    closed = true;
    QTimer::singleShot(0, win.get(), [this] { win->close(); });
  });
  QTest::mouseClick(win->cmdLoad, Qt::LeftButton);
  ASSERT_TRUE(clk::pumpUntil([&closed] { return closed && !clk::abortRequested(); }, 60000));
  clk::pumpFor(3 * 3000 + 2000);
  EXPECT_FALSE(win->isVisible());
  EXPECT_TRUE(handed.isEmpty());
  if (simulator("the modes it was set to")) {
    for (const pbxsim::Command& c : sim.commands(0x0A))  // only the close's normal mode
      EXPECT_EQ(c.payload.isEmpty() ? -1 : int(quint8(c.payload[0])), 0);
  }
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_FALSE(clk::abortRequested());
}

}  // namespace
}  // namespace e2e
