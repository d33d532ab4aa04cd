// Sends to a slow exchange that refuses one command in the middle: every answer comes after
// the program has tried again, and the exchange answers the repeat as well. A billing send (of
// one-packet sectors and of sectors in several pieces), a send-all (the Write of frmConnect) and
// the mini-bar send either complete with the exchange holding what was sent, or fail with their
// message; never complete with a command the exchange refused. Without an error the send
// completes; a command refused at every try fails it. Where the line loses the answer to a
// version request (the recount an error reply brings about, or the first try of the transfer's
// own "Get version"), the billing send and the send-all complete all the same: a lost answer
// costs tries, never a later command. On Serial, LAN and the relay server.
#include "WholeTransfer.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "platform/ProfileFile.h"
#include "records/MiniBarRecords.h"
#include "records/RecordCodec.h"

#include "DataLink.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

// Makes every answer of the simulator late: a packet is answered `firstMs` after it came, the
// same packet sent again `repeatMs` after. A repeat answered sooner than the first packet puts
// the answer owed to one command's repeat inside the first wait of the next command, whatever
// the machine's pace. With `enquiriesAtOnce` an enquiry is answered as it comes, before the OK
// still owed to the piece it asks about.
class LateAnswers {
 public:
  LateAnswers(pbxsim::Simulator& sim, int firstMs, int repeatMs, bool enquiriesAtOnce = false) : sim_(sim) {
    sim.faults().lateMs = firstMs;
    auto last = std::make_shared<QByteArray>();
    watch_ = QObject::connect(&sim, &pbxsim::Simulator::traced, &context_,
                              [&sim, last, firstMs, repeatMs](const pbxsim::TraceEntry& e) {
                                // The packet as it came (frame, bare packet or envelope), before
                                // it is answered.
                                if (e.dir != pbxsim::Dir::In || e.bytes.isEmpty()) return;
                                if (!e.text.startsWith(QLatin1String("data frame:")) &&
                                    !e.text.startsWith(QLatin1String("packet:")) &&
                                    !e.text.startsWith(QLatin1String("envelope:")))
                                  return;
                                sim.faults().lateMs = e.bytes == *last ? repeatMs : firstMs;
                                *last = e.bytes;
                              });
    // An enquiry is recorded as it comes, after its packet was traced and before it is answered.
    if (enquiriesAtOnce)
      enquiries_ = QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &context_, [&sim](const pbxsim::Command& c) {
        if (c.code == 0x0D) sim.faults().lateMs = 0;
      });
  }
  // Every answer from here on comes at once.
  void stop() {
    QObject::disconnect(watch_);
    QObject::disconnect(enquiries_);
    sim_.faults().lateMs = 0;
  }

 private:
  pbxsim::Simulator& sim_;
  QObject context_;
  QMetaObject::Connection watch_;
  QMetaObject::Connection enquiries_;
};

// Error replies to the first `count` times the exchange would carry out a command `target`
// picks (tries of it included), and to no other command. Returns the number given so far.
std::shared_ptr<int> refuse(pbxsim::Simulator& sim, QObject* context,
                            std::function<bool(const pbxsim::Command&)> target, int count) {
  auto given = std::make_shared<int>(0);
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, context,
                   [&sim, given, target, count](const pbxsim::Command& c) {
                     // Told as the command is recorded, before the exchange carries it out.
                     const bool error = target(c) && *given < count;
                     if (error) ++*given;
                     sim.faults().errorCode = c.code;
                     sim.faults().errorCount = error ? 1 : 0;
                   });
  return given;
}

// Error replies to every try of the command in the middle.
constexpr int kEveryTry = INT_MAX;

// A version request whose answer the line loses.
enum class Lost {
  None,
  RecountAnswer,       // the first version request after the exchange gave an error reply
  FirstVersionAnswer,  // the first try of the transfer's own "Get version"
};

// Loses on the line (the simulator's wire fault knob) the answer to the version request `which`
// names. Which request a version request is, the program's send.log tells: the program writes
// its line there before it sends the request. A lost answer has no time of its own, so it goes
// out (and is lost) as its request comes, whatever the lateness (LateAnswers gives the next
// packet its own again): it is then the next frame the connection sends, which the knob counts
// exactly. A data-link line sends a frame again until it is acknowledged, so there every time
// the exchange sends it is lost, until the exchange gives the frame up; the PC then acknowledges
// the next frame as it did the one before, so the exchange sends it again and the PC takes it
// twice.
class LostVersionAnswer {
 public:
  static constexpr const char* kVersionLine = "Get version";
  static constexpr const char* kRecountLine = "Get version (recount the answers)";

