// The single-table sends of the transfer window (PBX link table, new exchange address, mini-bar
// items) against the simulator on each connection type: the bytes the exchange received, the
// log line by line, the boxes; the version refusals, a declined confirmation, a value that does
// not fit its record, and a mini-bar send the exchange stops acknowledging.
//
// With TRELLIUM_PEER_TYPE and TRELLIUM_PEER_TCP / TRELLIUM_PEER_SERIAL they run against that
// peer and check what the window shows; TRELLIUM_PEER_FILE then supplies the sections sent.
#include "E2EFixture.h"

#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/MiniBarRecords.h"
#include "records/RecordCodec.h"

#include <QLabel>
#include <QProgressBar>

namespace e2e {
namespace {

using namespace pbxlink;

// The texts one single-table send shows, in order of appearance: the command word left in
// PendingCommand, the banner's words, the confirmation question, the sending line, the finishing
// log line, the finishing box and the failure box. Every test compares them whole, so they are
// kept character for character, spaces included.
struct Command {
  const char* word;
  const char* what;  // the banner's words
  const char* question;
  const char* sending;
  const char* finishedLog;
  const char* finishedBox;
  const char* failedBox;
};

// The route send. Its finishing log line is the one the window writes for this command, even
// though it names all data config.
const Command kRoute{"WriteR", "Send PBX Link Table", "Do you want to send data PBX Link Table?",
                     "Sending PBX Link Table...", "Sending All Data Config Finished !!!",
                     "Send All Data Config Finished", "Sending PBX Link Table (RE)"};
// The word "WriteM" alone marks the mini-bar send throughout the fixture: it selects its button,
// its version rule (refusal), its item payloads and its shorter opening lines.
const Command kMiniBar{"WriteM", "Send Mini Bar", "Do you want to send data Mini Bar?", "Sending Mini Bar data...",
                       "Send Mini Bar Data Config Finished !!!", "Send Mini Bar Data Config Finished",
                       "Sending Mini Bar Failed (RE)"};
// The address send. Any word other than WriteR or WriteM falls to this command in button().
const Command kAddress{"WriteIP", "Send New PBX IP Address", "Do you want to send new address PBX?",
                       "Sending New PBX IP Address...", "Send  Data Finished !!!", "Send Data Finished",
                       "Sending new PBX IP Address  (RE)"};

// The sections a peer's own file replaces in useType; copySection only copies the keys it lists
// for them.
const QStringList kSections{QStringLiteral("TblRoute"), QStringLiteral("IP"), QStringLiteral("MiniBar")};

// A fixture for one single-table send per test. SetUp writes a small route, address and mini-bar
// configuration. A test then picks a connection type, opens the real window, scripts the
// confirmation and login, and runs one button.
class SingleSend : public TransferE2E {
 protected:
  // The base SetUp runs first, so `config` exists before the rows below are written into it.
  void SetUp() override {
    TransferE2E::SetUp();
    // The writes below go through one ProfileBatch held for the rest of SetUp.
    platform::ProfileBatch batch;
    // Route rows 01, 05 and 16 are filled; BuildErrors overwrites row 05 or PID to make the route
    // builder fail.
    table("TblRoute", "PID", "3");
    table("TblRoute", "GW", "2");
    table("TblRoute", "01", "1|2|");
    table("TblRoute", "05", "15|15|");
    table("TblRoute", "16", "0|1|");
    // The address table's MAC and IP keys; BuildErrors overwrites each with a value the builder
    // rejects.
    table("IP", "MAC", "0A|1B|");
    table("IP", "IP", "192|168|1|20|");
    // Items 001, 300 and 512 are the first, a middle and the last of the 512 items. Item 300 lands
    // at index 299 of the exchange's mini-bar. Item 512's price of 65000 is built without error,
    // which is the contrast to BuildErrors' 70000.
    table("MiniBar", "001", "Cola|25|");
    table("MiniBar", "002", "Water|10|");
    table("MiniBar", "300", "Snack|F|");
    table("MiniBar", "512", "Last|65000|");
  }

