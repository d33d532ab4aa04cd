// The command layer over the data link: every operation's packet, log line and result, piecing,
// TxSeq, and the waits, enquiries and resends against a scripted exchange, on virtual time.

#include "LinkFixture.h"

#include "link/AnswerLedger.h"

namespace testlink {
namespace {

// An exchange on virtual time (platform/Clock.h) behind a framed line: it acknowledges the PC's
// frames at once and answers their packets as `script` says, each answer `lateMs` after its packet
// came and not before the answer ahead of it; its data link's enquiries, and good frames of its
// own, come at the times set.
class VirtualExchange {
 public:
  std::function<QList<QByteArray>(const QByteArray& packet)> script;  // unset: nothing is answered
  int lateMs = 0;
  QList<std::pair<qint64, QByteArray>> packets;  // the PC's packets, with the time each came

  // Program time's events (platform/Clock.h): what the exchange sends.
  clk::EventSource& events() { return timeline_; }
  void enquireAt(qint64 ms) {
    enquiries_ << ms;
    at(ms, bytes({0x10, 0x05, 0x10}));
  }
  // Its version answer again, which nothing owes.
  void frameAt(qint64 ms) {
    frames_ << ms;
    at(ms, exchangeFrame(reply(0x8B, bytes({0x6E, 0}))));
  }
  // A write of the PC: a data frame is acknowledged at once and its packet answered (the PC's own
  // acknowledgements are left alone).
  void fromPc(const QByteArray& b) {
    if (!b.startsWith(bytes({0x10, 0x02})) || b.size() < 7) return;
    const qint64 now = clk::nowMs();
    ++received_;
    at(now, bytes({0x10, received_ % 2 != 0 ? 0x30 : 0x31, 0x10}));
    const QByteArray packet = b.mid(3, b.size() - 6).replace("\x10\x10", "\x10");  // address 01
    packets << std::pair<qint64, QByteArray>(now, packet);
    if (!script) return;
    for (const QByteArray& r : script(packet)) {
      lastDue_ = std::max(now + lateMs, lastDue_);
      at(lastDue_, exchangeFrame(r));
    }
  }
  // The PC's packets of command `code`.
  qsizetype count(quint8 code) const {
    return std::count_if(packets.begin(), packets.end(), [code](const auto& p) { return quint8(p.second[3]) == code; });
  }
  // The first enquiry about the frame the exchange chases at `ms`: the first of its enquiries since
  // the latest good frame, or since the latest pause longer than its pace; -1 where it chases none.
  qint64 lossBeganBy(qint64 ms) const {
    qint64 frame = -1;
    for (const qint64 f : frames_)
      if (f <= ms) frame = f;
    qint64 began = -1, last = -1;
    for (const qint64 e : enquiries_) {
      if (e <= frame || e > ms) continue;
      if (began < 0 || e > last + kPeerEnquiryGapMs) began = e;
      last = e;
    }
    return began;
  }

 private:
  void at(qint64 ms, const QByteArray& b) {
    timeline_.at(ms, [b] { receiveSerialBytes(b); });
  }

  Timeline timeline_;
  QList<qint64> enquiries_, frames_;
  int received_ = 0;
  qint64 lastDue_ = 0;
};

class CommandTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    virtualTime();
    openWindow(Serial);
    dataLink().ResetLink(1, 0);
  }
  // A fresh link on Serial whose line goes to `exchange`, on virtual time while the returned guard
  // lives.
  struct VirtualTime {
    ~VirtualTime() { clk::useVirtualTime(nullptr); }
  };
  [[nodiscard]] VirtualTime useVirtualExchange(VirtualExchange& exchange) {
    LinkTest::SetUp();
    openWindow(Serial, windows::kConnect, false);
    dataLink().ResetLink(1, 0);
    serial.onWrite = [&exchange](const QByteArray& b) { exchange.fromPc(b); };
    clk::useVirtualTime(&exchange.events());
    return {};
  }
  // The exchange acknowledges every frame at once; its answers come as late as its script sets
  // peer->delayMs for them.
  void promptAcknowledgements() {
    serial.onWrite = [this](const QByteArray& b) {
      peer->delayMs = 0;
      peer->fromPc(b);
    };
  }
  L3Serial& l3 = l3Serial();
};

struct OperationCase {
  const char* name;
  std::function<bool()> call;
  QByteArray packet;
  QString logLine;
};

TEST_F(CommandTest, EveryOperationSendsItsPacketAndLogLine) {
  const QByteArray record = bytes({0xAA, 0xBB, 0xCC});
  const OperationCase cases[] = {
      {"idle", [&] { return l3.SendIdle(15, 15); }, bytes({0x12, 0xFF, 0, 0}), "Send Idle"},
      {"idle via link 1/0", [&] { return l3.SendIdle(1, 0); }, bytes({0x12, 0x10, 0, 0}), "Send Idle"},
      {"set mode", [&] { return l3.SendSetMode(1, 15, 15); }, bytes({0x12, 0xFF, 0, 0x0A, 1}), "Send set mode - 1"},
      {"set time", [&] { return l3.SendSetTime(bytes({0x09, 0x30, 2, 0x15, 0x06, 0x24}), 15, 15); },
       bytes({0x12, 0xFF, 0, 9, 0x09, 0x30, 2, 0x15, 0x06, 0x24}), "Send Set Time"},
      {"version", [&] { return l3.GetVersion(15, 15); }, bytes({0x12, 0xFF, 0, 0x0B}), "Get version"},
      {"password", [&] { return l3.CheckPassword({0x12, 0x34, 0x56}, 15, 15); },
       bytes({0x12, 0xFF, 0, 0x0C, 0x12, 0x34, 0x56}), "Chk pass"},
      {"send config", [&] { return l3.SendConfig(record, 3, 300, 15, 15); },
       bytes({0x12, 0xFF, 0, 1, 0, 0x2C, 1, 3, 0, 0xAA, 0xBB, 0xCC}), "Send Config:  300"},
      {"billing", [&] { return l3.SendBillingTable(record, 3, 7, 2, 15, 15); },
       bytes({0x12, 0xFF, 0, 3, 0, 7, 2, 3, 0, 0xAA, 0xBB, 0xCC}), "Send Billing Table = 7"},
      {"mini-bar block", [&] { return l3.SendMiniBar(record, 3, 511, 15, 15); },
       bytes({0x12, 0xFF, 0, 0x11, 0, 0xFF, 1, 3, 0, 0xAA, 0xBB, 0xCC}), "Send MiniBar :  511"},
      {"get mini-bar", [&] { return l3.GetMiniBar(3, 15, 15); }, bytes({0x12, 0xFF, 0, 0x12, 3, 0}), "Get minibar - 3"},
  };
  for (const OperationCase& c : cases) {
    peer->packets.clear();
    log.lines.clear();
    EXPECT_TRUE(c.call()) << c.name;
    ASSERT_FALSE(peer->packets.isEmpty()) << c.name;
    EXPECT_EQ(peer->packets.first().toHex(' '), c.packet.toHex(' ')) << c.name;
    EXPECT_EQ(log.lines.value(0), c.logLine) << c.name;
  }
  EXPECT_EQ(transfer().ConfigVersion, 110);
  EXPECT_EQ(transfer().MiniBarName, QStringLiteral("Cola"));
  EXPECT_EQ(transfer().MiniBarValue, 25);
  EXPECT_EQ(transfer().TableCounter, 3);
}

TEST_F(CommandTest, GetConfigSucceedsOnTheFirstPieceAndTheTableFollows) {
  QByteArray table(400, '\0');
  for (int i = 0; i < table.size(); ++i) table[i] = char(i * 7);
  peer->tables[4] = table;
  EXPECT_TRUE(l3.GetConfig(4, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("Get config - 4")));
  EXPECT_TRUE(log.has(QStringLiteral("GET CONFIG , 4 , size = 400")));
  ASSERT_TRUE(clk::pumpUntil([] { return transfer().DataArrived; }, 5000));
  EXPECT_EQ(transfer().receivedTable(), table);
  EXPECT_EQ(transfer().BytesReceived, 400);
  EXPECT_EQ(log.count(QStringLiteral("END GET CONFIG")), 1);
  // 55 bytes in the first piece, then 59 per piece: 1 + 6 pieces, each answered with OK.
  EXPECT_EQ(peer->packets.count(bytes({0x12, 0xFF, 0xFF, 0x80})), 7);
}

