// Sends to a slow exchange that refuses one command in the middle: every answer comes after
// the program has tried again, and the exchange answers the repeat as well. A billing send (of
// one-packet sectors and of sectors in several pieces), a send-all (the Write of frmConnect) and
// the mini-bar send either complete with the exchange holding what was sent, or fail with their
// message; never complete with a command the exchange refused. Without an error the send
// completes; a command refused at every try fails it. Where the line loses the answer to a
// version request (the recount an error reply brings about, or the first try of the transfer's
// own "Get version"), the billing send and the send-all complete all the same: a lost answer
// costs tries, never a later command. On Serial, LAN and the relay server. An answer that comes
// behind the answers to later packets (a recount's version answer among them) is never taken
// for a later command the exchange refused; an error reply to a try of a version request, coming
// after the request was judged on another try, never lets a refused sector pass. On the lines of
// the data link (Serial, Modem, LAN to Serial), an answer the line loses every time the exchange
// sends it, some 7 seconds, while every answer stays late, costs the billing send and the
// mini-bar send tries, never the send.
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
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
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
// still owed to the piece it asks about. With `inOrder` no answer overtakes one owed to an
// earlier packet (an enquiry answered at once excepted): a repeat answered sooner waits.
class LateAnswers {
 public:
  LateAnswers(pbxsim::Simulator& sim, int firstMs, int repeatMs, bool enquiriesAtOnce = false, bool inOrder = false)
      : sim_(sim) {
    sim.faults().lateMs = firstMs;
    sim.faults().lateInOrder = inOrder;
    auto last = state_;
    watch_ = QObject::connect(&sim, &pbxsim::Simulator::traced, &context_,
                              [this, last, firstMs, repeatMs](const pbxsim::TraceEntry& e) {
                                // The packet as it came (frame, bare packet or envelope), before
                                // it is answered.
                                if (e.dir != pbxsim::Dir::In || e.bytes.isEmpty()) return;
                                if (!e.text.startsWith(QLatin1String("data frame:")) &&
                                    !e.text.startsWith(QLatin1String("packet:")) &&
                                    !e.text.startsWith(QLatin1String("envelope:")))
                                  return;
                                sim_.faults().lateMs = e.bytes == last->lastIn ? repeatMs : firstMs;
                                if (!last->overtaken.isEmpty() && e.bytes == last->overtaken) {
                                  sim_.faults().lateMs = last->overtakenMs;
                                  last->overtaken.clear();
                                  last->overtakenMs = -1;  // done
                                  releaseHeld(last->heldFromMs + firstMs);
                                }
                                last->lastIn = e.bytes;
                              });
    // An enquiry is recorded as it comes, after its packet was traced and before it is answered.
    if (enquiriesAtOnce)
      enquiries_ = QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &context_, [&sim](const pbxsim::Command& c) {
        if (c.code == 0x0D) sim.faults().lateMs = 0;
      });
  }
  // The answer to the next try of the first command `which` picks, after the one the exchange
  // takes first, comes `ms` after that try (behind the answers to the packets that follow it,
  // where `ms` is longer than the lateness of theirs). The try is the command's last packet sent
  // again as it came. The answer to the try the exchange took first, an OK, waits for that next
  // try: it goes out as late as the first answers, or right after the next try came where that
  // is later. So the program tries again however a busy machine spaces its wait and the
  // exchange's timers (at 3.1 s late the answer would come 0.1 s after the wait, a hundredth of a
  // second of the wall).
  void overtake(std::function<bool(const pbxsim::Command&)> which, int ms) {
    auto state = state_;
    overtake_ = QObject::connect(&sim_, &pbxsim::Simulator::commandReceived, &context_, [this, state, which, ms](const pbxsim::Command& c) {
      if (state->overtakenMs != 0 || !which(c)) return;
      state->overtaken = state->lastIn;  // the command's last packet: it is taken as it comes
      state->overtakenMs = ms;
      state->heldFromMs = sim_.nowMs();
      sim_.faults().lateMs = kHeldMs;  // its own answer: held past the test's end, and sent in its place
    });
  }
  // Whether the answer `overtake` names was made so late, and the answer it held went out.
  bool overtook() const { return state_->overtakenMs == -1 && state_->released; }
  // The answer to each command `which` picks comes `ms` after it.
  void lateFor(std::function<bool(const pbxsim::Command&)> which, int ms) {
    lateFor_ = QObject::connect(&sim_, &pbxsim::Simulator::commandReceived, &context_, [this, which, ms](const pbxsim::Command& c) {
      if (which(c)) sim_.faults().lateMs = ms;
    });
  }
  // Every answer from here on comes at once.
  void stop() {
    QObject::disconnect(watch_);
    QObject::disconnect(enquiries_);
    QObject::disconnect(overtake_);
    QObject::disconnect(lateFor_);
    sim_.faults().lateMs = 0;
    sim_.faults().lateInOrder = false;
  }

 private:
  static constexpr int kHeldMs = 24 * 3600 * 1000;
  // The OK held by overtake() goes out at `dueMs` of the simulator's clock, or now where that has
  // passed.
  void releaseHeld(qint64 dueMs) {
    const qint64 left = std::max<qint64>(0, dueMs - sim_.nowMs());
    QTimer::singleShot(static_cast<int>(std::ceil(left / sim_.speed())), Qt::PreciseTimer, &context_, [this] {
      sim_.sendReply(0x80, {});
      state_->released = true;
    });
  }

  struct State {
    QByteArray lastIn;     // the packet that came last
    QByteArray overtaken;  // the packet whose next coming is answered late
    int overtakenMs = 0;   // how late (-1: done)
    qint64 heldFromMs = 0;  // when the answer overtake() holds was made (the simulator's clock)
    bool released = false;  // and it went out
  };
  pbxsim::Simulator& sim_;
  QObject context_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  QMetaObject::Connection watch_;
  QMetaObject::Connection enquiries_;
  QMetaObject::Connection overtake_;
  QMetaObject::Connection lateFor_;
};