  // The connection of `type` (PeerE2E::useType); against the peer of a field test that names
  // its own file (TRELLIUM_PEER_FILE), that file's tables replace the test's own. The other
  // types run on the simulator and keep the test's tables.
  void useType(int type) {
    // Picks the connection as the peer fixture does; the table replacement below only follows for
    // an external peer.
    PeerE2E::useType(type);
    const QString peerFile = env("TRELLIUM_PEER_FILE");
    // With no peer file, or on the simulator, the SetUp tables stay as they are.
    if (!external || peerFile.isEmpty()) return;
    platform::ProfileBatch batch;
    for (const QString& s : kSections) {
      // Each section is deleted before the copy, so none of the test's keys can survive beside the
      // peer's.
      DeleteSection(config, s);
      copySection(peerFile, s);
    }
    // The copy must reach the file before the window reads it, hence the explicit commit.
    EXPECT_TRUE(batch.commit());
  }

  void table(const char* section, const char* key, const char* value) {
    WriteKey(config, QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(value));
  }

  // Copies a fixed list of keys rather than whole sections.
  void copySection(const QString& from, const QString& section) {
    QStringList keys{QStringLiteral("PID"), QStringLiteral("GW"), QStringLiteral("MAC"), QStringLiteral("IP")};
    // The mini-bar item keys, three digits wide: n = 7 gives "007", up to "512".
    for (int n = 1; n <= 512; ++n) keys << QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    // The route row keys, two digits wide: n = 7 gives "07", up to "16".
    for (int n = 1; n <= 16; ++n) keys << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // Keys empty in the peer's file are skipped, so after the section's deletion they stay absent
    // rather than present and empty.
    for (const QString& k : keys)
      if (const QString v = ReadKey(from, section, k); !v.isEmpty()) WriteKey(config, section, k, v);
  }

  // The real window: what follows the version gate runs.
  void openWorkingWindow() {
    // A new frmConnect each call; a window from an earlier call is destroyed as `win` is replaced.
    win = std::make_unique<frmConnect>();
    win->show();
  }

  // Queues Yes for the confirmation box, then a handler for the login dialog that types each
  // password into Text1 and clicks Command1. It stops as soon as the dialog is no longer visible,
  // so spare passwords are never typed.
  void scriptYesAndLogin(const QStringList& passwords) {
    dialogs.answers.push_back(platform::vbYes);
    // An empty list queues only the Yes; OpeningFailures uses this, since those sends fail before
    // any login.
    if (passwords.isEmpty()) return;
    dialogs.modals.push_back([passwords](QDialog& d) {
      for (const QString& p : passwords) {
        if (!d.isVisible()) break;
        d.findChild<QLineEdit*>("Text1")->setText(p);
        QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton);
      }
    });
  }

  QPushButton* button(const Command& c) const {
    const QString w = QString::fromLatin1(c.word);
    // The button is chosen by the command's word, not by the Command object.
    return w == QStringLiteral("WriteR") ? win->cmdSendRoute : w == QStringLiteral("WriteM") ? win->cmdSendMiniBar : win->cmdSendIP;
  }

  // The first log line of every run, built from the command's words and the trimmed type word.
  static QString banner(const Command& c, int type) {
    return QStringLiteral("### %1 by %2 ###").arg(QString::fromLatin1(c.what), typeWord(type).trimmed());
  }

  // The head and record of a configuration table as the exchange receives them.
  QByteArray tablePayload(int code) const {
    // The record is built at 1.10, the version the simulator answers with, so it matches what the
    // window sends there.
    const records::Built b = records::FindCodec(code)->build(records::KeyReader(config), 110);
    EXPECT_TRUE(b.ok()) << b.error.toStdString();
    QByteArray p;
    // A four-byte head: the table code, a zero, the record's length as one byte, and a zero. For
    // example, a 20-byte record of table 37 gets 25 00 14 00.
    p.append(char(code)).append('\0').append(char(b.bytes.size())).append('\0');
    return p + b.bytes;
  }

  QByteArray miniBarPayload(int item) const {
    const records::Built b = records::Build_MiniBarBlock(records::KeyReader(config), item);
    QByteArray p;
    // Item numbers go zero-based, low byte first, then 32 and a zero. Item 300 is index 299 =
    // 0x012B, which gives the head 2B 01 20 00.
    p.append(char((item - 1) & 0xFF)).append(char((item - 1) >> 8)).append(char(32)).append('\0');
    return p + b.bytes;
  }