struct PieceCase {
  const char* name;
  int payload;
  bool noSequence;
  QList<int> sizes;
};

TEST_F(CommandTest, PayloadIsCutIntoPiecesOfFiftyNineOrSixty) {
  const PieceCase cases[] = {
      {"59 with sequence: one packet", 59, false, {64}},
      {"60 with sequence: two", 60, false, {64, 6}},
      {"60 without sequence: one", 60, true, {64}},
      {"61 without sequence: two", 61, true, {64, 5}},
      {"empty", 0, true, {4}},
      {"1068 with sequence", 1068, false, QList<int>(18, 64) << 11},
  };
  for (const PieceCase& c : cases) {
    peer->packets.clear();
    transfer().resetCounters();
    QByteArray payload(c.payload, '\0');
    for (int i = 0; i < payload.size(); ++i) payload[i] = char(i & 0x7F);
    EXPECT_TRUE(l3.SendCommand(payload, c.payload, CmdSendConfig, 15, 15, ReplyKindOK, c.noSequence)) << c.name;
    QList<int> sizes;
    QByteArray joined;
    for (int i = 0; i < peer->packets.size(); ++i) {
      const QByteArray& p = peer->packets[i];
      sizes << static_cast<int>(p.size());
      EXPECT_EQ(quint8(p[3]), i == 0 ? CmdSendConfig : CmdContinuation) << c.name;
      if (!c.noSequence) {
        EXPECT_EQ(quint8(p[4]), i) << c.name;
      }
      joined += p.mid(c.noSequence ? 4 : 5);
    }
    EXPECT_EQ(sizes, c.sizes) << c.name;
    EXPECT_EQ(joined, payload) << c.name;
    EXPECT_EQ(transfer().PacketCount, c.sizes.size()) << c.name;
    EXPECT_EQ(transfer().BytesSent, c.payload) << c.name;
  }
  // A 56-byte record makes a 60-byte payload: a full piece and a last piece of 6 bytes.
  peer->packets.clear();
  EXPECT_TRUE(l3.SendConfig(QByteArray(56, 'r'), 56, 5, 15, 15));
  ASSERT_EQ(peer->packets.size(), 2);
  EXPECT_EQ(peer->packets[1], bytes({0x12, 0xFF, 0, 0x0E, 1, 'r'}));
}

// The exchange drops the OK of the piece carrying `lostSeq` and answers the enquiry with `answer`.
struct EnquiryCase {
  const char* name;
  int lostSeq;
  int answer;
  bool result;
  QStringList lines;
  int packetsOfLostPiece;
};

TEST_F(CommandTest, EnquiryAnswersDecideAcknowledgeResendOrConflict) {
  const EnquiryCase cases[] = {
      {"first piece acknowledged", 0, 1, true, {"Send Enquiry Seq : 1", "Send Enquriy", "Recieve Seq : 1", "Seq OK, Rev = 1, Send = 0"}, 1},
      {"first piece not received", 0, 0, true, {"Seq OK, Rev = 0, Send = 0", "Send again"}, 2},
      {"first piece, exchange on a stale count", 0, 7, true, {"Seq OK, Rev = 7, Send = 0", "First pack Send again"}, 2},
      {"continuation behind", 1, 0, false, {"Seq conflict, Rev = 0, Send = 1"}, 1},
      {"continuation far ahead", 1, 5, false, {"Seq conflict, Rev = 5, Send = 1"}, 1},
      {"continuation acknowledged", 1, 2, true, {"Seq OK, Rev = 2, Send = 1"}, 1},
  };
  for (const EnquiryCase& c : cases) {
    SetUp();
    bool dropped = false;
    int seen = 0;
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      const quint8 code = quint8(p[3]);
      if ((code == CmdSendConfig || code == CmdContinuation) && quint8(p[4]) == c.lostSeq) {
        ++seen;
        if (!dropped) {
          dropped = true;
          return QList<QByteArray>();
        }
      }
      if (code == CmdEnquiry) return QList<QByteArray>{reply(0x89, QByteArray(1, char(c.answer)))};
      return std::nullopt;
    };
    const bool ok = l3.SendConfig(QByteArray(120, 'x'), 120, 5, 15, 15);  // pieces 0, 1 and a last one
    EXPECT_EQ(ok, c.result) << c.name;
    for (const QString& line : c.lines) EXPECT_TRUE(log.has(line)) << c.name << ": " << line.toStdString();
    EXPECT_EQ(seen, c.packetsOfLostPiece) << c.name;
    EXPECT_EQ(transfer().EnquiryCount, 1) << c.name;
  }
}

// The OKs of a command's three full pieces are lost: each piece is acknowledged by the answer to
// an enquiry, and the last piece is sent until its own OK comes (one try more for each), never
// failing the command the exchange took. With `repeat` the answer to the first enquiry comes again
// ahead of the third enquiry's own, naming a piece behind the one asked about: the command asks
// once more, where it took the repeat for a conflict before.
TEST_F(CommandTest, LostOksOfFullPiecesAndARepeatedSequenceAnswerNeverFailACommand) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "the first enquiry's answer again" : "no repeat");
    SetUp();
    promptAcknowledgements();
    QByteArray first;  // the answer to the command's first enquiry
    int enquiries = 0, lastPieces = 0;
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      peer->delayMs = 200;
      if (quint8(p[3]) == CmdEnquiry) {
        const QByteArray own = reply(0x89, QByteArray(1, char(peer->expectedSeq)));
        if (++enquiries == 1) first = own;
        if (repeat && enquiries == 3) return QList<QByteArray>{first, own};
        return QList<QByteArray>{own};
      }
      peer->expectedSeq = quint8(p[4]) + 1;
      if (p.size() == 64) return QList<QByteArray>();  // a full piece's OK lost
      ++lastPieces;
      return QList<QByteArray>{reply(0x80)};
    };
    // A payload of 204 bytes: pieces of 59, 59 and 59 bytes and a last one.
    EXPECT_TRUE(l3.SendBillingTable(QByteArray(200, 's'), 200, 1, 0, 15, 15)) << log.all().toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("Seq conflict")));
    EXPECT_EQ(log.all().contains(QStringLiteral("Seq again")), repeat) << log.all().toStdString();
    EXPECT_EQ(lastPieces, 4);  // the lost OKs cost a try each
    ASSERT_TRUE(clk::pumpUntil([this] { return peer->idle(); }, 30000));
  }
}

TEST_F(CommandTest, LongTableWrapsTxSeqAndSurvivesALostOkAfterPiece255) {
  bool dropped = false;
  peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
    if (quint8(p[3]) == CmdContinuation && quint8(p[4]) == 255 && p.size() == 64 && !dropped) {
      dropped = true;
      peer->expectedSeq = 0;  // it took the piece; it expects 256, which is 0 on the wire
      return QList<QByteArray>();
    }
    return std::nullopt;
  };
  const QByteArray table(27500, 'p');
  EXPECT_TRUE(l3.SendConfig(table, 27500, 4, 15, 15));
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(log.has(QStringLiteral("Seq OK, Rev = 0, Send = 255")));
  // 466 full pieces and the last; sequence bytes run 0..255, 0..210.
  int full = 0;
  for (const QByteArray& p : peer->packets)
    if (quint8(p[0]) == 0x12 && p.size() == 64) ++full;
  EXPECT_EQ(full, 466);
  EXPECT_EQ(quint8(peer->packets.last()[4]), 466 % 256);
  EXPECT_EQ(transfer().BytesSent, 27504);
}