// Error replies to the first `count` times the exchange would carry out a command `target`
// picks (tries of it included).
struct Refusal {
  std::function<bool(const pbxsim::Command&)> target;
  int count;
};

// Error replies as each of `refusals` says, and to no other command. Returns the number each
// gave so far.
QList<std::shared_ptr<int>> refuseEach(pbxsim::Simulator& sim, QObject* context, const QList<Refusal>& refusals) {
  QList<std::shared_ptr<int>> given;
  for (qsizetype i = 0; i < refusals.size(); ++i) given << std::make_shared<int>(0);
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, context, [&sim, given, refusals](const pbxsim::Command& c) {
    // Told as the command is recorded, before the exchange carries it out. Every target is
    // asked (a target may count what it sees).
    bool error = false;
    for (qsizetype i = 0; i < refusals.size(); ++i) {
      if (refusals[i].target(c) && *given[i] < refusals[i].count && !error) {
        ++*given[i];
        error = true;
      }
    }
    sim.faults().errorCode = c.code;
    sim.faults().errorCount = error ? 1 : 0;
  });
  return given;
}

std::shared_ptr<int> refuse(pbxsim::Simulator& sim, QObject* context,
                            std::function<bool(const pbxsim::Command&)> target, int count) {
  return refuseEach(sim, context, {{std::move(target), count}}).first();
}

// Error replies to every try of the command in the middle.
constexpr int kEveryTry = INT_MAX;

// A version request whose answer the line loses.
enum class Lost {
  None,
  RecountAnswer,       // the first version request after the exchange gave an error reply
  FirstVersionAnswer,  // the first try of the transfer's own "Get version"
  ItemAnswer,          // the first try of the mini-bar item in the middle (not a version request)
};

constexpr const char* kVersionLine = "Get version";
constexpr const char* kRecountLine = "Get version (recount the answers)";

// The lines of the program's send.log (the program writes a request's line there before it
// sends the request, once for all its tries).
QStringList sendLogLines(const QString& sendLog) {
  QFile f(sendLog);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
}