  // What the window says when `c` is refused at `version`; "" where it is served (the mini-bar
  // items from 1.06 on, the others 1.01 to 1.10).
  static QString refusal(const Command& c, int version) {
    // Mini-bar items are refused only below 1.06 and have no upper bound, so 250 is served; route
    // and address are served from 1.01 to 1.10 only, so 100 and 111 are refused.
    if (QString::fromLatin1(c.word) == QStringLiteral("WriteM"))
      return version >= 106 ? QString() : QStringLiteral("EPROM is old version, Please contact vender for upgrade.");
    return version >= 101 && version <= 110
               ? QString()
               : QStringLiteral("This software is old version, Please contact vender for upgrade this software.");
  }

  // The end of the log after `c` ran at `version`: the refusal after the version line, or the
  // table sent and the finishing line.
  static QStringList ending(const Command& c, int version) {
    const QString refused = refusal(c, version);
    // A refused command ends right after the version line, with no sending line.
    if (!refused.isEmpty()) return {QStringLiteral("Version : ") + formatVersion(version), refused};
    // A served command ends with the sending line and 17 dots, an empty line, then the command's
    // finishing line.
    return {QString::fromLatin1(c.sending) + dots(17) + QStringLiteral("OK"), QString(), QString::fromLatin1(c.finishedLog)};
  }
  void expectEnding(const Command& c, int version) {
    // Compares only as many trailing lines as ending() gives, so the opening lines, which differ
    // by type, do not matter here.
    const QStringList want = ending(c, version), lines = logLines();
    EXPECT_EQ(lines.mid(lines.size() - want.size()), want) << c.word << "\n" << win->logText().toStdString();
  }

  void expectConfirmation(const Command& c) {
    // The first box of every run is the confirmation: a Yes/No question in information style,
    // titled "Trellium".
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromLatin1(c.question));
    EXPECT_EQ(dialogs.boxes[0].style, platform::vbYesNo + platform::vbInformation);
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
  }
};

// ---- each command on each connection type ------------------------------------------------------

struct TypedCase {
  // One command on one connection type; `name` points into typedCases' static name list.
  const Command* command;
  int type;
  const char* name;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class EveryTypeSingle : public SingleSend, public ::testing::WithParamInterface<TypedCase> {
 protected:
  // The whole log of a send that succeeds at `version`.
  QStringList expectedLines(const Command& c, int type, int version) const {
    // The mini-bar send writes no "Connected" line and a shorter COM port line; the lines after
    // the opening lines are the same for every type.
    const bool mini = QString::fromLatin1(c.word) == QStringLiteral("WriteM");
    const QString check = QStringLiteral("Check your connection...") + dots(17) + QStringLiteral("OK");
    const QString connected = QStringLiteral("Connected [127.0.0.1]");
    QStringList l{banner(c, type)};
    switch (type) {
      case Serial:
        // The dotted COM port line differs by command: 31 dots for the mini-bar send, 45 for the
        // others.
        l << QStringLiteral("Initial COM Port...") + dots(mini ? 31 : 45) + QStringLiteral("OK") << check;
        break;
      case Modem:
        // Modem always uses 45 dots, then dials and reports the simulator's connect line.
        l << QStringLiteral("Initial COM Port...") + dots(45) + QStringLiteral("OK") << QStringLiteral("Dialing...")
          << QStringLiteral("CONNECT 9600");
        break;
      case LanToSerial:  // established and probed like Load and Write
        if (!mini) l << connected;
        l << check;
        break;
      default:
        // Lan and the Server type (0) only connect, with no connection check line.
        if (!mini) l << connected;
    }
    // From set mode on, every type writes the same lines, with the version formatted from the
    // value the exchange gave.
    l << QStringLiteral("Send set mode...") + dots(30) + QStringLiteral("OK") << QStringLiteral("Version : ") + formatVersion(version)
      << QString::fromLatin1(c.sending) + dots(17) + QStringLiteral("OK") << QString()
      << QString::fromLatin1(c.finishedLog);
    return l;
  }
};

TEST_P(EveryTypeSingle, SendsTheTableAndReportsIt) {
  const Command& c = *GetParam().command;
  const int type = GetParam().type;
  const QString word = QString::fromLatin1(c.word);
  const bool mini = word == QStringLiteral("WriteM");
  useType(type);
  openWorkingWindow();
  // A known clock text, so the end of the test can show the TCP types leave it untouched.
  win->lblTime->setText(QStringLiteral("00:01:02"));
  scriptYesAndLogin({password});
  run(button(c));

  const QStringList lines = logLines();
  // The version is read back from the log, since a peer may report a version other than the
  // simulator's.
  const int version = exchangeVersion(win->logText());
  EXPECT_EQ(lines.first(), banner(c, type));
  // After the run, PendingCommand holds the command's word.
  EXPECT_EQ(PendingCommand, word);
  expectConfirmation(c);
  if (!refusal(c, version).isEmpty()) {  // a peer at a version the command does not serve
    // The simulator runs at 1.10, where every command is served, so only a peer can land here.
    ASSERT_TRUE(external) << "the simulator is at 1.10";
    expectEnding(c, version);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "the confirmation only";
    // After a refusal, both the serial port and the socket are closed.
    EXPECT_FALSE(win->core().serial().isOpen());
    EXPECT_FALSE(win->core().socket().isConnected());
    return;
  }
  const QStringList want = expectedLines(c, type, version);
  if (external) {  // the peer's own words up to set mode, then the window's
    const QString setMode = QStringLiteral("Send set mode...") + dots(30) + QStringLiteral("OK");
    // Lines before set mode depend on the peer's link and are skipped; the rest must match
    // exactly.
    EXPECT_EQ(lines.mid(lines.indexOf(setMode)), want.mid(want.indexOf(setMode))) << win->logText().toStdString();
  } else {
    EXPECT_EQ(lines, want) << win->logText().toStdString();
  }
  // Two boxes: the confirmation and the finishing box.
  ASSERT_EQ(dialogs.boxes.size(), 2u) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(dialogs.boxes[1].text, QString::fromLatin1(c.finishedBox));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbInformation);
  // The bar's range is 512 for the mini-bar items and 1 for a single table; the bar ends at 1
  // either way.
  EXPECT_EQ(win->ProgressBar1->maximum(), mini ? 512 : 1);
  EXPECT_EQ(win->ProgressBar1->value(), 1);
  EXPECT_FALSE(win->core().serial().isOpen());
  EXPECT_FALSE(win->core().socket().isConnected());
  // Serial and Modem may change the clock label, so it is checked only on the other types.
  if (type != Serial && type != Modem) {
    EXPECT_EQ(win->lblTime->text(), QStringLiteral("00:01:02")) << "no clock on the TCP types";
  }
  if (!simulator("the modes, tables and items it received")) return;