  LostVersionAnswer(pbxsim::Simulator& sim, Lost which, const QString& sendLog, bool dataLink) : sim_(sim) {
    if (which == Lost::None) return;
    QObject::connect(&sim, &pbxsim::Simulator::traced, &context_, [this](const pbxsim::TraceEntry& e) {
      if (e.dir != pbxsim::Dir::Out) return;
      if (e.bytes.contains(kErrorReply)) errorGiven_ = true;
      if (e.text.contains(QLatin1String("lost (fault)"))) lost_ << e.bytes;
    });
    QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &context_, [=, this](const pbxsim::Command& c) {
      if (c.code != 0x0B || !request_.isEmpty()) return;
      const QString line = lastVersionLine(sendLog);
      if (which == Lost::RecountAnswer ? errorGiven_ : line == QLatin1String(kVersionLine)) {
        request_ = line;
        loseNextFrame(c.connection, dataLink ? 1 + pbxsim::DataLink::MaxEnquiries : 1);
      }
    });
  }

  // The program's line of the version request whose answer was lost ("" while none was).
  const QString& request() const { return request_; }
  // Whether the frames lost were the version answer, every time it was to be lost.
  bool lostOnlyTheVersionAnswer() const {
    return times_ > 0 && lost_.size() == times_ &&
           std::all_of(lost_.begin(), lost_.end(), [](const QByteArray& b) { return b.contains(kVersionReply); });
  }
  int framesLost() const { return static_cast<int>(lost_.size()); }

 private:
  inline static const QByteArray kErrorReply = QByteArray::fromHex("2100008F");
  inline static const QByteArray kVersionReply = QByteArray::fromHex("2100008B");

  // The next frame `connection` sends, and `times` frames in all, are lost; the answer about to
  // be made goes out at once.
  void loseNextFrame(int connection, int times) {
    int sent = 0;
    for (const pbxsim::TraceEntry& e : sim_.trace().entries())
      if (e.connection == connection && e.dir == pbxsim::Dir::Out && isFrame(e.text)) ++sent;
    for (int k = 1; k <= times; ++k)
      sim_.faults().wire.append({pbxsim::Dir::Out, pbxsim::Unit::Frame, pbxsim::Action::Drop, sent + k});
    times_ = times;
    sim_.faults().lateMs = 0;
  }
  // A data frame, a bare packet or an envelope the exchange sent (or lost on the way).
  static bool isFrame(const QString& text) {
    return text.startsWith(QLatin1String("data frame:")) || text.startsWith(QLatin1String("packet: ")) ||
           text.startsWith(QLatin1String("reply: ")) || text == QLatin1String("packet lost (fault)");
  }
  static QString lastVersionLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
      if (it->startsWith(QLatin1String(kVersionLine))) return *it;
    return {};
  }

  pbxsim::Simulator& sim_;
  QObject context_;
  bool errorGiven_ = false;
  QString request_;
  int times_ = 0;
  QList<QByteArray> lost_;
};

// The line lost the answer `which` names, and no other frame.
void expectLost(const LostVersionAnswer& lost, Lost which, const QString& log) {
  if (which == Lost::None) return;
  const char* request = which == Lost::RecountAnswer ? LostVersionAnswer::kRecountLine : LostVersionAnswer::kVersionLine;
  EXPECT_EQ(lost.request(), QLatin1String(request))
      << "the version request whose answer the line was to lose never came\n" << log.toStdString();
  EXPECT_TRUE(lost.lostOnlyTheVersionAnswer()) << lost.framesLost() << " frames lost\n" << log.toStdString();
}

// The exchange refuses no password: the login goes through whatever answers were late or lost.
void expectPasswordAccepted(const QString& windowLog, const ScriptedDialogs& dialogs) {
  EXPECT_FALSE(windowLog.contains(QStringLiteral("No answer from PBX to the password.")))
      << windowLog.right(2500).toStdString();
  for (const QString& text : dialogs.texts())
    EXPECT_FALSE(text.startsWith(QStringLiteral("Cannot connect to PBX")) || text == QStringLiteral("Password incorrect"))
        << text.toStdString();
}

bool dataLinkType(int type) { return type == Serial || type == Modem || type == LanToSerial; }

struct Case {
  int type;
  const char* typeName;
  int firstMs;   // how late the answer to a packet comes
  int repeatMs;  // and the answer to the same packet sent again
  int errors;    // error replies to the command in the middle (kEveryTry: to all its tries)
  int version = 110;  // the exchange's configuration version
  bool enquiriesAtOnce = false;  // enquiries answered as they come (LateAnswers)
  Lost lost = Lost::None;        // a version answer the line loses
};