// The last version request of send.log: its line's number and text; -1 and "" while none was.
std::pair<int, QString> lastVersionLine(const QStringList& lines) {
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
    if (lines[i].startsWith(QLatin1String(kVersionLine))) return {i, lines[i]};
  return {-1, {}};
}

// A version request the exchange answers with an error reply.
enum class RefusedVersion {
  None,
  Own,      // the second try of the transfer's own "Get version"
  Recount,  // the recount sent ahead of the billing table `kRecountAheadOf`
};

constexpr const char* kRecountAheadOf = "Send Billing Table = 1";

// Picks try `n` (from 1) of the first version request `which` names (a recount has one try).
std::function<bool(const pbxsim::Command&)> versionTry(const QString& sendLog, RefusedVersion which, int n) {
  struct Seen {
    int request = -1;  // the send.log line of the request under way
    int tries = 0;
    bool done = false;
  };
  auto seen = std::make_shared<Seen>();
  return [sendLog, which, n, seen](const pbxsim::Command& c) {
    if (c.code != 0x0B || seen->done) return false;
    const QStringList lines = sendLogLines(sendLog);
    const auto [request, text] = lastVersionLine(lines);
    if (request != seen->request) {
      seen->request = request;
      seen->tries = 0;
    }
    ++seen->tries;
    // A recount's line comes right after the line of the command it goes ahead of.
    const bool named = which == RefusedVersion::Own ? text == QLatin1String(kVersionLine)
                                                    : text == QLatin1String(kRecountLine) && request > 0 &&
                                                          lines[request - 1] == QLatin1String(kRecountAheadOf);
    seen->done = named && seen->tries == n;
    return seen->done;
  };
}

bool dataLinkType(int type) { return type == Serial || type == Modem || type == LanToSerial; }

// The times the exchange of connection type `type` sends a frame the PC never acknowledges: on a
// data link once and again after each of its enquiries, until it gives the frame up; else once.
int timesSent(int type) { return dataLinkType(type) ? 1 + pbxsim::DataLink::MaxEnquiries : 1; }

// Loses on the line, late as it is, the answer to the first command `which` picks (the
// simulator's lost-reply knob): every time the exchange sends it, `times` times at the most,
// until a data link gives it up. `which` is asked as each command is taken, before its answer is
// made, until it picks one.
class LostAnswer {
 public:
  LostAnswer(pbxsim::Simulator& sim, std::function<bool(const pbxsim::Command&)> which, int times) : times_(times) {
    QObject::connect(&sim, &pbxsim::Simulator::traced, &context_, [this](const pbxsim::TraceEntry& e) {
      if (e.dir != pbxsim::Dir::Out) return;
      if (e.text.contains(QLatin1String("lost (fault)"))) lost_ << e.bytes;
      if (!lost_.isEmpty() && e.text.contains(QLatin1String("frame given up"))) givenUp_ = true;
    });
    QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &context_, [this, &sim, which](const pbxsim::Command& c) {
      if (armed_ || !which(c)) return;
      armed_ = true;
      sim.faults().lostReplies = 1;
    });
  }
  // The frames lost, each the answer `answer`: `times` of them, or, on a data link, every time
  // the exchange sent it until it gave the frame up. How often it sends it again depends on how
  // soon the program answers its enquiries (each within the exchange's wait for an
  // acknowledgement, or the next enquiry goes first), so a busy machine may see fewer; and the
  // program may be done before the exchange gave it up: the count waits for that, a bound of the
  // test's away. Where the send failed, the exchange's sending again may be cut short.
  void expectLost(const QByteArray& answer, bool failed, const QString& log) {
    EXPECT_TRUE(armed_) << "the command whose answer was to be lost never came\n" << log.toStdString();
    if (armed_ && !failed)
      clk::pumpUntil([this] { return lost_.size() >= times_ || givenUp_; }, qint64(30000 * clk::speed()));
    EXPECT_TRUE(!lost_.isEmpty() && lost_.size() <= times_) << lost_.size() << "\n" << log.toStdString();
    if (!failed) {
      EXPECT_TRUE(lost_.size() == times_ || givenUp_) << lost_.size() << "\n" << log.toStdString();
    }
    for (const QByteArray& b : lost_) EXPECT_TRUE(b.contains(answer)) << b.toHex().toStdString();
  }

 private:
  const int times_;
  QObject context_;
  bool armed_ = false;
  bool givenUp_ = false;  // a data link gave the lost frame up
  QList<QByteArray> lost_;
};