  // Phase 2 put the exchange into the command's mode (the login then sets 1) and left it there.
  QList<QByteArray> modes;
  // Commands 0x0A carry the modes the exchange was put into, in the order received.
  for (const pbxsim::Command& m : sim.commands(0x0A)) modes << m.payload;
  EXPECT_EQ(modes, QList<QByteArray>({QByteArray(1, char(mini ? 4 : 1)), QByteArray(1, '\1')}));
  // The mode stays 1 after the send.
  EXPECT_EQ(sim.exchange().mode(), 1);
  if (type == Modem) {  // hung up before the port closed
    // Waits up to 2000 ms for the simulator to trace the hang-up before checking for it.
    clk::pumpUntil([this] { return sim.trace().toText().contains(QStringLiteral("ATH0 received")); }, 2000);
    EXPECT_TRUE(sim.trace().toText().contains(QStringLiteral("modem hangs up: ATH0 received"))) << sim.trace().toText().right(1500).toStdString();
  }
  if (mini) {
    const QList<pbxsim::Command> items = sim.commands(0x11);
    // All 512 items arrive, in item order, each with the head miniBarPayload gives it.
    ASSERT_EQ(items.size(), 512);
    for (int item = 1; item <= 512; ++item) ASSERT_EQ(items[item - 1].payload, miniBarPayload(item)) << item;
    // Item 300 sits at index 299 and starts with its name from SetUp.
    EXPECT_EQ(sim.exchange().miniBar(299).left(5), QByteArray("Snack"));
    EXPECT_TRUE(sim.commands(0x01).isEmpty());
  } else {
    // The route send builds table 37 and the address send table 44.
    const int code = word == QStringLiteral("WriteR") ? 37 : 44;
    const QList<pbxsim::Command> sent = sim.commands(0x01);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].payload, tablePayload(code));
    // The exchange stores the record without its four-byte head.
    EXPECT_EQ(sim.exchange().table(code), tablePayload(code).mid(4));
    EXPECT_TRUE(sim.commands(0x11).isEmpty());
  }
}