const char* lostWord(Lost lost) {
  switch (lost) {
    case Lost::None: return "";
    case Lost::RecountAnswer: return "RecountAnswerLost";
    case Lost::FirstVersionAnswer: return "FirstVersionAnswerLost";
  }
  return "";
}

std::string errorsWord(int errors) { return errors == kEveryTry ? "EveryTry" : std::to_string(errors) + "Errors"; }

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.typeName << " at " << c.version << " late " << c.firstMs << "/" << c.repeatMs << " ms, " << errorsWord(c.errors)
      << (c.enquiriesAtOnce ? ", enquiries answered at once" : "") << (c.lost == Lost::None ? "" : ", ")
      << lostWord(c.lost);
}

// The connection types: the data link's two ends of a line and the relay server's envelope.
const std::pair<int, const char*> kTypes[] = {{Lan, "Lan"}, {Serial, "Serial"}, {0, "Server"}};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const auto& [type, name] : kTypes) {
    out.push_back({type, name, 3100, 3100, 0});
    out.push_back({type, name, 3500, 3100, 1});
    out.push_back({type, name, 3500, 3100, 2});
    // One refusal, and the line loses the answer to a version request: the recount it brings
    // about, or the first try of the transfer's own "Get version" (its next try is answered).
    out.push_back({type, name, 3100, 3100, 1, 110, false, Lost::RecountAnswer});
    out.push_back({type, name, 3100, 3100, 1, 110, false, Lost::FirstVersionAnswer});
  }
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.typeName) + (c.version == 110 ? "" : "_At" + std::to_string(c.version)) + "_Late" +
         std::to_string(c.firstMs) + "Repeat" + std::to_string(c.repeatMs) + "_" + errorsWord(c.errors) +
         (c.enquiriesAtOnce ? "_EnquiriesAtOnce" : "") + (c.lost == Lost::None ? "" : "_") + lostWord(c.lost);
}

// The billing send of files of the given sizes (tables 0, 1, ...), one sector refused.
class SlowBillingSend : public TransferWindowE2E<frmBilling>, public ::testing::WithParamInterface<Case> {
 protected:
  void send(const QList<int>& sizes, int refusedTable, int refusedSector) {
    const Case c = GetParam();
    SIMULATOR_ONLY(c.type, "its fault knobs");
    useSlowSimulator(c.type, c.version);
    if (HasFatalFailure()) return;
    const QString folder = dir.filePath(QStringLiteral("billing"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QList<QByteArray> files;
    for (int table = 0; table < sizes.size(); ++table) {
      QByteArray bytes(sizes[table], '\0');
      for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + table + 1);
      QFile f(billing::billingFilePath(folder, table));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
      files << bytes;
    }
    openWindow();
    LateAnswers late(sim, c.firstMs, c.repeatMs, c.enquiriesAtOnce);
    LostVersionAnswer lost(sim, c.lost, win->sendLogPath(), dataLinkType(c.type));
    const auto refused = refuse(sim, win.get(), [refusedTable, refusedSector](const pbxsim::Command& cmd) {
      return cmd.code == 0x03 && cmd.payload.size() >= 2 && cmd.payload[0] == refusedTable && cmd.payload[1] == refusedSector;
    }, c.errors);
    scriptLogin({password});
    win->txtFolder->setText(folder);
    dialogs.answers.push_back(platform::vbYes);  // send the billing files
    dialogs.answers.push_back(platform::vbYes);  // although some are missing
    const qint64 start = clk::nowMs();
    run(win->cmdWrite);
    RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));

    const QStringList lines = logLines();
    const QString log = win->logText().right(2500);
    expectLost(lost, c.lost, log);
    expectPasswordAccepted(win->logText(), dialogs);
    // Refused at every try: as many times as the program tries a command.
    EXPECT_EQ(*refused, c.errors == kEveryTry ? pbxlink::kMaxTries : c.errors) << log.toStdString();
    if (c.lost != Lost::None) {
      EXPECT_EQ(lines.last(), QStringLiteral("Send billing files completed."))
          << "a lost answer costs tries, never the send\n" << log.toStdString();
    }
    RecordProperty("completed", lines.last() == QStringLiteral("Send billing files completed.") ? 1 : 0);
    if (lines.last() == QStringLiteral("Send billing files completed.")) {
      EXPECT_NE(c.errors, kEveryTry) << "completed with a sector the exchange refused at every try\n" << log.toStdString();
      for (int table = 0; table < sizes.size(); ++table)
        EXPECT_EQ(sim.exchange().billingTable(table).toHex().toStdString(), files[table].toHex().toStdString())
            << "completed, but the exchange holds another table " << table << "\n" << log.toStdString();
    } else {
      EXPECT_GT(c.errors, 0) << "a slow exchange without errors gets every file\n" << log.toStdString();
      EXPECT_EQ(lines.last(), QStringLiteral("Cannot send data (RE)")) << log.toStdString();
      ASSERT_FALSE(dialogs.boxes.empty());
      EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Cannot send data (RE)"));
    }
  }
};