// Loses on the line the answer to the version request `which` names (LostAnswer). Which request
// a version request is, the program's send.log tells: the program writes its line there before
// it sends the request. A lost answer has no time of its own, so it goes out (and is lost) as its
// request comes, whatever the lateness (LateAnswers gives the next packet its own again). A
// data-link line sends a frame again until it is acknowledged, so there it is lost every time the
// exchange sends it, until the exchange gives the frame up; the PC then acknowledges the next
// frame as it did the one before, so the exchange sends it again and the PC takes it twice.
//
// With `lateKept` the lateness stays: the answer is lost when it goes out, late as the others,
// and the answers behind it on a data-link line wait while the exchange sends it again and
// again, some 7 seconds, before it gives the frame up.
class LostVersionAnswer {
 public:
  LostVersionAnswer(pbxsim::Simulator& sim, Lost which, const QString& sendLog, int type, bool lateKept = false)
      : which_(which) {
    if (which != Lost::RecountAnswer && which != Lost::FirstVersionAnswer) return;
    QObject::connect(&sim, &pbxsim::Simulator::traced, &context_, [this](const pbxsim::TraceEntry& e) {
      if (e.dir == pbxsim::Dir::Out && e.bytes.contains(kErrorReply)) errorGiven_ = true;
    });
    lost_.emplace(sim, [this, &sim, which, sendLog, lateKept](const pbxsim::Command& c) {
      if (c.code != 0x0B) return false;
      const QString line = lastVersionLine(sendLogLines(sendLog)).second;
      if (which == Lost::RecountAnswer ? !errorGiven_ : line != QLatin1String(kVersionLine)) return false;
      request_ = line;
      if (!lateKept) sim.faults().lateMs = 0;
      return true;
    }, timesSent(type));
  }

  // The line lost the answer `which` names, every time the exchange sent it, and no other frame.
  // `failed`: the send ended early, which may cut the exchange's sending again short.
  void expectLost(bool failed, const QString& log) {
    if (!lost_) return;
    const char* request = which_ == Lost::RecountAnswer ? kRecountLine : kVersionLine;
    EXPECT_EQ(request_, QLatin1String(request))
        << "the version request whose answer the line was to lose never came\n" << log.toStdString();
    lost_->expectLost(kVersionReply, failed, log);
  }

 private:
  inline static const QByteArray kErrorReply = QByteArray::fromHex("2100008F");
  inline static const QByteArray kVersionReply = QByteArray::fromHex("2100008B");

  const Lost which_;
  QObject context_;
  bool errorGiven_ = false;
  QString request_;  // the program's line of the version request whose answer was lost
  std::optional<LostAnswer> lost_;
};

// The exchange refuses no password: the login goes through whatever answers were late or lost.
void expectPasswordAccepted(const QString& windowLog, const ScriptedDialogs& dialogs) {
  EXPECT_FALSE(windowLog.contains(QStringLiteral("No answer from PBX to the password.")))
      << windowLog.right(2500).toStdString();
  for (const QString& text : dialogs.texts())
    EXPECT_FALSE(text.startsWith(QStringLiteral("Cannot connect to PBX")) || text == QStringLiteral("Password incorrect"))
        << text.toStdString();
}