TEST_F(CommandTest, LastPieceRetriesOnErrorReplyAndTimeOut) {
  // An error reply: logged, the wait runs out, the piece goes again and is answered.
  int tries = 0;
  peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
    if (quint8(p[3]) != CmdSetMode) return std::nullopt;
    return QList<QByteArray>{++tries == 1 ? reply(0x8F) : reply(0x80)};
  };
  qint64 took = timed([&] { EXPECT_TRUE(l3.SendSetMode(1, 15, 15)); });
  EXPECT_EQ(tries, 2);
  EXPECT_GE(took, 3000);  // the error reply does not shorten the wait
  EXPECT_TRUE(log.has(QStringLiteral("Ack Error Command")));
  EXPECT_TRUE(log.has(QStringLiteral("get res err send this pack again")));
  EXPECT_EQ(transfer().ErrorCount, 1);

  // While the login dialog is open an error reply fails the command after that wait.
  tries = 0;
  PasswordDialogOpen = true;
  EXPECT_FALSE(l3.SendSetMode(1, 15, 15));
  EXPECT_EQ(tries, 1);
  PasswordDialogOpen = false;

  // Silence: three tries of 3 s each, then failure. After the error reply above, and after a
  // command whose answers are all missing, a recount goes ahead of the first try unawaited (the
  // command is sent all the same); on a link opened afresh nothing does.
  peer->script = nullptr;
  peer->silent = true;
  const struct {
    const char* name;
    bool reopen;
    int versions, idles;
  } silent[] = {
      {"after an error reply", false, 1, 3},
      {"on a link opened afresh", true, 0, 3},
      {"after a command whose answers are missing", false, 1, 3},
  };
  for (const auto& c : silent) {
    SCOPED_TRACE(c.name);
    if (c.reopen) dataLink().ResetLink(1, 0);
    peer->packets.clear();
    took = timed([&] { EXPECT_FALSE(l3.SendIdle(15, 15)); });
    EXPECT_EQ(peer->packets.count(bytes({0x12, 0xFF, 0, CmdGetVersion})), c.versions);
    EXPECT_EQ(peer->packets.count(bytes({0x12, 0xFF, 0, 0})), c.idles);
    EXPECT_GE(took, 9000);
    EXPECT_LT(took, 20000);
  }
}

TEST_F(CommandTest, SlowOkIsTakenByTheNextTry) {
  peer->delayMs = 4500;  // after the first try's 3 s, well inside the second's
  EXPECT_TRUE(l3.SendIdle(15, 15));
  EXPECT_EQ(peer->packets.size(), 2);
}

// Two commands in a row against an exchange whose every answer comes late, each delay taken in
// turn from `lateMs`: set mode, then a billing sector whose first `errors` packets the exchange
// refuses with an error reply and every later one takes. The exchange answers every packet
// once, in order: an OK owed to a try of set mode must complete neither command early, and the
// sector succeeds only when the exchange took one of its packets.
struct LateCase {
  const char* name;
  QList<int> lateMs;
  int errors;
};

TEST_F(CommandTest, AnswersOwedToOneCommandAreNeverTakenByTheNext) {
  const LateCase cases[] = {
      {"3.1 s", {3100}, 0},          {"3.1 s, one error", {3100}, 1},
      {"3.1 s, two errors", {3100}, 2},  {"3.5 s", {3500}, 0},
      {"3.5 s, one error", {3500}, 1},   {"3.5 s, two errors", {3500}, 2},
      {"3.5 s then 3.1 s", {3500, 3100}, 0},
      {"3.5 s then 3.1 s, one error", {3500, 3100}, 1},
      {"3.5 s then 3.1 s, two errors", {3500, 3100}, 2},
  };
  int answered = 0;   // answers the exchange sent
  int delivered = 0;  // answers that reached the PC
  for (const LateCase& c : cases) {
    SetUp();
    promptAcknowledgements();
    answered = delivered = 0;
    int refused = 0, taken = 0;  // packets of the sector
    peer = makePeer(ScriptedExchange::Wire::Framed, [&delivered](const QByteArray& b) {
      if (b.contains(reply(0x80)) || b.contains(reply(0x8F))) ++delivered;
      receiveSerialBytes(b);
    });
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      peer->delayMs = c.lateMs[answered % c.lateMs.size()];
      if (quint8(p[3]) == CmdGetVersion) return std::nullopt;  // answered with the version
      ++answered;
      if (quint8(p[3]) != CmdSendBillingTable) return QList<QByteArray>{reply(0x80)};
      if (refused < c.errors) {
        ++refused;
        return QList<QByteArray>{reply(0x8F)};
      }
      ++taken;
      return QList<QByteArray>{reply(0x80)};
    };
    EXPECT_TRUE(l3.SendSetMode(ModeBilling, 15, 15)) << c.name;
    EXPECT_EQ(delivered, answered) << c.name << ": set mode ended with an answer still on its way";
    const bool sent = l3.SendBillingTable(bytes({1, 2, 3}), 3, 1, 0, 15, 15);
    EXPECT_EQ(sent, taken > 0) << c.name << ": the sector's result is not what the exchange did";
    EXPECT_TRUE(sent) << c.name << ": two errors leave a try";
    EXPECT_EQ(delivered, answered) << c.name << ": the sector ended with an answer still on its way";
    // Every answer in before the next case.
    ASSERT_TRUE(clk::pumpUntil([&] { return delivered >= answered; }, 20000)) << c.name;
  }
}

// Around a slow exchange: a prompt one still gets each command once, a silent one still fails
// it after three tries of 3 s, and an answer that never comes costs one wait of 3 s more, not
// the command, once another answer showed that the exchange is there.
struct OwedCase {
  const char* name;
  int lateMs;
  QList<int> answers;  // per packet: 0x80, 0x8F, or 0 for an answer lost
  bool ok;
  int packets;
  qint64 atLeastMs, belowMs;
};

TEST_F(CommandTest, AnAnswerOwedIsAwaitedOnlyWithinItsBound) {
  const OwedCase cases[] = {
      {"prompt", 0, {0x80}, true, 1, 0, 3000},
      {"silent", 0, {0, 0, 0}, false, 3, 9000, 12000},
      // Tries at 0 and 3 s, the first answered at 3.5 s: the second's is awaited until 9 s.
      {"late, the second answer lost", 3500, {0x80, 0}, true, 2, 9000, 12000},
      // The error makes the second try; its answer is awaited until 9 s, then the third goes.
      {"an error at once, the second answer lost", 0, {0x8F, 0, 0x80}, true, 3, 9000, 12000},
  };
  for (const OwedCase& c : cases) {
    SetUp();
    promptAcknowledgements();
    int packet = 0;
    peer->script = [&](const QByteArray&) -> std::optional<QList<QByteArray>> {
      peer->delayMs = c.lateMs;
      const int code = c.answers.value(packet++, 0x80);
      return code ? QList<QByteArray>{reply(quint8(code))} : QList<QByteArray>();
    };
    const qint64 took = timed([&] { EXPECT_EQ(l3.SendSetMode(ModeBilling, 15, 15), c.ok) << c.name; });
    EXPECT_EQ(peer->packets.size(), c.packets) << c.name;
    EXPECT_GE(took, c.atLeastMs) << c.name;
    EXPECT_LT(took, c.belowMs) << c.name;
  }
}

// An exchange that answers nothing while its data link enquires every second from `enquiresFromMs`
// after the command began (before it, where negative), for `forMs`: without a pause (one frame
// chased for ever), or (`givesUp`) six times and then, a second after giving that frame up, about
// the next one, lost in its turn; a good frame between two enquiries every `frameEveryMs` (0:
// none). The waits go on while the exchange chases a frame, since the answers behind it wait in
// the exchange; but each wait ends at the latest a try's wait after the exchange gives up the
// frame it chased when the wait would have ended, counted from its first enquiry about that frame,
// whatever frames come between, and enquiries alone never make a try wait for the answers to
// earlier ones. The command fails, each wait within that bound, and where `totalMs` is given the
// whole command within it (README: what a silent exchange costs a command).
struct EnquiringCase {
  const char* name;
  bool pieces;  // a command of two pieces (a full piece and its enquiries), else a set mode
  int enquiresFromMs;
  bool givesUp;
  int frameEveryMs;
  int forMs;
  qint64 totalMs;  // 0: no bound of the whole stated
};