// Fifteen cases: three commands on each of five types.
std::vector<TypedCase> typedCases() {
  std::vector<TypedCase> cases;
  const std::pair<int, const char*> types[] = {
      {Serial, "Serial"}, {Modem, "Modem"}, {LanToSerial, "LanToSerial"}, {Lan, "Lan"}, {0, "Server"}};
  const std::pair<const Command*, const char*> commands[] = {{&kRoute, "Route"}, {&kMiniBar, "MiniBar"}, {&kAddress, "IP"}};
  // The names are static, because each case keeps only a c_str pointer into them.
  static std::vector<std::string> names;
  // The reserve must cover every name pushed; a reallocation would move the earlier strings and
  // leave those pointers dangling.
  names.reserve(15);
  for (const auto& [command, cname] : commands)
    for (const auto& [type, tname] : types) {
      names.push_back(std::string(cname) + "_" + tname);
      cases.push_back({command, type, names.back().c_str()});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryTypeSingle, ::testing::ValuesIn(typedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- LAN to Serial: the data link starts afresh for every command ---------------------------------

TEST_F(SingleSend, LanToSerialEstablishesTheLinkForEverySend) {
  useType(LanToSerial);
  openWorkingWindow();
  // One window sends three times, the route twice, so each send must open its own link.
  for (const Command* c : {&kRoute, &kAddress, &kRoute}) {
    scriptYesAndLogin({password});
    run(button(*c));
    expectEnding(*c, exchangeVersion(win->logText()));
  }
  if (!simulator("its trace of the connections")) return;
  // Each connection: the establish frame, the idle probe, then set mode.
  for (int connection = 1; connection <= 3; ++connection) {
    QStringList order;
    for (const pbxsim::TraceEntry& e : sim.trace().entries())
      if (e.connection == connection && e.dir == pbxsim::Dir::In &&
          (e.text.contains(QStringLiteral("establish")) || e.text.contains(QStringLiteral("idle")) ||
           e.text.contains(QStringLiteral("set mode"))))
        order << e.text;
    ASSERT_GE(order.size(), 3) << sim.trace().toText().toStdString();
    // The establish frame must come first and the idle probe second; set mode is only required to
    // be among the three or more entries.
    EXPECT_TRUE(order[0].contains(QStringLiteral("establish"))) << order.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(order[1].contains(QStringLiteral("idle"))) << order.join(QStringLiteral(" / ")).toStdString();
  }
  // Each of the three sends delivered exactly one table.
  EXPECT_EQ(sim.commands(0x01).size(), 3);
}

// ---- versions the commands do not serve -----------------------------------------------------------

struct RefusalCase {
  const Command* command;
  int version;
  const char* lines;  // the last two log lines, joined by "|"
};

class Refusals : public SingleSend, public ::testing::WithParamInterface<RefusalCase> {};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.command->word << " at " << c.version; }

// Against a peer the command runs at the peer's own version: refused or served as that is.
TEST_P(Refusals, VersionOutsideTheRangeIsRefusedAndNormalModeSet) {
  const RefusalCase c = GetParam();
  // The version is set before the type and window, so the simulator answers the version query with
  // it.
  sim.setVersion(c.version);
  useType(Lan);
  openWorkingWindow();
  scriptYesAndLogin({password});
  run(button(*c.command));
  if (external) {
    const int version = exchangeVersion(win->logText());
    expectEnding(*c.command, version);
    // A peer may serve the command: that gives two boxes (confirmation and finishing box); a
    // refusal gives one.
    EXPECT_EQ(dialogs.boxes.size(), refusal(*c.command, version).isEmpty() ? 2u : 1u);
    return;
  }
  const QStringList lines = logLines();
  ASSERT_GE(lines.size(), 2);
  // Checked both against the literal text and against ending(), so refusal() and the expected
  // words are held to each other.
  EXPECT_EQ(lines.mid(lines.size() - 2).join(QStringLiteral("|")), QString::fromLatin1(c.lines));
  EXPECT_EQ(lines.mid(lines.size() - 2), ending(*c.command, c.version));
  EXPECT_EQ(dialogs.boxes.size(), 1u) << "the confirmation only";
  EXPECT_TRUE(sim.commands(0x01).isEmpty());
  EXPECT_TRUE(sim.commands(0x11).isEmpty());
  // After a refusal the exchange is put back into mode 0, and the last set mode sent carries 0.
  EXPECT_EQ(sim.exchange().mode(), 0);
  EXPECT_EQ(sim.commands(0x0A).last().payload, QByteArray(1, '\0'));
}

// Each command just below and just above its served range. Mini-bar at version 0 shows the version
// as ".00".
INSTANTIATE_TEST_SUITE_P(
    Versions, Refusals,
    ::testing::Values(
        RefusalCase{&kRoute, 100, "Version : 1.00|This software is old version, Please contact vender for upgrade this software."},
        RefusalCase{&kRoute, 111, "Version : 1.11|This software is old version, Please contact vender for upgrade this software."},
        RefusalCase{&kAddress, 100, "Version : 1.00|This software is old version, Please contact vender for upgrade this software."},
        RefusalCase{&kAddress, 111, "Version : 1.11|This software is old version, Please contact vender for upgrade this software."},
        RefusalCase{&kMiniBar, 105, "Version : 1.05|EPROM is old version, Please contact vender for upgrade."},
        RefusalCase{&kMiniBar, 0, "Version : .00|EPROM is old version, Please contact vender for upgrade."}),
    [](const auto& info) { return std::string(info.param.command->word) + "_" + std::to_string(info.param.version); });

// The mini-bar send has no upper version limit; the lowest served versions of the others are
// 1.01 and 1.06.
// Against a peer each command runs at the peer's own version.
TEST_F(SingleSend, LowestAndOpenEndedVersionsAreServed) {
  // The lowest served versions and one far above 1.10, where only the mini-bar send is served.
  for (const auto& [command, version] : {std::pair{&kRoute, 101}, std::pair{&kAddress, 101}, std::pair{&kMiniBar, 106},
                                         std::pair{&kMiniBar, 250}}) {
    sim.setVersion(version);
    // The window is opened once and reused for every send in the loop.
    if (!win) {
      useType(Lan);
      openWorkingWindow();
    }
    scriptYesAndLogin({password});
    run(button(*command));
    if (external) {
      expectEnding(*command, exchangeVersion(win->logText()));
      // A peer's version does not change with setVersion, so the 250 entry would repeat the 106
      // run.
      if (version == 250) break;  // the mini-bar items ran once already
      continue;
    }
    // The simulator takes each version in turn, and each send must reach its finishing line.
    EXPECT_EQ(logLines().last(), QString::fromLatin1(command->finishedLog)) << command->word << " " << version;
  }
}

// ---- declined, a value that does not fit --------------------------------------------------------

TEST_F(SingleSend, DecliningChangesNothing) {
  useType(Lan);
  openWorkingWindow();
  for (const Command* c : {&kRoute, &kMiniBar, &kAddress}) {
    // State left by an earlier transfer, set before each click so the test can show a No answer
    // leaves it alone.
    PendingCommand = QStringLiteral("Load");
    win->ProgressBar1->setRange(0, 46);
    win->ProgressBar1->setValue(7);
    const QString before = win->logText();
    dialogs.answers.push_back(platform::vbNo);
    // A plain click with No queued: the question is asked, and nothing after it may run.
    QTest::mouseClick(button(*c), Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes.back().text, QString::fromLatin1(c->question));
    EXPECT_EQ(PendingCommand, QStringLiteral("Load")) << c->word;
    EXPECT_EQ(win->logText(), before);
    EXPECT_EQ(win->ProgressBar1->maximum(), 46);
    EXPECT_EQ(win->ProgressBar1->value(), 7);
    EXPECT_FALSE(win->core().transferRunning());
    EXPECT_TRUE(button(*c)->isEnabled());
  }
  // One confirmation per command, and no other box.
  EXPECT_EQ(dialogs.boxes.size(), 3u);
  if (simulator("its record of connections")) {
    // A declined send never connects.
    EXPECT_EQ(sim.connectionCount(), 0);
  }
}

struct BuildCase {
  const Command* command;
  const char* section;
  const char* key;
  const char* value;
};

class BuildErrors : public SingleSend, public ::testing::WithParamInterface<BuildCase> {};
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.command->word << " " << c.section << "/" << c.key << "=" << c.value; }

TEST_P(BuildErrors, ValueThatDoesNotFitStopsBeforeAnythingIsSent) {
  // The rejected value overwrites the SetUp key before the window opens and reads the file.
  const BuildCase c = GetParam();
  table(c.section, c.key, c.value);
  useType(Lan);
  openWorkingWindow();
  scriptYesAndLogin({password});
  run(button(*c.command));
  // A peer at a version the command does not serve refuses it before any record is built.
  const int version = exchangeVersion(win->logText());
  if (!refusal(*c.command, version).isEmpty()) {
    ASSERT_TRUE(external) << "the simulator is at 1.10";
    expectEnding(*c.command, version);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "the confirmation only";
    return;
  }

  // The description the record builder gives for the value.
  const records::KeyReader in(config);
  const QString word = QString::fromLatin1(c.command->word);
  QString description;
  if (word == QStringLiteral("WriteM")) {
    // The first mini-bar item whose build fails gives the description; later items are not tried.
    for (int item = 1; item <= records::kMiniBarItems && description.isEmpty(); ++item)
      description = records::Build_MiniBarBlock(in, item).error;
  } else {
    // The route or address table is built at 1.10, as the window builds it against the simulator.
    description = records::FindCodec(word == QStringLiteral("WriteR") ? 37 : 44)->build(in, 110).error;
  }
  ASSERT_FALSE(description.isEmpty());
  // The sending line stands without dots or OK, followed by the builder's own description.
  EXPECT_EQ(logLines().mid(logLines().size() - 2),
            QStringList({QString::fromLatin1(c.command->sending), QStringLiteral("Error : ") + description}))
      << win->logText().toStdString();
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, description);
  // The box repeats the description in critical style, and the socket is closed afterwards.
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  EXPECT_FALSE(win->core().socket().isConnected());
  if (!simulator("the tables and items it received")) return;
  EXPECT_TRUE(sim.commands(0x01).isEmpty());
  EXPECT_TRUE(sim.commands(0x11).isEmpty()) << "no item goes out before every item is built";
}