struct Case {
  int type;
  const char* typeName;
  int firstMs;   // how late the answer to a packet comes
  int repeatMs;  // and the answer to the same packet sent again
  int errors;    // error replies to the command in the middle (kEveryTry: to all its tries)
  int version = 110;  // the exchange's configuration version
  bool enquiriesAtOnce = false;  // enquiries answered as they come (LateAnswers)
  Lost lost = Lost::None;        // a version answer the line loses
  bool inOrder = false;          // no answer overtakes an earlier one (LateAnswers)
  // The answer to the second try of the send's first command (the first sector, the first
  // table) comes this late, behind the answers to later packets (0: as late as the others).
  int overtakenMs = 0;
  // The table refused (-1: the test's own); the tables before it are sent first.
  int refusedTable = -1;
  RefusedVersion refusedVersion = RefusedVersion::None;  // a version request refused
  // With `lost`: the answers stay late after the loss, the lost one lost at its own time.
  bool lateKept = false;
};

const char* lostWord(Lost lost) {
  switch (lost) {
    case Lost::None: return "";
    case Lost::RecountAnswer: return "RecountAnswerLost";
    case Lost::FirstVersionAnswer: return "FirstVersionAnswerLost";
    case Lost::ItemAnswer: return "ItemAnswerLost";
  }
  return "";
}

std::string errorsWord(int errors) { return errors == kEveryTry ? "EveryTry" : std::to_string(errors) + "Errors"; }

// What a case adds to the plain slow exchange, as words of its name.
std::string extraWords(const Case& c) {
  std::string out;
  if (c.enquiriesAtOnce) out += "_EnquiriesAtOnce";
  if (c.inOrder) out += "_InOrder";
  if (c.lost != Lost::None) out += std::string("_") + lostWord(c.lost) + (c.lateKept ? "LateKept" : "");
  if (c.overtakenMs) out += "_Overtaken" + std::to_string(c.overtakenMs);
  if (c.refusedTable >= 0) out += "_Table" + std::to_string(c.refusedTable) + "Refused";
  if (c.refusedVersion != RefusedVersion::None)
    out += c.refusedVersion == RefusedVersion::Own ? "_VersionTry2Refused" : "_RecountRefused";
  return out;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.typeName << " at " << c.version << " late " << c.firstMs << "/" << c.repeatMs << " ms, " << errorsWord(c.errors)
      << extraWords(c);
}

// The connection types: the data link's two ends of a line and the relay server's envelope.
const std::pair<int, const char*> kTypes[] = {{Lan, "Lan"}, {Serial, "Serial"}, {0, "Server"}};
// The lines of the data link, where the exchange sends a frame again until it gives it up.
const std::pair<int, const char*> kDataLinkTypes[] = {{Serial, "Serial"}, {Modem, "Modem"}, {LanToSerial, "LanToSerial"}};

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
         std::to_string(c.firstMs) + "Repeat" + std::to_string(c.repeatMs) + "_" + errorsWord(c.errors) + extraWords(c);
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
    LateAnswers late(sim, c.firstMs, c.repeatMs, c.enquiriesAtOnce, c.inOrder);
    if (c.overtakenMs)
      late.overtake([](const pbxsim::Command& cmd) { return cmd.code == 0x03; }, c.overtakenMs);
    LostVersionAnswer lost(sim, c.lost, win->sendLogPath(), c.type, c.lateKept);
    const auto sector = [refusedTable, refusedSector](const pbxsim::Command& cmd) {
      return cmd.code == 0x03 && cmd.payload.size() >= 2 && cmd.payload[0] == refusedTable && cmd.payload[1] == refusedSector;
    };
    QList<Refusal> refusals{{sector, c.errors}};
    if (c.refusedVersion != RefusedVersion::None) {
      const int tryRefused = c.refusedVersion == RefusedVersion::Own ? 2 : 1;
      refusals.push_back({versionTry(win->sendLogPath(), c.refusedVersion, tryRefused), 1});
    }
    const auto given = refuseEach(sim, win.get(), refusals);
    // The answer to the first try of the transfer's own "Get version" comes after its second try
    // went out and inside the wait of the last try sent, 1.5 seconds from either: the second try
    // goes 3 seconds after the first where nothing came in the first try's wait (the third 3
    // seconds later, awaited until 9), and 6 seconds after it where a late answer to an earlier
    // command came (awaited until 12).
    if (c.refusedVersion == RefusedVersion::Own)
      late.lateFor(versionTry(win->sendLogPath(), RefusedVersion::Own, 1), 7500);
    const auto& refused = given.first();
    scriptLogin({password});
    win->txtFolder->setText(folder);
    dialogs.answers.push_back(platform::vbYes);  // send the billing files
    dialogs.answers.push_back(platform::vbYes);  // although some are missing
    const qint64 start = clk::nowMs();
    run(win->cmdWrite);
    RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));

    const QStringList lines = logLines();
    const QString log = win->logText().right(2500);
    lost.expectLost(lines.last() != QStringLiteral("Send billing files completed."), log);
    expectPasswordAccepted(win->logText(), dialogs);
    // Refused at every try: as many times as the program tries a command.
    EXPECT_EQ(*refused, c.errors == kEveryTry ? pbxlink::kMaxTries : c.errors) << log.toStdString();
    if (c.refusedVersion != RefusedVersion::None) {
      EXPECT_EQ(*given.last(), 1) << "the version request to refuse never came\n" << log.toStdString();
    }
    if (c.overtakenMs) {
      EXPECT_TRUE(late.overtook()) << "the first sector was not tried again\n" << log.toStdString();
    }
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

  // The files `sizes` gives, as many as the refused table needs (three at least), the first
  // sector of the case's refused table refused (of table `ownRefused` where the case names none).
  void sendRefusing(const QList<int>& sizes, int ownRefused) {
    const int table = GetParam().refusedTable >= 0 ? GetParam().refusedTable : ownRefused;
    send(sizes.mid(0, std::max(3, table + 1)), table, 0);
  }
};