TEST_F(CommandTest, TheExchangesEnquiriesStretchEachWaitOnlyToTheirGiveUp) {
  // The exchange's data link gives its frame up 6 s after its first enquiry about it; a second
  // and a half for the last enquiry's time-out and the exchange's pace; then a try's wait for the
  // answers behind that frame.
  constexpr qint64 kStretchMs = 6000 + kPeerEnquiryGapMs + kLastPieceWaitMs;
  const EnquiringCase cases[] = {
      {"silent, enquiring from 1.2 s into the command", false, 1200, false, 0, 600000, 19500},
      {"silent, enquiring from 2.9 s into the command", false, 2900, false, 0, 600000, 19500},
      {"silent, enquiring since 9.8 s before the command", false, -9800, false, 0, 600000, 9000},
      {"silent, every frame lost, each given up in turn", false, 1200, true, 0, 600000, 3 * (3000 + kStretchMs)},
      {"a good frame every 6 s between the enquiries for 30 s", false, 1200, false, 6000, 30000, 0},
      {"a good frame every 6 s between the enquiries for 120 s", false, 1200, false, 6000, 120000, 0},
      {"a good frame every 6 s between the enquiries for 600 s", false, 1200, false, 6000, 600000, 0},
      {"two pieces, silent, enquiring from 1.2 s into the command", true, 1200, false, 0, 600000, 13000 + kStretchMs},
      {"two pieces, a good frame every 6 s between the enquiries for 120 s", true, 1200, false, 6000, 120000, 0},
  };
  for (const EnquiringCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualExchange exchange;
    const VirtualTime virtualTime = useVirtualExchange(exchange);
    const qint64 start = clk::nowMs() + std::max(0, -c.enquiresFromMs);
    const qint64 first = start + c.enquiresFromMs;
    for (qint64 at = first, n = 1; at <= first + c.forMs; ++n) {
      exchange.enquireAt(at);
      at += c.givesUp && n % kMaxEnquiries == 0 ? 2000 : 1000;
    }
    if (c.frameEveryMs > 0)
      for (qint64 at = first + c.frameEveryMs - 500; at <= first + c.forMs; at += c.frameEveryMs) exchange.frameAt(at);
    clk::pumpFor(start - clk::nowMs());

    const bool ok = c.pieces ? l3.SendConfig(QByteArray(100, 'x'), 100, 5, 15, 15) : l3.SendSetMode(ModeBilling, 15, 15);
    const qint64 end = clk::nowMs();
    EXPECT_FALSE(ok);
    // Each wait: after a full piece 4 s, after an enquiry or a try of the last piece 3 s; a
    // recount ahead awaits nothing.
    QList<std::pair<qint64, quint8>> waits;
    for (const auto& [at, packet] : exchange.packets)
      if (quint8(packet[3]) != CmdGetVersion) waits << std::pair<qint64, quint8>(at, quint8(packet[3]));
    ASSERT_EQ(waits.size(), c.pieces ? 4 : kMaxTries) << log.all().toStdString();
    for (qsizetype k = 0; k < waits.size(); ++k) {
      const qint64 from = waits[k].first - start;
      const qint64 to = (k + 1 < waits.size() ? waits[k + 1].first : end) - start;
      const qint64 plainEnd = from + (waits[k].second == CmdSendConfig ? 4000 : 3000);
      const qint64 began = exchange.lossBeganBy(start + plainEnd);
      const qint64 bound = began < 0 ? plainEnd : std::max(plainEnd, began - start + kStretchMs);
      EXPECT_GE(to, plainEnd) << "wait " << k;
      EXPECT_LE(to, bound) << "wait " << k << " from " << from << " ms into the command";
    }
    if (c.totalMs > 0) {
      EXPECT_LE(end - start, c.totalMs);
    }
  }
}

// A lost answer to a version request costs that request a try, not the command after it; a
// version request awaits the late answers to its tries as a command does. A set mode, then "Get
// version" whose first try's answer is lost, then a set mode again, every answer as late as the
// row says, on virtual time.
struct LostVersionCase {
  const char* name;
  int lateMs;
  qint64 versionBelowMs;  // the "Get version" succeeds within
  int versionPackets;     // and with so many packets (0: not counted)
  int modePackets;        // the packets of the set mode after it (0: not counted)
};

TEST_F(CommandTest, ALostVersionAnswerCostsItsOwnRequestATry) {
  const LostVersionCase cases[] = {
      {"an exchange in time", 200, 3500, 2, 1},
      // The first set mode's late answers come while "Get version" waits: the exchange is slow, not
      // gone, and the late answers to its tries are awaited.
      {"every answer 7 s late", 7000, 14000, 0, 0},
  };
  for (const LostVersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualExchange exchange;
    const VirtualTime virtualTime = useVirtualExchange(exchange);
    exchange.lateMs = c.lateMs;
    int versions = 0;
    exchange.script = [&](const QByteArray& p) -> QList<QByteArray> {
      if (quint8(p[3]) != CmdGetVersion) return {reply(0x80)};
      if (versions++ == 0) return {};
      return {reply(0x8B, bytes({0x6E, 0}))};
    };
    EXPECT_TRUE(l3.SendSetMode(ModeBilling, 15, 15));
    const qint64 took = timed([&] { EXPECT_TRUE(l3.GetVersion(15, 15)); });
    EXPECT_LT(took, c.versionBelowMs);
    if (c.versionPackets > 0) {
      EXPECT_EQ(exchange.count(CmdGetVersion), c.versionPackets) << log.all().right(2000).toStdString();
    }
    if (c.modePackets > 0) {
      const qsizetype before = exchange.count(CmdSetMode);
      EXPECT_TRUE(l3.SendSetMode(ModeBilling, 15, 15));
      EXPECT_EQ(exchange.count(CmdSetMode) - before, c.modePackets) << log.all().right(2000).toStdString();
    }
  }
}