// Three files of one packet each, the first sector of table 1 refused.
TEST_P(SlowBillingSend, CompletesOnlyWithTheFilesOnTheExchange) { send({20, 30, 40}, 1, 0); }

INSTANTIATE_TEST_SUITE_P(TestClock, SlowBillingSend, ::testing::ValuesIn(cases()), caseName);

// Sectors in several pieces (a piece carries 59 bytes of a sector's head and bytes): table 0 of
// 200 bytes in four pieces, table 1 of 300 bytes in six, table 2 of 80 bytes in two; the last
// piece of table 1 is refused. An OK that comes after its full piece's wait (4 seconds, 3
// through the relay server) is chased with enquiries; answered at once, they let the next piece
// go while that OK is still on its way.
class SlowMultiPieceBillingSend : public SlowBillingSend {};

TEST_P(SlowMultiPieceBillingSend, CompletesOnlyWithTheFilesOnTheExchange) { send({200, 300, 80}, 1, 0); }

std::vector<Case> multiPieceCases() {
  std::vector<Case> out;
  for (const auto& [type, name] : kTypes) {
    out.push_back({type, name, 4500, 3100, 0});
    out.push_back({type, name, 3100, 3100, 1});
    out.push_back({type, name, 3500, 4500, 2});
    out.push_back({type, name, 4500, 3500, 2, 110, true});
    out.push_back({type, name, 3500, 3100, kEveryTry});
    out.push_back({type, name, 4500, 3100, kEveryTry, 110, true});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowMultiPieceBillingSend, ::testing::ValuesIn(multiPieceCases()), caseName);

// The send-all: every answer late until table 4 (27,500 bytes, 467 pieces, each of them answered
// late would take half an hour) is under way, the PABX Mode table (2) refused.
class SlowSendAll : public WholeTransfer, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowSendAll, FinishesOnlyWithTheFileOnTheExchange) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useSlowSimulator(c.type, c.version);
  if (HasFatalFailure()) return;
  const int version = c.version;
  writeTables(config, version, 7);
  ASSERT_NE(sim.exchange().table(2), built(config, 2, version)) << "the refused table must show when it is missed";
  openRealWindow();
  LateAnswers late(sim, c.firstMs, c.repeatMs, c.enquiriesAtOnce);
  LostVersionAnswer lost(sim, c.lost, win->sendLogPath(), dataLinkType(c.type));
  QObject::connect(win->Text1, &QPlainTextEdit::textChanged, win.get(), [this, &late] {
    if (win->logText().contains(QStringLiteral("\r\nSending Port..."))) late.stop();
  });
  const auto refused = refuse(sim, win.get(), [](const pbxsim::Command& cmd) {
    return cmd.code == 0x01 && cmd.payload.size() >= 2 && cmd.payload[0] == 2 && cmd.payload[1] == 0;
  }, c.errors);
  const qint64 start = clk::nowMs();
  transferWith(win->cmdWrite, false);
  RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));

  const QString log = win->logText().right(2500);
  expectLost(lost, c.lost, log);
  expectPasswordAccepted(win->logText(), dialogs);
  EXPECT_EQ(*refused, c.errors) << log.toStdString();
  const bool finished = dialogs.texts() == QStringList{QStringLiteral("Send All Data Config Finished")};
  if (c.lost != Lost::None) {
    EXPECT_TRUE(finished) << "a lost answer costs tries, never the send\n"
                          << dialogs.texts().join(QLatin1Char('|')).toStdString() << "\n" << log.toStdString();
  }
  RecordProperty("completed", finished ? 1 : 0);
  if (finished) {
    for (int code : sentTables(version))
      EXPECT_EQ(sim.exchange().table(code).toHex().toStdString(), built(config, code, version).toHex().toStdString())
          << "finished, but the exchange holds another table " << code << "\n" << log.toStdString();
  } else {
    EXPECT_GT(c.errors, 0) << "a slow exchange without errors gets every table\n" << log.toStdString();
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.boxes.back().text.endsWith(QStringLiteral("failed (RE)"))) << dialogs.boxes.back().text.toStdString();
    EXPECT_FALSE(win->logText().contains(QStringLiteral("Finished"))) << log.toStdString();
  }
}