// Files of one packet each (three, or up to the refused one), the first sector of table 1
// refused.
TEST_P(SlowBillingSend, CompletesOnlyWithTheFilesOnTheExchange) { sendRefusing({20, 30, 40, 50, 25, 35, 45}, 1); }

std::vector<Case> billingCases() {
  std::vector<Case> out = cases();
  for (const auto& [type, name] : kTypes) {
    // The answer to the first sector's second try comes behind the answers to later packets,
    // among them a recount's version answer; the last of seven sectors is refused once.
    for (const int overtaken : {12500, 20000})
      out.push_back({.type = type, .typeName = name, .firstMs = 3100, .repeatMs = 3100, .errors = 1,
                     .overtakenMs = overtaken, .refusedTable = 6});
  }
  // A data-link line: the exchange sends the frame of a version answer again and again until it
  // gives it up (some 7 seconds), every answer late before and after, the answers behind it
  // waiting; that of the transfer's own "Get version", or of a recount after a refusal.
  for (const auto& [type, name] : kDataLinkTypes) {
    for (const int late : {1500, 2500, 3100})
      out.push_back({.type = type, .typeName = name, .firstMs = late, .repeatMs = late, .errors = 0,
                     .lost = Lost::FirstVersionAnswer, .lateKept = true});
    out.push_back({.type = type, .typeName = name, .firstMs = 3100, .repeatMs = 3100, .errors = 1,
                   .lost = Lost::RecountAnswer, .lateKept = true});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowBillingSend, ::testing::ValuesIn(billingCases()), caseName);

// Sectors in several pieces (a piece carries 59 bytes of a sector's head and bytes): table 0 of
// 200 bytes in four pieces, table 1 of 300 bytes in six, table 2 of 80 bytes in two; the last
// piece of table 1 is refused. An OK that comes after its full piece's wait (4 seconds, 3
// through the relay server) is chased with enquiries; answered at once, they let the next piece
// go while that OK is still on its way.
class SlowMultiPieceBillingSend : public SlowBillingSend {};

TEST_P(SlowMultiPieceBillingSend, CompletesOnlyWithTheFilesOnTheExchange) { sendRefusing({200, 300, 80, 150, 120, 90}, 1); }

std::vector<Case> multiPieceCases() {
  std::vector<Case> out;
  for (const auto& [type, name] : kTypes) {
    out.push_back({type, name, 4500, 3100, 0});
    out.push_back({type, name, 3100, 3100, 1});
    out.push_back({type, name, 3500, 4500, 2});
    out.push_back({type, name, 4500, 3500, 2, 110, true});
    out.push_back({type, name, 3500, 3100, kEveryTry});
    out.push_back({type, name, 4500, 3100, kEveryTry, 110, true});
    // As with one-packet sectors, the first sector's answer overtaken, the last of six refused.
    for (const int overtaken : {12500, 20000})
      out.push_back({.type = type, .typeName = name, .firstMs = 3100, .repeatMs = 3100, .errors = 1,
                     .overtakenMs = overtaken, .refusedTable = 5});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowMultiPieceBillingSend, ::testing::ValuesIn(multiPieceCases()), caseName);

// A version request refused, the answers in order; then a sector of two pieces refused at every
// try. Table 0 is of one packet: answered after its second try went out, it ends with that try's
// OK still owed, so a recount goes ahead of table 1, and the exchange refuses that recount. Table
// 1 (80 bytes, two pieces) is refused at every try; its first piece's OK comes after the piece's
// own wait (4 seconds, 3 through the relay server) and the enquiry that chases it is answered at
// once. Or the transfer's own "Get version" has its first try answered 9 seconds late, after its
// second try went out, and that second try refused: the error comes after the request was judged
// on the first try's answer. Or no version request is refused. The refusal is that request's
// answer, never the sector's: the sector is never reported sent.
class SlowBillingSendVersionRefused : public SlowBillingSend {};

TEST_P(SlowBillingSendVersionRefused, NeverReportsTheRefusedSectorSent) { send({20, 80, 40}, 1, 0); }

std::vector<Case> versionRefusedCases() {
  std::vector<Case> out;
  for (const auto& [type, name] : kTypes)
    for (const auto version : {RefusedVersion::Recount, RefusedVersion::Own, RefusedVersion::None})
      out.push_back({.type = type, .typeName = name, .firstMs = 5000, .repeatMs = 6500, .errors = kEveryTry,
                     .enquiriesAtOnce = true, .lost = Lost::None, .inOrder = true, .refusedVersion = version});
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowBillingSendVersionRefused, ::testing::ValuesIn(versionRefusedCases()), caseName);

// The send-all: every answer late until table 4 (27,500 bytes, 467 pieces, each of them answered
// late would take half an hour) is under way, the PABX Mode table (2) refused (or the one the
// case names).
class SlowSendAll : public WholeTransfer, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowSendAll, FinishesOnlyWithTheFileOnTheExchange) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useSlowSimulator(c.type, c.version);
  if (HasFatalFailure()) return;
  const int version = c.version;
  const int refusedTable = c.refusedTable >= 0 ? c.refusedTable : 2;
  writeTables(config, version, 7);
  ASSERT_NE(sim.exchange().table(refusedTable), built(config, refusedTable, version))
      << "the refused table must show when it is missed";
  openRealWindow();
  LateAnswers late(sim, c.firstMs, c.repeatMs, c.enquiriesAtOnce);
  if (c.overtakenMs)
    late.overtake([](const pbxsim::Command& cmd) { return cmd.code == 0x01; }, c.overtakenMs);
  LostVersionAnswer lost(sim, c.lost, win->sendLogPath(), c.type);
  QObject::connect(win->Text1, &QPlainTextEdit::textChanged, win.get(), [this, &late] {
    if (win->logText().contains(QStringLiteral("\r\nSending Port..."))) late.stop();
  });
  const auto refused = refuse(sim, win.get(), [refusedTable](const pbxsim::Command& cmd) {
    return cmd.code == 0x01 && cmd.payload.size() >= 2 && cmd.payload[0] == refusedTable && cmd.payload[1] == 0;
  }, c.errors);
  const qint64 start = clk::nowMs();
  transferWith(win->cmdWrite, false);
  RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));
  {
    QFile sendLog(win->sendLogPath());
    if (sendLog.open(QIODevice::ReadOnly))
      RecordProperty("recounts", static_cast<int>(sendLog.readAll().count("Get version (recount the answers)")));
  }

  const QString log = win->logText().right(2500);
  const bool finished = dialogs.texts() == QStringList{QStringLiteral("Send All Data Config Finished")};
  lost.expectLost(!finished, log);
  expectPasswordAccepted(win->logText(), dialogs);
  EXPECT_EQ(*refused, c.errors) << log.toStdString();
  if (c.overtakenMs) {
    EXPECT_TRUE(late.overtook()) << "the first table was not tried again\n" << log.toStdString();
  }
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
    // The answer to the first table's second try comes behind the answers to later packets, the
    // Billing Mode table (3) refused once.
    for (const int version : {108, 100})
      for (const int overtaken : {15000, 20000})
        out.push_back({.type = type, .typeName = name, .firstMs = 3100, .repeatMs = 3100, .errors = 1, .version = version,
                       .overtakenMs = overtaken, .refusedTable = 3});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowSendAll, ::testing::ValuesIn(sendAllCases()), caseName);