// Where a recount goes ahead, a command's first try awaits its own answer behind the recount's
// (an exchange that works one packet at a time must not get the command twice); a request for
// data asks again a try's wait after it went, whenever the recount's answer came: the exchange
// answers a request asked again with the same data. The first set mode's first answer is lost,
// so the next packet has a recount ahead, answered a second later; the packet itself is never
// answered.
TEST_F(CommandTest, OnlyACommandAwaitsItsAnswerBehindTheRecountAhead) {
  struct Case {
    const char* name;
    quint8 code;
    std::function<bool(L3Serial&)> send;
    qint64 secondTryAfterMs;  // the packet's second try, after its first
  };
  const Case cases[] = {
      // A try's wait from the recount's answer.
      {"set mode", CmdSetMode, [](L3Serial& l) { return l.SendSetMode(ModeBilling, 15, 15); }, 1000 + kLastPieceWaitMs},
      {"get config", CmdGetConfig, [](L3Serial& l) { return l.GetConfig(4, 15, 15); }, kLastPieceWaitMs},
      {"get mini-bar", CmdGetMiniBar, [](L3Serial& l) { return l.GetMiniBar(3, 15, 15); }, kLastPieceWaitMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualExchange exchange;
    const VirtualTime virtualTime = useVirtualExchange(exchange);
    exchange.lateMs = 1000;
    int modes = 0;
    bool measuring = false;
    exchange.script = [&](const QByteArray& p) -> QList<QByteArray> {
      const quint8 code = quint8(p[3]);
      if (code == CmdGetVersion) return {reply(0x8B, bytes({0x6E, 0}))};
      if (measuring) return {};
      return code == CmdSetMode && modes++ == 0 ? QList<QByteArray>() : QList<QByteArray>{reply(0x80)};
    };
    EXPECT_TRUE(l3.SendSetMode(ModeBilling, 15, 15));
    measuring = true;
    const qsizetype before = exchange.packets.size();
    EXPECT_FALSE(c.send(l3));
    QList<qint64> tries;
    bool recounted = false;
    for (qsizetype i = before; i < exchange.packets.size(); ++i) {
      const quint8 code = quint8(exchange.packets[i].second[3]);
      if (code == CmdGetVersion && tries.isEmpty()) recounted = true;
      if (code == c.code) tries << exchange.packets[i].first;
    }
    ASSERT_TRUE(recounted) << "no recount went ahead\n" << log.all().right(2000).toStdString();
    ASSERT_GE(tries.size(), 2) << log.all().right(2000).toStdString();
    EXPECT_EQ(tries[1] - tries[0], c.secondTryAfterMs) << log.all().right(2000).toStdString();
  }
}

TEST_F(CommandTest, AbortEndsTheWaitForAnAnswerOwed) {
  int delivered = 0;
  peer = makePeer(ScriptedExchange::Wire::Framed, [&delivered](const QByteArray& b) {
    receiveSerialBytes(b);
    // The window closes as the answer to the first try comes, while the second's is owed.
    if (b.contains(reply(0x80)) && ++delivered == 1) clk::requestAbort();
  });
  promptAcknowledgements();
  peer->script = [&](const QByteArray&) -> std::optional<QList<QByteArray>> {
    peer->delayMs = 3500;
    return std::nullopt;
  };
  const qint64 took = timed([&] { l3.SendSetMode(ModeBilling, 15, 15); });
  EXPECT_EQ(peer->packets.size(), 2);
  EXPECT_LT(took, 5000);  // not 6.5 s, when the second answer comes
  clk::clearAbort();
  ASSERT_TRUE(clk::pumpUntil([&] { return delivered == 2; }, 10000));
}

struct AssemblyCase;
struct AssemblyRun;

// Runs of commands against an exchange that answers every packet it takes once and in turn, on
// every connection type: each answer as late as its row says, some refused, lost or repeated. A
// command reports success only where the exchange carried out one of its packets, however late
// the answers come; and once the fault has passed, the count of answers owed is right again, so
// the last commands of the run succeed.
class MatchingTest : public CommandTest, public ::testing::WithParamInterface<int> {
 protected:
  void useType() {
    const int type = GetParam();
    LinkTest::SetUp();
    virtualTime();
    openWindow(type);
    dataLink().ResetLink(1, 0);
    if (type == Serial) {
      promptAcknowledgements();
      startPolling();
    }
    peer->inOrder = true;
    peer->gapMs = 50;
  }
  CommandLayer& layer() { return commandLayerFor(GetParam()); }
  // The set mode, the command that fails and the next command of `c`, every answer in.
  AssemblyRun assemble(const AssemblyCase& c);
  // Every answer in before the next case.
  void drain() {
    peer->script = nullptr;
    ASSERT_TRUE(clk::pumpUntil([this] { return peer->idle(); }, 60000));
  }
};

std::string typeName(const ::testing::TestParamInfo<int>& info) {
  return info.param == Serial ? "Serial" : info.param == Lan ? "Lan" : "Server";
}

// What becomes of the answer to one try of one sector, or to one version request.
enum Fate : int {
  Lost = -1,   // the exchange carried it out; its answer never comes
  Twice = -2,  // the answer comes twice at once
  Later = -3,  // the answer comes, and again with the answers to the next packet (after it went)
  Split = -4,  // on LAN the answer comes in two reads, cut after its head (lost); elsewhere whole
  Apart = -5,  // the answer comes as late as the row's apartMs says, out of its turn: later ones overtake it
  Refused = -6,   // a version request is answered with an error reply
  Resent = -7,    // lost with its resends: on a framed line the exchange enquires six times, a second
                  // apart, and holds the answers behind it; the lateness stays
};  // other values: how late, in ms; 0: as the row says

struct RunCase {
  const char* name;
  QList<int> lateMs;    // how late each answer comes, taken in turn
  int sector;           // the sector whose tries' answers get `fates`, try by try
  QList<int> fates;
  QList<int> refused;   // sectors refused `refusals` times
  int refusals = 1;
  QList<int> versionFates = {};  // the answers to the version requests, in turn
  bool getVersion = false;       // the run begins with the transfer's own "Get version"
  int mayPass = 0;               // refused sectors reported sent that a repeat may account for
  int apartMs = 0;               // how late an answer fated Apart comes
  bool fatedSent = false;        // the sector whose answers are fated is sent all the same
  int sectors = 6;               // the sectors sent, from 0
};

TEST_P(MatchingTest, ARunOfCommandsSucceedsOnlyWhereTheExchangeTookThem) {
  const RunCase cases[] = {
      {"late, one answer 7.0 s late", {3100, 3500}, 0, {7000}, {3}},
      {"late, one answer 9.5 s late", {3100, 3500}, 0, {9500}, {3}},
      {"late, one answer 12.5 s late", {3500}, 0, {12500}, {3}},
      {"late, the last try's answer 7.0 s late", {3100}, 0, {0, 7000}, {3}},
      {"late, the last try's answer 12.5 s late", {3500, 3100}, 0, {0, 12500}, {3}},
      {"late, two answers lost, the third 3.4 s late", {3100}, 1, {Lost, Lost, 3400}, {2}},
      {"late, an answer lost", {3100, 3500}, 1, {Lost}, {3}},
      {"on time, an answer lost", {0}, 1, {Lost}, {3}},
      {"late, an OK repeated", {3500, 3100}, 0, {Twice}, {1}},
      {"late, the second try's OK repeated", {3500}, 1, {0, Twice}, {3}},
      {"on time, an OK repeated", {0}, 0, {Twice}, {1}},
      {"late, refused twice", {3500, 3100}, -1, {}, {3}, 2},
      // A version answer lost, repeated or split: it costs the recount or the version request a
      // try, and never a later command the exchange takes.
      {"late, refused once, the recount's answer lost", {3100}, -1, {}, {1}, 1, {Lost}},
      {"on time, refused once, the recount's answer lost", {0}, -1, {}, {1}, 1, {Lost}},
      {"late, refused once, the recount's first two answers lost", {3100}, -1, {}, {1}, 1, {Lost, Lost}},
      {"late, the first version request's first answer lost", {3100}, -1, {}, {3}, 1, {Lost}, true},
      {"on time, the first version request's first answer lost", {0}, -1, {}, {3}, 1, {Lost}, true},
      {"late, refused once, the recount's answer split", {3100}, -1, {}, {1}, 1, {Split}},
      {"late, the first version request's first answer split", {3500}, -1, {}, {3}, 1, {Split}, true},
      {"late, the recount's answer repeated, then refusals", {3100}, -1, {}, {1, 2, 3}, 3, {Twice}},
      {"late, the recount's answer repeated after the next command, then refusals", {3100, 3500}, -1, {}, {1, 2, 3}, 3,
       {Later}},
      {"on time, the recount's answer repeated after the next command, then refusals", {0}, -1, {}, {1, 2, 3}, 3,
       {Later}},
      {"late, the first version answer repeated after the next command, then refusals", {3100}, -1, {}, {0, 1}, 3,
       {Later}, true},
      // One answer overtaken by later ones, however late it comes, is never taken for a later
      // command: the count gives it up where a version answer overtakes it, and looks for it.
      {"late, the second try's answer 12.5 s late, overtaken, a sector refused after", {3100}, 0, {0, Apart}, {5}, 1, {},
       false, 0, 12500},
      {"late, the second try's answer 20 s late, overtaken, a sector refused after", {3100}, 0, {0, Apart}, {5}, 1, {},
       false, 0, 20000},
      {"late, the first try's answer 30 s late, overtaken, sectors refused after", {3100}, 0, {Apart}, {2, 4}, 1, {}, false,
       0, 30000},
      // The answers within their tries' waits: the answer to the recount ahead of the next command
      // gives the overtaken OK up, and nothing else puts the count in doubt; that OK comes 23.5 s
      // later, while a sector the exchange refuses at every try is under way. Only the look-for
      // keeps it off that sector.
      {"1.5 s late, the eighth answer 34 s late, overtaken, the sector under way as it comes refused at every try", {1500},
       7, {Apart}, {24}, 3, {}, false, 0, 34000, false, 27},
      // A version request refused: its error reply is its answer, never a later command's.
      {"late, the first version request's second try refused, a sector refused at every try", {3100}, -1, {}, {1}, 3,
       {0, Refused}, true},
      {"late, a recount refused, then a sector refused at every try", {3100, 3500}, -1, {}, {0, 2}, 3, {Refused}},
      {"on time, a recount refused, then a sector refused at every try", {0}, -1, {}, {0, 2}, 3, {Refused}},
      // An answer lost with its data link's resends, the exchange as late after as before: it
      // costs a try, not the command.
      {"late, a sector's answer lost with its resends", {3100}, 2, {Resent}, {}, 1, {}, false, 0, 0, true},
      {"2.5 s late, a sector's answer lost with its resends", {2500}, 2, {Resent}, {}, 1, {}, false, 0, 0, true},
      // Two frames lost in a row, each with its resends, no frame between: each loss holds the
      // answers behind it, and each is waited for.
      {"on time, a sector's first two answers lost with their resends", {0}, 2, {Resent, Resent}, {}, 1, {}, false, 0, 0,
       true},
      {"late, refused once, the recount's answer lost with its resends", {3100}, -1, {}, {1}, 1, {Resent}},
      {"late, the first version request's first answer lost with its resends", {3100}, -1, {}, {3}, 1, {Resent}, true},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    useType();
    int answered = 0, versions = 0;
    QMap<int, int> tries, taken;
    QList<QByteArray> after;  // answers that come with those to the next packet
    const QByteArray version = reply(0x8B, bytes({0x6E, 0}));
    // The answers to a packet whose first answer meets `fate`.
    const auto fated = [&](int fate, const QByteArray& answer) {
      QList<QByteArray> out = after;
      after.clear();
      if (fate == Lost) return out;
      if (fate == Resent) {
        peer->loseWithResends();
        return out;
      }
      if (fate == Apart) {
        peer->replyApart(answer, c.apartMs);
        return out;
      }
      if (fate == Refused) return out << reply(0x8F);
      if (fate == Twice) return out << answer << answer;
      if (fate == Later) after << answer;
      if (fate == Split && GetParam() == Lan) return out << answer.left(4) << answer.mid(4);
      return out << answer;
    };
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      peer->delayMs = c.lateMs[answered++ % c.lateMs.size()];
      if (quint8(p[3]) == CmdGetVersion) return fated(c.versionFates.value(versions++, 0), version);
      if (quint8(p[3]) != CmdSendBillingTable) return std::nullopt;
      const int sector = quint8(p[6]);
      const int attempt = ++tries[sector];
      const int fate = sector == c.sector ? c.fates.value(attempt - 1, 0) : 0;
      if (fate > 0) peer->delayMs = fate;
      if (c.refused.contains(sector) && attempt <= c.refusals) return fated(0, reply(0x8F));
      ++taken[sector];
      return fated(fate, reply(0x80));
    };
    if (c.getVersion) {
      EXPECT_TRUE(layer().GetVersion(15, 15));
    }
    int passed = 0;  // refused sectors reported sent
    for (int sector = 0; sector < c.sectors; ++sector) {
      const bool sent = layer().SendBillingTable(bytes({1, 2, 3}), 3, 1, static_cast<quint8>(sector), 15, 15);
      if (sent && taken[sector] == 0) ++passed;
      if (sector == c.sector && c.fatedSent) {
        EXPECT_TRUE(sent) << "sector " << sector << " failed, a lost answer cost it more than a try\n"
                          << log.all().right(3000).toStdString();
      }
      EXPECT_LE(passed, c.mayPass) << "sector " << sector << " reported sent, the exchange refused it\n"
                                   << log.all().right(3000).toStdString();
      if (sector >= c.sectors - 2) {
        EXPECT_TRUE(sent) << "sector " << sector << ": the count did not come back";
      }
      // A sector the exchange takes at its first try, where nothing is refused around it, is sent.
      if (!c.refused.contains(sector) && !c.refused.contains(sector - 1) && sector != c.sector && c.mayPass == 0) {
        EXPECT_TRUE(sent) << "sector " << sector << " failed, the exchange took it\n" << log.all().right(3000).toStdString();
      }
    }
    for (const int sector : c.refused) {
      if (c.refusals < kMaxTries) {
        EXPECT_GT(taken[sector], 0) << "sector " << sector;
      }
    }
    drain();
  }
}