// Each value is one the builder reports an error for: a route row of 16, a PID of 300, an address
// octet of 300, a MAC byte of 1FF, and a mini-bar price of 70000, where SetUp's 65000 builds.
INSTANTIATE_TEST_SUITE_P(Values, BuildErrors,
                         ::testing::Values(BuildCase{&kRoute, "TblRoute", "05", "16|1|"},
                                           BuildCase{&kRoute, "TblRoute", "PID", "300"},
                                           BuildCase{&kAddress, "IP", "IP", "192|168|1|300|"},
                                           BuildCase{&kAddress, "IP", "MAC", "1FF|0|"},
                                           BuildCase{&kMiniBar, "MiniBar", "400", "Tea|70000|"}),
                         [](const auto& info) {
                           return std::string(info.param.command->word) + "_" + info.param.section + "_" + info.param.key;
                         });

// ---- openings that fail -------------------------------------------------------------------------

struct OpeningCase {
  const Command* command;
  int type;
  // For example, "|Error" stands for an empty line and then the error line.
  const char* lines;  // the log after the banner, lines joined by "|"; "." + n: n full stops
  const char* box;    // "" for none
};

// "Initial COM Port...|.45Failed" -> the dotted text with 45 full stops.
QString withDots(QString text) {
  static const QRegularExpression run(QStringLiteral("\\.(\\d+)"));
  // Matching starts again from the beginning after every replacement, because the text has
  // changed. The dots put in contain no digits, so the loop ends.
  for (auto m = run.match(text); m.hasMatch(); m = run.match(text))
    text.replace(m.capturedStart(), m.capturedLength(), dots(m.captured(1).toInt()));
  return text;
}