// At 1.08 the send carries fewer tables, in the same order up to table 4. The answers come 3.5
// seconds late (past a try's 3-second wait, within a full piece's 4 seconds but through the
// relay server, whose full piece waits 3) or 5.5 seconds (past every wait), the enquiries that
// chase a full piece's OK answered in turn or at once.
std::vector<Case> sendAllCases() {
  std::vector<Case> out = cases();
  for (const auto& [type, name] : kTypes) {
    out.push_back({type, name, 3500, 3100, 1, 108});
    out.push_back({type, name, 3500, 3100, 2, 108, true});
    out.push_back({type, name, 5500, 3100, 1, 108, true});
    out.push_back({type, name, 5500, 3100, 2, 108});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowSendAll, ::testing::ValuesIn(sendAllCases()), caseName);

// The mini-bar send (frmMiniBarCon): every answer 3.5 seconds late from item 250 to item 260
// (numbered from 0, as the exchange numbers them), item 255 refused twice; the other items'
// answers come at once, so that the 512 items take seconds.
class SlowMiniBarSend : public TransferWindowE2E<frmMiniBarCon>, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowMiniBarSend, FinishesOnlyWithEveryItemOnTheExchange) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  constexpr int kRefused = 255, kLateFrom = 250, kLateTo = 260;
  useSlowSimulator(c.type, c.version);
  if (HasFatalFailure()) return;
  // Items around the refused one, each with a name and a price, so that a block the exchange
  // missed shows.
  {
    platform::ProfileBatch batch;
    for (int index = kLateFrom - 2; index <= kLateTo + 2; ++index)
      WriteKey(config, QStringLiteral("MiniBar"), QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')),
               QStringLiteral("Item %1|%2").arg(index).arg(index * 3));
    batch.commit();
  }
  QList<QByteArray> blocks;
  const records::KeyReader in(config);
  for (int item = 1; item <= records::kMiniBarItems; ++item) blocks << records::Build_MiniBarBlock(in, item).bytes;
  ASSERT_NE(sim.exchange().miniBar(kRefused), blocks[kRefused]) << "the refused item must show when it is missed";
  openWindow();
  // The bar shows the item under way (from 1) before it goes out.
  std::optional<LateAnswers> late;
  const QMetaObject::Connection watch = QObject::connect(win->ProgressBar1, &QProgressBar::valueChanged, win.get(), [&](int value) {
    if (value == kLateFrom + 1 && !late) late.emplace(sim, c.firstMs, c.repeatMs);
    if (value == kLateTo + 1 && late) late->stop();
  });
  const auto refused = refuse(sim, win.get(), [](const pbxsim::Command& cmd) {
    return cmd.code == 0x11 && cmd.payload.size() >= 2 && quint8(cmd.payload[0]) + 256 * quint8(cmd.payload[1]) == kRefused;
  }, c.errors);
  scriptLogin({password});
  dialogs.answers.push_back(platform::vbYes);  // send the items
  const qint64 start = clk::nowMs();
  run(win->cmdWrite);
  RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));
  QObject::disconnect(watch);

  const QString log = win->logText().right(2500);
  ASSERT_TRUE(late) << log.toStdString();
  EXPECT_EQ(*refused, c.errors) << log.toStdString();
  ASSERT_FALSE(dialogs.boxes.empty());
  const bool finished = dialogs.boxes.back().text == QStringLiteral("Send Mini Bar Data Config Finished");
  RecordProperty("completed", finished ? 1 : 0);
  if (finished) {
    EXPECT_EQ(logLines().last(), QStringLiteral("Send Mini Bar Data Config Finished !!!")) << log.toStdString();
    for (int index = 0; index < records::kMiniBarItems; ++index)
      EXPECT_EQ(sim.exchange().miniBar(index).toHex().toStdString(), blocks[index].toHex().toStdString())
          << "finished, but the exchange holds another item " << index << "\n" << log.toStdString();
  } else {
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Sending Mini Bar Failed (RE)")) << log.toStdString();
    EXPECT_TRUE(win->logText().endsWith(dots(18) + QStringLiteral("Failed"))) << log.toStdString();
    EXPECT_FALSE(win->logText().contains(QStringLiteral("Finished"))) << log.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowMiniBarSend,
                         ::testing::Values(Case{Serial, "Serial", 3500, 3500, 2}, Case{Lan, "Lan", 3500, 3500, 2},
                                           Case{0, "Server", 3500, 3500, 2}),
                         caseName);

}  // namespace
}  // namespace e2e