// The mini-bar send (frmMiniBarCon): every answer 3.5 seconds late from item 250 to item 260
// (numbered from 0, as the exchange numbers them), item 255 refused twice (or its answer lost);
// the other items' answers come at once, so that the 512 items take seconds.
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
  const auto item = [](const pbxsim::Command& cmd) {
    return cmd.code == 0x11 && cmd.payload.size() >= 2 && quint8(cmd.payload[0]) + 256 * quint8(cmd.payload[1]) == kRefused;
  };
  const auto refused = refuse(sim, win.get(), item, c.errors);
  std::optional<LostAnswer> lost;
  if (c.lost == Lost::ItemAnswer) lost.emplace(sim, item, timesSent(c.type));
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
  if (lost) {
    lost->expectLost(QByteArray::fromHex("21000080"), !finished, log);
  }
  RecordProperty("completed", finished ? 1 : 0);
  if (finished) {
    EXPECT_EQ(logLines().last(), QStringLiteral("Send Mini Bar Data Config Finished !!!")) << log.toStdString();
    for (int index = 0; index < records::kMiniBarItems; ++index)
      EXPECT_EQ(sim.exchange().miniBar(index).toHex().toStdString(), blocks[index].toHex().toStdString())
          << "finished, but the exchange holds another item " << index << "\n" << log.toStdString();
  } else {
    int lastItem = -1;
    for (const pbxsim::Command& cmd : sim.commands(0x11))
      if (cmd.payload.size() >= 2) lastItem = std::max(lastItem, quint8(cmd.payload[0]) + 256 * quint8(cmd.payload[1]));
    EXPECT_GT(c.errors, 0) << "a slow exchange without errors gets every item; the last it got: " << lastItem << "\n"
                           << log.toStdString();
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Sending Mini Bar Failed (RE)")) << log.toStdString();
    EXPECT_TRUE(win->logText().endsWith(dots(18) + QStringLiteral("Failed"))) << log.toStdString();
    EXPECT_FALSE(win->logText().contains(QStringLiteral("Finished"))) << log.toStdString();
  }
}

std::vector<Case> miniBarCases() {
  std::vector<Case> out{{Serial, "Serial", 3500, 3500, 2}, {Lan, "Lan", 3500, 3500, 2}, {0, "Server", 3500, 3500, 2}};
  // A data-link line loses the frame of the answer to item 255's first try every time the
  // exchange sends it, some 7 seconds, the answers late before and after; nothing refused.
  for (const auto& [type, name] : kDataLinkTypes)
    for (const int late : {1500, 2500, 3100})
      out.push_back({.type = type, .typeName = name, .firstMs = late, .repeatMs = late, .errors = 0,
                     .lost = Lost::ItemAnswer, .lateKept = true});
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowMiniBarSend, ::testing::ValuesIn(miniBarCases()), caseName);

}  // namespace
}  // namespace e2e