class OpeningFailures : public SingleSend, public ::testing::WithParamInterface<OpeningCase> {};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.command->word << " by " << typeWord(c.type).trimmed().toStdString(); }

TEST_P(OpeningFailures, NothingIsSentAndTheWindowIsGivenBack) {
  const OpeningCase c = GetParam();
  // The type and a port 3 mapped to a device that does not exist: Serial cannot open it, and Modem
  // and Lan stop earlier for lack of a number or an address.
  key("By", QString::number(c.type));
  key("Port", QStringLiteral("3"));
  setSerialDevice(3, dir.filePath(QStringLiteral("no-such-tty")));
  openWorkingWindow();
  // Only the Yes is queued, since these sends fail before any login.
  scriptYesAndLogin({});
  run(button(*c.command));
  const QStringList lines = logLines();
  EXPECT_EQ(lines.first(), banner(*c.command, c.type));
  EXPECT_EQ(lines.mid(1).join(QStringLiteral("|")).toStdString(), withDots(QString::fromLatin1(c.lines)).toStdString());
  // Boxes after the confirmation, joined; "" in a case means no box at all.
  const QStringList texts = dialogs.texts().mid(1);
  EXPECT_EQ(texts.join(QString()), QString::fromLatin1(c.box));
  // The bar stays at 0 when nothing was sent.
  EXPECT_EQ(win->ProgressBar1->value(), 0);
}