// A command of four pieces (three full ones and a last), every answer 3.1 to 4.5 s late, after
// each full piece's wait; the exchange refuses the last piece `refusals` times. The full pieces'
// OKs that come after their waits, and after their enquiries' answers, are taken for the full
// pieces, never for the last one. The exchange answers the enquiries in turn, or at once, before
// the OK of the piece asked about. With `okAgain` the OK of the first sector's first piece comes
// once more, with the answers to the next piece, and a second sector follows: an OK carries
// nothing that names its packet, so that repeat may pass one refused sector, and no more.
struct PiecesCase {
  const char* name;
  int refusals;
  bool enquiryAtOnce;
  bool sent;
  bool okAgain = false;
};

TEST_P(MatchingTest, ALastPieceRefusedIsNeverReportedSent) {
  const PiecesCase cases[] = {
      {"refused at every try", 3, false, false},
      {"refused at every try, enquiries answered at once", 3, true, false},
      {"refused twice", 2, false, true},
      {"refused twice, enquiries answered at once", 2, true, true},
      {"taken", 0, false, true},
      {"refused at every try, a full piece's OK repeated", 3, false, false, true},
      {"refused at every try, enquiries answered at once, a full piece's OK repeated", 3, true, false, true},
      {"taken, a full piece's OK repeated", 0, false, true, true},
  };
  const QList<int> lateMs{3100, 4500, 3300, 4200, 3700};
  const QByteArray sector(200, 's');  // a payload of 204 bytes: 59, 59, 59 and 27
  for (const PiecesCase& c : cases) {
    SCOPED_TRACE(c.name);
    useType();
    int answered = 0, current = 0;
    QMap<int, int> refused, lastTaken;  // by sector
    bool repeated = !c.okAgain;
    QList<QByteArray> after;  // answers that come with those to the next packet
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      const quint8 code = quint8(p[3]);
      peer->inOrder = !(c.enquiryAtOnce && code == CmdEnquiry);
      peer->delayMs = peer->inOrder ? lateMs[answered++ % lateMs.size()] : 0;
      if (code != CmdSendBillingTable && code != CmdContinuation) return std::nullopt;
      QList<QByteArray> out = after;
      after.clear();
      if (code == CmdSendBillingTable) current = quint8(p[6]);
      const int seq = quint8(p[4]);
      if (seq != peer->expectedSeq && !(code == CmdSendBillingTable && seq == 0)) {
        // A piece again whose OK was late: answered again, as the exchange answers a repeat.
        if (seq + 1 == peer->expectedSeq && p.size() == 64) return out << reply(0x80);
        return out;
      }
      if (p.size() == 64) {
        peer->expectedSeq = seq + 1;
        if (!repeated) after << reply(0x80);
        repeated = true;
        return out << reply(0x80);
      }
      if (refused[current] < c.refusals) {
        ++refused[current];
        return out << reply(0x8F);
      }
      ++lastTaken[current];
      peer->expectedSeq = seq + 1;
      return out << reply(0x80);
    };
    int passed = 0;  // refused sectors reported sent
    for (int s = 0; s < (c.okAgain ? 2 : 1); ++s) {
      const bool sent = layer().SendBillingTable(sector, 200, 1, static_cast<quint8>(s), 15, 15);
      if (sent && lastTaken[s] == 0) ++passed;
      if (!c.okAgain) {
        EXPECT_EQ(sent, c.sent) << log.all().right(4000).toStdString();
        // Reported sent exactly where the exchange took the last piece.
        EXPECT_EQ(sent, lastTaken[s] > 0) << log.all().right(4000).toStdString();
      }
      if (c.sent) {
        EXPECT_TRUE(sent) << "sector " << s;
      } else {
        EXPECT_LE(passed, c.okAgain ? 1 : 0) << "sector " << s << "\n" << log.all().right(4000).toStdString();
      }
    }
    drain();
    // The count is right for the next command.
    peer->script = nullptr;
    peer->inOrder = true;
    peer->delayMs = 0;
    EXPECT_TRUE(layer().SendSetMode(ModeBilling, 15, 15));
    drain();
  }
}