// Only the mini-bar send on a modem writes its COM port line before the telephone error; the other
// sends report the missing number after an empty line.
INSTANTIATE_TEST_SUITE_P(
    Openings, OpeningFailures,
    ::testing::Values(
        OpeningCase{&kAddress, Modem, "|Error : Please input telephone number", ""},
        OpeningCase{&kRoute, Modem, "|Error : Please input telephone number", ""},
        OpeningCase{&kMiniBar, Modem, "Initial COM Port...||Error : Please input telephone number", ""},
        OpeningCase{&kRoute, Serial, "Initial COM Port....45Failed",
                    "Initial COM Port failed"},
        OpeningCase{&kMiniBar, Serial, "Initial COM Port....31Failed", "Initial COM Port failed"},
        OpeningCase{&kMiniBar, Lan, "|Error : Please insert IP or Port", ""}),
    [](const auto& info) { return std::string(info.param.command->word) + "_" + caseName(typeWord(info.param.type)); });

// ---- the mini-bar send's progress and an exchange that stops acknowledging -----------------------

TEST_F(SingleSend, MiniBarShowsItsProgressAndStopsAtTheFirstUnacknowledgedItem) {
  // Simulator only: it must stop answering partway through the items.
  SIMULATOR_ONLY(Lan, "an exchange that falls silent");
  // Set mode, the login's set mode and password, the version, then 100 items.
  sim.faults().silentAfter = 4 + 100;
  useType(Lan);
  openWorkingWindow();
  // A value left at 7 shows whether the send resets the bar before its first item.
  win->ProgressBar1->setValue(7);  // left by an earlier transfer
  QList<int> progress;
  // Records every value the bar takes, in order, from the reset onward.
  QObject::connect(win->ProgressBar1, &QProgressBar::valueChanged, win.get(), [&progress](int v) { progress << v; });
  scriptYesAndLogin({password});
  run(win->cmdSendMiniBar);

  ASSERT_GE(progress.size(), 101);
  // The first change is the reset to 0, then one step per acknowledged item: progress[n] == n for
  // n up to 100.
  EXPECT_EQ(progress.first(), 0);
  for (int item = 1; item <= 100; ++item) ASSERT_EQ(progress[item], item);
  EXPECT_EQ(win->ProgressBar1->value(), 101) << "the bar stays at the item not acknowledged";
  EXPECT_EQ(logLines().last(), QStringLiteral("Sending Mini Bar data...") + dots(18) + QStringLiteral("Failed"));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Sending Mini Bar Failed (RE)"));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  // Only 100 items are recorded as received, and the socket is closed after the failure.
  EXPECT_EQ(sim.commands(0x11).size(), 100);
  EXPECT_FALSE(win->core().socket().isConnected());
}

// The same stop on the serial line: the exchange answers an item with an error until the
// command layer gives up.
TEST_F(SingleSend, SerialMiniBarErrorReplyFailsTheSend) {
  SIMULATOR_ONLY(Serial, "its error replies");
  useType(Serial);
  openWorkingWindow();
  int itemsBefore = 0;
  // Counts items as the simulator receives them. From the 10th on, the simulator answers item
  // commands (0x11) with errors, up to 1000 times, more than the send will retry.
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, win.get(), [this, &itemsBefore](const pbxsim::Command& c) {
    if (c.code == 0x11 && ++itemsBefore == 10) {
      sim.faults().errorCount = 1000;
      sim.faults().errorCode = 0x11;
    }
  });
  scriptYesAndLogin({password});
  run(win->cmdSendMiniBar);
  EXPECT_EQ(logLines().last(), QStringLiteral("Sending Mini Bar data...") + dots(18) + QStringLiteral("Failed"));
  EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Sending Mini Bar Failed (RE)"));
  // The bar stops near the tenth item, so its value stays below 11.
  EXPECT_LT(win->ProgressBar1->value(), 11);
  // The serial port is closed after the failed send.
  EXPECT_FALSE(win->core().serial().isOpen());
}

}  // namespace
}  // namespace e2e