// A command of two pieces fails while the exchange still assembles it: its first piece came, its
// last never did. The exchange would take the next command's further piece as the missing last
// piece of that command, so the next command first breaks the old assembly off with a command of
// its own (a recount), and an enquiry's answer is no proof that its own first piece came until
// the exchange has answered a packet sent after the failed command. The exchange here answers in
// turn and assembles as a real one does: a first piece begins a command, a further piece with the
// number expected continues it, any other command breaks it off, and an enquiry is answered with
// the number expected (0 when nothing is assembled). A set mode answered late puts the count in
// doubt first, so the failed command goes behind a recount.
struct AssemblyCase {
  const char* name;
  int lateMs;           // how late the failed command's answers come (its recount's included)
  bool lastPieceLost;   // its last piece never reaches the exchange, at any try
  enum Next { Arrives, FirstLost, FirstOkLost, RecountAndFirstLost } next;  // the next command's first try
  int modeLateMs = 3500;  // how late the set mode's answers come
};

// What became of the two commands of an assembly case.
struct AssemblyRun {
  bool failedSent = false;  // the command meant to fail was reported sent
  bool sent = false;        // the next command was reported sent
  QStringList carried;      // what the exchange carried out: each command by its first piece's and its
                            // last piece's bytes ("ab": the first piece of a with the last piece of b)
  int firstTries = 0;       // the next command's first piece, as the exchange got it
};

AssemblyRun MatchingTest::assemble(const AssemblyCase& c) {
  useType();
  log.lines.clear();
  AssemblyRun run;
  bool assembling = false;
  int expect = 0;
  char owner = 0;
  int phase = 0;  // 0 the set mode, 1 the command that fails, 2 the next command
  int recounts = 0;
  peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
    const quint8 code = quint8(p[3]);
    const QList<QByteArray> lost;  // never reaches the exchange
    peer->delayMs = phase == 0 ? c.modeLateMs : phase == 1 ? c.lateMs : 0;
    if (code == CmdGetVersion) {
      if (phase == 2 && c.next == AssemblyCase::RecountAndFirstLost && recounts++ == 0) return lost;
      assembling = false;
      return std::nullopt;
    }
    if (code == CmdEnquiry) return QList<QByteArray>{reply(0x89, QByteArray(1, char(assembling ? expect : 0)))};
    if (code == CmdSendBillingTable) {
      const bool firstTry = phase == 2 && run.firstTries++ == 0;
      if (firstTry && (c.next == AssemblyCase::FirstLost || c.next == AssemblyCase::RecountAndFirstLost)) return lost;
      assembling = true;
      owner = p[9];
      expect = quint8(p[4]) + 1;
      if (firstTry && c.next == AssemblyCase::FirstOkLost) return QList<QByteArray>();
      return QList<QByteArray>{reply(0x80)};
    }
    if (code == CmdContinuation) {
      if (phase == 1 && c.lastPieceLost) return lost;
      // The last piece again, after the command was carried out: answered again.
      if (!assembling && !run.carried.isEmpty() && quint8(p[4]) + 1 == expect) return QList<QByteArray>{reply(0x80)};
      if (!assembling || quint8(p[4]) != expect) return QList<QByteArray>();
      assembling = false;
      ++expect;
      run.carried << QString(QChar(owner)) + QChar(p[5]);
      return QList<QByteArray>{reply(0x80)};
    }
    assembling = false;
    return std::nullopt;
  };
  EXPECT_TRUE(layer().SendSetMode(ModeBilling, 15, 15));
  phase = 1;
  run.failedSent = layer().SendBillingTable(QByteArray(100, 'a'), 100, 1, 0, 15, 15);
  phase = 2;
  run.sent = layer().SendBillingTable(QByteArray(100, 'b'), 100, 1, 1, 15, 15);
  drain();
  return run;
}

TEST_P(MatchingTest, AnAssemblyLeftOpenNeverTakesTheNextCommandsPieces) {
  const AssemblyCase cases[] = {
      {"answers 14 s late, the next command's first piece lost", 14000, false, AssemblyCase::FirstLost},
      {"answers 14 s late, the next command's first piece arrives", 14000, false, AssemblyCase::Arrives},
      {"answers 14 s late, the OK of the next command's first piece lost", 14000, false, AssemblyCase::FirstOkLost},
      {"answers 14 s late, the recount and the next command's first piece lost", 14000, false,
       AssemblyCase::RecountAndFirstLost},
      {"the last piece lost, the next command's first piece lost", 0, true, AssemblyCase::FirstLost},
  };
  for (const AssemblyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AssemblyRun run = assemble(c);
    EXPECT_FALSE(run.failedSent) << log.all().right(3000).toStdString();
    // The next command alone, once, where it was reported sent.
    EXPECT_EQ(run.carried.join(QLatin1Char(' ')).toStdString(), run.sent ? "bb" : "") << log.all().right(3000).toStdString();
    EXPECT_TRUE(run.sent) << log.all().right(3000).toStdString();
    // Where the recount came, the enquiry's answer that follows it is the exchange's word on the
    // first piece: a first piece that came is not sent again.
    if (c.next == AssemblyCase::FirstOkLost) {
      EXPECT_EQ(run.firstTries, 1) << log.all().right(3000).toStdString();
    }
  }
  // However late the answers come, the failed command's from none to 20 s in steps of 100 ms and
  // the set mode's before it, in each shape of the rows above: the exchange never carries out a
  // command made of two, and a command is reported sent only where it carried that one out. (From
  // 9.1 s to 12.9 s the failed command is carried out after it gave up; from 16 s the next one's
  // answers come behind such late ones, and it fails unsent.)
  for (const int modeLateMs : {0, 3500, 6000}) {
    for (const bool lastPieceLost : {false, true}) {
      for (const auto next : {AssemblyCase::Arrives, AssemblyCase::FirstLost, AssemblyCase::FirstOkLost,
                              AssemblyCase::RecountAndFirstLost}) {
        for (int lateMs = 0; lateMs <= 20000; lateMs += 100) {
          const AssemblyRun run = assemble({"", lateMs, lastPieceLost, next, modeLateMs});
          const std::string carried = run.carried.join(QLatin1Char(' ')).toStdString();
          const auto at = [&] {
            return "set mode " + std::to_string(modeLateMs) + " ms late, the failed command's answers " +
                   std::to_string(lateMs) + " ms late" + (lastPieceLost ? ", its last piece lost" : "") +
                   ", the next command's first try " + std::to_string(next) + ": carried out \"" + carried + "\"";
          };
          for (const QString& command : run.carried) {
            EXPECT_EQ(command[0], command[1]) << "a command made of two, " << at();
          }
          EXPECT_TRUE(!run.failedSent || run.carried.contains(QStringLiteral("aa"))) << at();
          EXPECT_TRUE(!run.sent || run.carried.contains(QStringLiteral("bb"))) << at();
        }
      }
    }
  }
}

// An exchange that works one packet at a time: each answer leaves `gapMs` after the one before,
// within a try's wait. The first command's answer is lost, so what its second try is owed is given
// up as lost when the next recount's answer comes, and may still come: every command sends a
// recount ahead for a while. Its own answer comes behind the recount's and is awaited so: no
// command is sent twice, and once the answer given up is no longer looked for, the recounts stop.
TEST_P(MatchingTest, AnExchangeThatAnswersOnePacketAtATimeGetsEachCommandOnce) {
  for (const int gapMs : {1000, 1600, 2000}) {
    SCOPED_TRACE(gapMs);
    useType();
    peer->gapMs = gapMs;
    int modes = 0;
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      peer->delayMs = gapMs;
      if (quint8(p[3]) == CmdSetMode && modes++ == 0) return QList<QByteArray>();  // lost
      return std::nullopt;
    };
    EXPECT_TRUE(layer().SendSetMode(ModeBilling, 15, 15));
    // The answer owed to its second try is given up when the next recount's answer comes.
    const qint64 givenUpBy = clk::nowMs() + gapMs + 1000;
    for (int i = 0; i < 20; ++i) {
      const qsizetype before = peer->packets.size();
      const qint64 start = clk::nowMs();
      EXPECT_TRUE(layer().SendSetMode(ModeBilling, 15, 15)) << i;
      const QList<QByteArray> sent = peer->packets.mid(before);
      EXPECT_EQ(sent.count(bytes({0x12, 0xFF, 0, CmdSetMode, ModeBilling})), 1) << "command " << i << " sent twice\n"
                                                                            << log.all().right(2000).toStdString();
      // The answer given up is looked for a bounded while.
      if (start > givenUpBy + kLostLookedForMs) {
        EXPECT_EQ(sent.count(bytes({0x12, 0xFF, 0, CmdGetVersion})), 0) << "command " << i;
      }
    }
    EXPECT_GT(clk::nowMs(), givenUpBy + kLostLookedForMs + 2 * gapMs);
    drain();
  }
}

// A "Get version" whose first try's answer comes after its second try went out, the second try's
// right behind it: the first is taken for the try given up, which says nothing of the packets sent
// after it, so the count stays in doubt and the next command sends its recount ahead. The OK of
// the command before comes again meanwhile: the recount holds it and drops it with its own answer,
// and the next command, which the exchange refuses at every try, fails.
TEST_P(MatchingTest, AVersionAnswerTakenForATryGivenUpKeepsTheCountInDoubt) {
  useType();
  peer->gapMs = 0;
  int phase = 0;  // 0 the set mode before, 1 "Get version", 2 the set mode refused
  int versionTries = 0;
  peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
    const quint8 code = quint8(p[3]);
    peer->delayMs = 0;
    if (code == CmdGetVersion) {
      if (phase == 1 && versionTries++ == 0) peer->delayMs = 3500;  // after the second try went out
      if (phase == 2) peer->delayMs = 1000;                         // the recount's, after the OK again
      return QList<QByteArray>{reply(0x8B, bytes({0x6E, 0}))};
    }
    if (code != CmdSetMode) return std::nullopt;
    if (phase == 0) {
      peer->replyApart(reply(0x80), 4000);  // again, while the next set mode waits
      return QList<QByteArray>{reply(0x80)};
    }
    peer->delayMs = 1500;
    return QList<QByteArray>{reply(0x8F)};
  };
  ASSERT_TRUE(layer().SendSetMode(ModeBilling, 15, 15));
  phase = 1;
  ASSERT_TRUE(layer().GetVersion(15, 15));
  EXPECT_EQ(versionTries, 2);
  phase = 2;
  EXPECT_FALSE(layer().SendSetMode(ModeBilling, 15, 15)) << "a set mode the exchange refused reported done\n"
                                                         << log.all().right(3000).toStdString();
  drain();
}

INSTANTIATE_TEST_SUITE_P(EveryType, MatchingTest, ::testing::Values(int(Serial), int(Lan), 0), typeName);

// The window closes while an error reply to a try has come: the command ends without another
// try, of its last piece or of a further piece.
TEST_F(CommandTest, ACommandWhoseWindowClosedSendsNothingMore) {
  for (const bool pieces : {false, true}) {
    SCOPED_TRACE(pieces ? "a command of two pieces" : "a command of one packet");
    SetUp();
    peer = makePeer(ScriptedExchange::Wire::Framed, [](const QByteArray& b) {
      receiveSerialBytes(b);
      if (b.contains(reply(0x8F)) || b.contains(reply(0x80))) clk::requestAbort();
    });
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      if (quint8(p[3]) == CmdSetMode) return QList<QByteArray>{reply(0x8F)};
      return std::nullopt;
    };
    const bool ok = pieces ? l3.SendConfig(QByteArray(100, 'x'), 100, 5, 15, 15) : l3.SendSetMode(ModeBilling, 15, 15);
    EXPECT_FALSE(ok);
    EXPECT_EQ(peer->packets.size(), 1);
    EXPECT_FALSE(log.has(QStringLiteral("get res err send this pack again")));
    clk::clearAbort();
  }
}

TEST_F(CommandTest, FullPieceWithoutAnyAnswerFailsAfterThreeEnquiries) {
  peer->silent = true;
  qint64 took = timed([&] { EXPECT_FALSE(l3.SendConfig(QByteArray(100, 'x'), 100, 5, 15, 15)); });
  EXPECT_EQ(transfer().EnquiryCount, 3);
  EXPECT_GE(took, 4000 + 3 * 3000);
  EXPECT_FALSE(log.has(QStringLiteral("Send again")));
}

TEST_F(CommandTest, AbortEndsACommandAtOnce) {
  peer->silent = true;
  clk::requestAbort();
  const qint64 took = timed([&] { EXPECT_FALSE(l3.SendConfig(QByteArray(100, 'x'), 100, 5, 15, 15)); });
  EXPECT_LT(took, 1000);
  EXPECT_EQ(peer->packets.size(), 1);
  clk::clearAbort();
}

// Faults of the line itself, with the poll timer running as in a transfer window.
class LineFaultTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    startPolling();
  }
};

TEST_F(LineFaultTest, LostAcknowledgementIsChasedWithAnEnquiry) {
  peer->dropAcks = 1;
  EXPECT_TRUE(l3.SendIdle(15, 15));
  // The enquiry follows a hundred poll ticks.
  ASSERT_TRUE(clk::pumpUntil([&] { return peer->enquiries > 0 && dataLink().AckReceived; }, 3000));
  EXPECT_EQ(peer->packets.count(bytes({0x12, 0xFF, 0, 0})), 1);  // the right ack needs no resend
}

TEST_F(LineFaultTest, CorruptFrameFromThePcIsResentAfterTheEnquiry) {
  // The enquiry comes after a hundred poll ticks, within the command's 3-second wait for its reply.
  bool corrupted = false;
  serial.onWrite = [&](const QByteArray& b) {
    QByteArray w = b;
    if (!corrupted && w.size() > 6) {
      corrupted = true;
      w[w.size() - 1] = char(w.back() ^ 0x5A);
    }
    peer->fromPc(w);
  };
  // Acknowledge the establish first so the exchange has an acknowledgement to repeat.
  EXPECT_TRUE(dataLink().SendEstablish());
  EXPECT_TRUE(l3.SendIdle(15, 15));
  EXPECT_EQ(peer->badFrames, 1);
  EXPECT_GE(peer->enquiries, 1);
  EXPECT_EQ(peer->packets.size(), 1);
}

TEST_F(LineFaultTest, CorruptFrameFromTheExchangeIsNakedAndResent) {
  TraceOn = true;
  int sent = 0;
  bool corrupted = false;
  auto deliverBad = [&](const QByteArray& b) {
    QByteArray w = b;
    if (!corrupted && w.size() > 4 && quint8(w[1]) == 0x02) {
      corrupted = true;
      w[w.size() - 1] = char(w.back() + 1);
    }
    receiveSerialBytes(w);
  };
  peer = makePeer(ScriptedExchange::Wire::Framed, deliverBad);
  peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
    if (quint8(p[3]) != CmdIdle) return std::nullopt;
    ++sent;
    return QList<QByteArray>{reply(0x80)};
  };
  EXPECT_TRUE(l3.SendIdle(15, 15));
  EXPECT_EQ(peer->naks, 1);
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(log.has(QStringLiteral("PCDLS: Send Nak.")));
}

TEST_F(LineFaultTest, GarbageAndDuplicateFramesBetweenAnswers) {
  peer->noise = QByteArray("\r\n+++ noise ~~\r\n");
  bool repeated = false;
  peer->script = [&repeated](const QByteArray& p) -> std::optional<QList<QByteArray>> {
    if (quint8(p[3]) != CmdGetVersion || repeated) return std::nullopt;
    repeated = true;
    return QList<QByteArray>{reply(0x8B, bytes({0x6E, 0})), reply(0x8B, bytes({0x6E, 0}))};
  };
  EXPECT_TRUE(l3.GetVersion(15, 15));
  EXPECT_TRUE(l3.SendIdle(15, 15));
  EXPECT_EQ(transfer().ConfigVersion, 110);
  clk::pumpFor(200);
  // Every good frame is counted and acknowledged, the duplicate too. The duplicate is an answer
  // nothing was owed: a recount (answered) comes before the idle command.
  EXPECT_EQ(dataLink().RxFrameCount, 4);
  EXPECT_EQ(log.count(QStringLiteral("Get version (recount the answers)")), 1);
}

TEST_F(LineFaultTest, ClosedPortFailsByTimeOut) {
  serial.opened = false;
  EXPECT_FALSE(l3.SendIdle(15, 15));
  EXPECT_TRUE(peer->packets.isEmpty());
}

}  // namespace
}  // namespace testlink
