// The reply parser: every reply kind, the PC's answers, table reception bounds and malformed
// replies.

#include "LinkFixture.h"

#include "link/AnswerLedger.h"

#include <QRandomGenerator>
#include <algorithm>

namespace testlink {
namespace {

class ReplyParserTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    virtualTime();  // time passes only where a case lets it (a stall)
    openWindow(Lan, windows::kConnect, false);  // answers go out bare: easy to read back
  }
  void parse(const QByteArray& p) { l3Serial().ParseReply(p, static_cast<int>(p.size())); }
  // A LAN arrival: a table piece in it may have another reply behind it.
  void arrive(const QByteArray& p) { l3Serial().ParseArrival(p); }
  QList<QByteArray> answers() const { return socket.writes; }
  // A request for data as the command layer sends one: its try owes an answer, and a new answer
  // to it begins.
  void ask(DataRequest kind, qint32 code) {
    answerLedger().beginCommand();
    answerLedger().owe(kind == DataRequest::Table ? Owes::Table : Owes::MiniBar, code);
    t.newAnswer(kind, code);
  }
  // A mark in played packets (below): the request of table `code`.
  static QByteArray askFor(int code) { return bytes({0xFF, code}); }
  static bool isAsk(const QByteArray& p) { return p.isEmpty() || quint8(p[0]) == 0xFF; }
  // Plays `packets`: a packet of no byte asks for table 4 through the command layer, a mark
  // (askFor) for the table in it, the table before taken first as the step machines take it; the
  // packets after such a mark come while the request waits, up to the one that begins an
  // answer. The others come as LAN reads, or, `oneAReply`, as Serial and the relay server hand
  // replies over. A version request (a recount, where a reply nothing was owed made the count
  // uncertain) is answered at once. Returns the requests made.
  int play(const QList<QByteArray>& packets, bool oneAReply = false) {
    const auto come = [&](const QByteArray& p) { oneAReply ? parse(p) : arrive(p); };
    qsizetype next = 0;
    socket.onWrite = [&](const QByteArray& w) {
      if (w.size() >= 4 && quint8(w[3]) == CmdGetVersion) come(reply(0x8B, bytes({0x6E, 0})));
      if (w.size() < 4 || quint8(w[3]) != CmdGetConfig) return;
      while (next < packets.size() && !isAsk(packets[next]) && !t.ReplyConfig) come(packets[next++]);
    };
    int asks = 0;
    while (next < packets.size()) {
      const QByteArray& p = packets[next++];
      if (isAsk(p)) {
        if (t.DataArrived) {
          EXPECT_EQ(t.decide(-1, 0).next, Next::Take);
        }
        ++asks;
        EXPECT_TRUE(l3Serial().GetConfig(p.isEmpty() ? 4 : p[1], 15, 15));
      } else {
        come(p);
      }
    }
    socket.onWrite = nullptr;
    return asks;
  }
  TransferState& t = transfer();
};

const QByteArray kOk = bytes({0x12, 0xFF, 0xFF, 0x80});

// The pieces of an answer of table `code` holding `table`, numbered from `first`: 180 bytes go
// as 55 + 59 + 59 + 7.
QList<QByteArray> pieces(int code, const QByteArray& table, int first = 0) {
  const int size = static_cast<int>(table.size());
  QList<QByteArray> out{reply(0x82, bytes({first & 0xFF, code, 0, size & 0xFF, size >> 8}) + table.left(55))};
  for (int at = 55, n = first + 1; at < size; at += 59, ++n)
    out << reply(0x8E, QByteArray(1, char(n & 0xFF)) + table.mid(at, 59));
  return out;
}

// An answer of `size` bytes of `content`.
QList<QByteArray> answer(int code, char content, int first = 0, int size = 180) {
  return pieces(code, QByteArray(size, content), first);
}

TEST_F(ReplyParserTest, SimpleRepliesSetTheirFlags) {
  parse(bytes({0x21, 0, 0x55, 0x80}));
  EXPECT_TRUE(t.ReplyOK);
  t.ReplyOK = false;
  parse(bytes({0x21, 1, 0, 0x80}));
  parse(bytes({0x22, 0, 0, 0x80}));
  EXPECT_FALSE(t.ReplyOK);

  // An error reply is counted and logged; it refuses a request for data only where it answers
  // one (the answer ledger takes it for the request's try).
  parse(reply(0x8F));
  EXPECT_FALSE(t.ReplyError);
  EXPECT_EQ(t.ErrorCount, 1);
  EXPECT_TRUE(log.has(QStringLiteral("Ack Error Command")));
  answerLedger().beginCommand();
  answerLedger().owe(Owes::Table);
  parse(reply(0x8F));
  EXPECT_TRUE(t.ReplyError);
  EXPECT_EQ(t.ErrorCount, 2);

  parse(reply(0x89, bytes({7})));
  EXPECT_TRUE(t.ReplySeq);
  EXPECT_EQ(t.ReceivedSeq, 7);
  EXPECT_TRUE(log.has(QStringLiteral("Recieve Seq : 7")));
  EXPECT_TRUE(answers().isEmpty());
}

TEST_F(ReplyParserTest, VersionIsLoggedWithALeadingBlank) {
  const std::pair<QByteArray, QString> cases[] = {
      {bytes({0x6E, 0}), QStringLiteral("Reveive Version :  1.1")},
      {bytes({0x64, 0}), QStringLiteral("Reveive Version :  1")},
      {bytes({0x69, 0}), QStringLiteral("Reveive Version :  1.05")},
  };
  for (const auto& [data, line] : cases) {
    t.ReplyVersion = false;
    parse(reply(0x8B, data));
    EXPECT_TRUE(t.ReplyVersion);
    EXPECT_TRUE(log.has(line)) << line.toStdString();
  }
  EXPECT_EQ(t.ConfigVersion, 105);
}

TEST_F(ReplyParserTest, MiniBarRecordAndTheAnswers) {
  QByteArray data = bytes({0, 0x05, 0x01}) + QByteArray("Beer").leftJustified(20, '\0') + bytes({0xFF, 0xFF});
  t.newAnswer(DataRequest::MiniBar, 261);  // as the request does
  parse(reply(0x88, data));
  EXPECT_TRUE(t.ReplyMiniBar);
  EXPECT_TRUE(t.DataArrived);
  EXPECT_EQ(t.TableCounter, 261);
  EXPECT_EQ(t.MiniBarName, QStringLiteral("Beer"));
  EXPECT_EQ(t.MiniBarValue, 65535);
  EXPECT_EQ(answers(), QList<QByteArray>({kOk}));

  // An enquiry of the exchange is answered with the last sequence number.
  t.ReceivedSeq = 9;
  parse(reply(0x0D));
  EXPECT_EQ(answers().last(), bytes({0x12, 0xFF, 0xFF, 0x89, 9}));

  // Through a link card the answers carry LinkAddress and 00.
  DirectLink = false;
  LinkAddress = 0x10;
  parse(reply(0x84));
  EXPECT_EQ(answers().last(), bytes({0x12, 0x10, 0, 0x80}));
}

TEST_F(ReplyParserTest, TableArrivesInPiecesUpToItsAnnouncedSize) {
  QByteArray table(400, '\0');
  for (int i = 0; i < 400; ++i) table[i] = char(i);
  t.newAnswer(DataRequest::Table, 4);  // as the request does
  parse(reply(0x82, bytes({0, 4, 0, 400 & 0xFF, 400 >> 8}) + table.left(55)));
  EXPECT_TRUE(t.ReplyConfig);
  EXPECT_FALSE(t.DataArrived);
  EXPECT_TRUE(log.has(QStringLiteral("GET CONFIG , 4 , size = 400")));
  int at = 55, piece = 1;
  while (at < 400) {
    const int n = std::min(59, 400 - at);
    parse(reply(0x8E, QByteArray(1, char(piece++)) + table.mid(at, n)));
    at += n;
  }
  EXPECT_TRUE(t.DataArrived);
  EXPECT_EQ(t.receivedTable(), table);
  EXPECT_EQ(t.BytesReceived, 400);
  EXPECT_EQ(answers().count(kOk), piece);

  // A surplus piece is answered but neither stored nor taken as a new table.
  t.DataArrived = false;
  parse(reply(0x8E, bytes({99}) + QByteArray(59, 'z')));
  EXPECT_FALSE(t.DataArrived);
  EXPECT_EQ(t.ReceiveCount, 400);
  EXPECT_EQ(t.receivedTable(), table);
  EXPECT_EQ(log.count(QStringLiteral("END GET CONFIG")), 1);
  EXPECT_EQ(answers().count(kOk), piece + 1);
  EXPECT_EQ(t.ReceivedSeq, 99);
}

TEST_F(ReplyParserTest, FirstPieceHoldingTheWholeTableStoresOnlyItsSize) {
  t.newAnswer(DataRequest::Table, 44);
  parse(reply(0x82, bytes({0, 44, 0, 6, 0}) + QByteArray("ABCDEFGHIJ")));
  EXPECT_TRUE(t.DataArrived);
  EXPECT_EQ(t.receivedTable(), QByteArray("ABCDEF"));
  EXPECT_EQ(t.BytesReceived, 6);
}

TEST_F(ReplyParserTest, PiecesAfterAnUnusedDataReplyGetNoAnswer) {
  parse(reply(0x84));
  EXPECT_EQ(t.DataReplyKind, 2);
  socket.writes.clear();
  parse(reply(0x8E, bytes({3, 1, 2, 3})));
  EXPECT_TRUE(answers().isEmpty());
  EXPECT_EQ(t.ReceivedSeq, 3);
  EXPECT_EQ(t.ReceiveCount, 0);
}

TEST_F(ReplyParserTest, OversizedTableIsRefused) {
  TraceOn = true;
  parse(reply(0x82, bytes({0, 4, 0, 0x60, 0xEA}) + QByteArray(55, 'x')));  // 60,000 bytes
  EXPECT_FALSE(t.ReplyConfig);
  EXPECT_NE(t.DataReplyKind, 1);
  EXPECT_TRUE(answers().isEmpty());
  EXPECT_TRUE(log.has(QStringLiteral("!Error: table size too large, 60000 bytes.")));
  // Pieces that follow are not stored.
  parse(reply(0x8E, bytes({1}) + QByteArray(59, 'x')));
  EXPECT_EQ(t.ReceiveCount, 0);
}

TEST_F(ReplyParserTest, RepliesTooShortForTheirCodeAreDropped) {
  TraceOn = true;
  t.ConfigVersion = 42;
  t.ReceivedSeq = 42;
  const QByteArray cases[] = {
      bytes({0x21, 0}),
      bytes({0x21, 0, 0}),
      reply(0x89),
      reply(0x8B, bytes({0x6E})),
      reply(0x82, bytes({0, 4, 0, 10})),
      reply(0x8E),
      reply(0x88, QByteArray(24, 'n')),
  };
  for (const QByteArray& p : cases) {
    log.lines.clear();
    parse(p);
    EXPECT_TRUE(log.lines.value(0).startsWith(QStringLiteral("!Error: reply too short"))) << p.toHex().toStdString();
  }
  EXPECT_EQ(t.ConfigVersion, 42);
  EXPECT_EQ(t.ReceivedSeq, 42);
  EXPECT_FALSE(t.ReplySeq || t.ReplyVersion || t.ReplyConfig || t.ReplyMiniBar);
  EXPECT_TRUE(answers().isEmpty());
}

TEST_F(ReplyParserTest, RandomRepliesStayInsideTheBuffer) {
  QRandomGenerator rng(777);
  for (int i = 0; i < 20000; ++i) {
    QByteArray p(rng.bounded(80), '\0');
    for (char& c : p) c = char(rng.bounded(256));
    if (p.size() >= 4 && rng.bounded(2)) {
      p[0] = 0x21;
      p[1] = 0;
      const quint8 codes[] = {0x0D, 0x80, 0x82, 0x84, 0x88, 0x89, 0x8B, 0x8E, 0x8F};
      p[3] = char(codes[rng.bounded(9)]);
    }
    // Now and then a request, or a step that takes what came.
    if (rng.bounded(40) == 0) t.newAnswer(rng.bounded(4) ? DataRequest::Table : DataRequest::MiniBar, rng.bounded(47));
    if (rng.bounded(40) == 0) t.decide(rng.bounded(2) ? -1 : static_cast<qint32>(rng.bounded(300)), 0);
    l3Serial().ParseReply(p, rng.bounded(2) ? static_cast<int>(p.size()) : static_cast<int>(rng.bounded(300)));
    ASSERT_LE(t.ReceiveCount, std::min(t.TableSize, kReceiveBufferSize));
    ASSERT_EQ(t.ReceiveBuffer.size(), kReceiveBufferSize);
  }
}

TEST_F(ReplyParserTest, LanArrivalIsOneReplyWhateverItsLength) {
  TraceOn = true;
  socketReceiver().arrival(Lan, bytes({0x21, 0, 1, 0x80}));
  EXPECT_TRUE(t.ReplyOK);
  EXPECT_TRUE(log.has(QStringLiteral("Recv: 21H 0H 1H 80H ")));
  // An arrival longer than the old 128-byte buffer is read all the same; a table piece that long
  // holds more than one reply, so while a table is asked for it is answered, nothing of it is
  // stored and the table is asked for again.
  socket.writes.clear();
  t.newAnswer(DataRequest::Table, 2);
  socketReceiver().arrival(Lan, reply(0x82, bytes({0, 2, 0, 200, 0}) + QByteArray(200, 'q')));
  EXPECT_TRUE(log.has(QStringLiteral("!Error: arrival of 209 bytes is longer than a reply.")));
  EXPECT_TRUE(t.ReplyConfig);
  EXPECT_TRUE(t.AnswersCrossed);
  EXPECT_FALSE(t.DataArrived);
  EXPECT_EQ(t.ReceiveCount, 0);
  EXPECT_EQ(answers(), QList<QByteArray>({kOk}));
}

// The replies of fixed length in one LAN arrival are each read, whatever came before them; bytes
// behind a reply that begin no reply are part of it, as in a reply that came alone.
TEST_F(ReplyParserTest, EveryReplyOfFixedLengthInOneArrivalIsRead) {
  const QByteArray ok = reply(0x80), error = reply(0x8F), version = reply(0x8B, bytes({0x6E, 0})),
                   seq = reply(0x89, bytes({7})), enquiry = reply(0x0D);
  const struct {
    const char* name;
    QByteArray arrival;
    bool ok, error, seq;  // error: an error reply read
    qint16 version;
    int enquiries;  // sequence answers the PC wrote
  } cases[] = {
      {"an OK and a version", ok + version, true, false, false, 110, 0},
      {"a version, a sequence, an error and an enquiry", version + seq + error + enquiry, false, true, true, 110, 1},
      {"an enquiry, an OK", enquiry + ok, true, false, false, 0, 1},
      {"an OK with bytes behind it that begin no reply", ok + bytes({0x21, 0, 0, 0x55, 0x80}), true, false, false, 0, 0},
      {"a sequence with a reply's head cut short behind it", seq + bytes({0x21, 0, 0}), false, false, true, 0, 0},
      // A read that begins with the rest of a reply the reads cut: the rest is dropped, and the
      // whole replies behind it are read, where all behind it reads as replies (up to a reply the
      // read ends inside).
      {"the rest of an OK, a version and a sequence", bytes({0, 0x80}) + version + seq, false, false, true, 110, 0},
      {"the rest of an OK, an OK and bytes that begin no reply", bytes({0, 0x80}) + ok + bytes({0x55}), false, false, false, 0, 0},
      {"the rest of an OK, a version, an OK and a reply's head cut short", bytes({0, 0x80}) + version + ok + bytes({0x21, 0, 0}), true, false, false, 110, 0},
      {"the rest of an OK, an enquiry and a version cut short", bytes({0, 0x80}) + enquiry + version.left(5), false, false, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.reset();
    socket.writes.clear();
    arrive(c.arrival);
    EXPECT_EQ(t.ReplyOK, c.ok);
    EXPECT_EQ(t.ErrorCount, c.error ? 1 : 0);
    EXPECT_EQ(t.ReplySeq, c.seq);
    EXPECT_EQ(t.ConfigVersion, c.version);
    EXPECT_EQ(answers().size(), c.enquiries);
  }
}

// Answers to table requests that come late, twice or broken off (the request repeated while
// the first answer was late, the table asked for again after an error reply or a stall in its
// middle, a piece of a given-up answer held up on its way, a slow exchange answering every
// try): a table is stored only from the pieces of one answer to the latest request, following
// one another by the exchange's piece number, each full but the last. A piece equal to one held,
// of the answer under way or of the table taken last, is the same data again and changes nothing
// (a first piece inside an answer under way only where it is that answer's own). Inside an answer
// under way any other piece that does not continue it crosses it (asked for again); a piece of
// the number and length of one the table completed last holds, with other bytes, has that table
// asked for again (whole) or spoils it (taken: fetched again). An error reply that comes in the
// same pass as the first piece does not make the command layer ask again: the answer is taken
// and the error left for the step that polls it.
TEST_F(ReplyParserTest, ATableIsStoredOnlyFromOneAnswerToTheLatestRequest) {
  // a: an answer of table 4 the PC gave up; b: the answer to the latest request of table 4;
  // n: the next table's answer; d: a longer table's answer given up; w: numbers that wrap;
  // e: table 5 with the bytes of b, as two empty tables; o: table 3 in one piece.
  const QList<QByteArray> a = answer(4, 'a'), b = answer(4, 'b'), n = answer(5, 'c'), w = answer(4, 'a', 254);
  const QList<QByteArray> d = answer(6, 'd', 0, 400), e = answer(5, 'b'), o = answer(3, 'o', 0, 20);
  // m: table 5 in two pieces, the second full, as full as b[1].
  const QList<QByteArray> m = answer(5, 'm', 0, 114);
  // v: table 7, neither taken nor asked; u: table 9 of 239 bytes, its last piece (4) of 7 bytes.
  const QList<QByteArray> v = answer(7, 'v'), u = answer(9, 'u', 0, 239);
  const QByteArray error = reply(0x8F), ok = reply(0x80);
  // A first piece announcing more than the receive buffer holds (table 7, 60,000 bytes).
  const QByteArray big = reply(0x82, bytes({0, 7, 0, 0x60, 0xEA}) + QByteArray(55, 'x'));
  // A mini-bar record nobody asked for.
  const QByteArray record = reply(0x88, bytes({0, 6, 0}) + QByteArray("Beer").leftJustified(20, '\0') + bytes({0x10, 0}));
  // h: table 4 whose bytes hold a reply (21 00 00 and a reply code) at every fifth offset; t3:
  // table 3 of its first 70 bytes, so that t3's last piece (55 + 15) is where h's piece of that
  // number holds a reply behind the same bytes.
  QByteArray headed(180, 'h');
  const char codes[] = {char(0x80), char(0x8F), char(0x8B), char(0x88), char(0x82), char(0x8E), char(0x89), 0x0D};
  for (int at = 0; at + 4 <= 180; at += 5) headed.replace(at, 4, bytes({0x21, 0, 0}) + codes[at / 5 % 8]);
  const QList<QByteArray> h = pieces(4, headed), t3 = pieces(3, headed.left(70));
  // Data replies, after which no piece is stored or answered until the next first piece: of 10
  // bytes, bare (4) and of 16 bytes.
  const QByteArray data = reply(0x84, QByteArray(6, 'd')), bare = reply(0x84), data16 = reply(0x84, QByteArray(12, 'd'));
  // The rest of an OK the reads cut (21 00 | 00 80).
  const QByteArray rest = bytes({0x00, 0x80});
  // A short piece of another answer, of no certain length.
  const QByteArray stray = reply(0x8E, bytes({1}) + QByteArray(10, 'z'));
  // Table 4 whose piece 1 begins with the bytes of t3's last piece (table 3 taken), followed by
  // an OK's head.
  QByteArray beginsLikeT3(180, 'k');
  beginsLikeT3.replace(55, 19, t3[1].mid(5) + ok);
  const QList<QByteArray> k = pieces(4, beginsLikeT3);
  // A piece of another answer longer than table 4 still needs after b[2] (7 bytes), with an OK's
  // head at that length and bytes behind it that begin no reply.
  const QByteArray longer = reply(0x8E, bytes({3}) + QByteArray(7, 'l') + ok + QByteArray(48, 'l'));
  // The same with a data reply's head there, and with a further piece's head there: what follows
  // reads as replies, so its front is cut at that length and completes the table.
  const QByteArray longerData = reply(0x8E, bytes({3}) + QByteArray(7, 'l') + reply(0x84) + QByteArray(48, 'l'));
  const QByteArray longerPiece = reply(0x8E, bytes({3}) + QByteArray(7, 'l') + reply(0x8E, bytes({4})) + QByteArray(47, 'l'));
  // A full piece of another answer that begins with the bytes of a[3] (tables of one filler).
  const QByteArray longA3 = reply(0x8E, bytes({3}) + QByteArray(59, 'a'));
  // Table 4 whose piece 1 begins with ten bytes and a data reply's head, and a short piece of
  // another answer (the last of a table of 65 bytes) of that number with those ten bytes.
  QByteArray tenThenData(180, 'k');
  tenThenData.replace(65, 4, reply(0x84));
  const QList<QByteArray> q = pieces(4, tenThenData);
  const QByteArray shortK = reply(0x8E, bytes({1}) + QByteArray(10, 'k'));
  // Given-up answers of table 4 whose piece 2 holds a reply's head with table bytes behind it: an
  // OK's, a data reply's, a further piece's (of a number nothing vouches for).
  auto headAt120 = [](const QByteArray& head) {
    QByteArray table(180, 'x');
    table.replace(120, head.size(), head);
    return pieces(4, table);
  };
  const QList<QByteArray> x = headAt120(ok), x84 = headAt120(reply(0x84)), x8E = headAt120(reply(0x8E));
  // A piece of another answer that begins with the bytes of a[3], then an OK's head and table
  // bytes: longer than the last piece, not that piece again.
  const QByteArray a3ThenOk = reply(0x8E, bytes({3}) + QByteArray(7, 'a') + ok + QByteArray(10, 'a'));
  // Replies that come in one LAN arrival, written as one.
  QHash<QByteArray, QList<QByteArray>> partsOf;
  auto together = [&partsOf](const QList<QByteArray>& parts) {
    const QByteArray arrival = parts.join();
    partsOf.insert(arrival, parts);
    return arrival;
  };
  const QMap<char, QByteArray> contents{
      {'a', QByteArray(180, 'a')}, {'b', QByteArray(180, 'b')}, {'c', QByteArray(180, 'c')}, {'h', headed},
      {'m', QByteArray(114, 'm')}};
  // The PC asks for table 4 (or the table a mark names) through the command layer; the packets
  // after this mark come while it waits, up to the one that begins an answer (play()).
  const QByteArray ask, ask3 = askFor(3), ask5 = askFor(5);
  const struct {
    const char* name;
    QList<QByteArray> packets;
    char stored;     // the bytes of the whole table stored ('a', 'b', 'c'), or 0: crossed
    qint32 spoiled;  // the table taken that another answer's piece completed
    // Each packet is one reply: the row is also run as Serial and the relay server hand replies
    // over, one a read (on LAN each packet is a read of its own).
    bool everyType = false;
  } cases[] = {
      {"one answer", {ask, a[0], a[1], a[2], a[3]}, 'a', 0},
      {"piece numbers wrap", {ask, w[0], w[1], w[2], w[3]}, 'a', 0},
      {"a piece twice: the exchange sends it again", {ask, a[0], a[1], a[1], a[2], a[3]}, 'a', 0},
      {"an error reply in the middle, asked again", {ask, a[0], a[1], error, ask, b[0], b[1], b[2], b[3]}, 'b', 0},
      {"three error replies, each in the middle, asked again",
       {ask, a[0], error, ask, a[0], a[1], error, ask, a[0], a[1], a[2], error, ask, b[0], b[1], b[2], b[3]}, 'b', 0},
      {"a stall in the middle, asked again", {ask, a[0], a[1], ask, b[0], b[1], b[2], b[3]}, 'b', 0},
      {"an error reply in the same pass as the first piece", {ask, error, b[0], b[1], b[2], b[3]}, 'b', 0},
      {"a piece ahead of its turn", {ask, a[0], a[2], a[1], a[2], a[3]}, 0, 0},
      {"two first pieces", {ask, a[0], b[0], b[1], b[2], b[3]}, 0, 0},
      {"two first pieces in one arrival", {ask, together({a[0], b[0]}), b[1], b[2], b[3]}, 0, 0},
      {"a piece and the other first piece in one arrival", {ask, b[0], together({b[1], a[0]}), b[2], b[3]}, 0, 0},
      // A piece of the given-up answer a, late.
      {"stale piece before the new answer", {ask, a[0], a[1], ask, a[2], b[0], b[1], b[2], b[3]}, 'b', 0},
      {"stale first piece inside the new answer", {ask, a[0], a[1], ask, b[0], b[1], a[0], b[2], b[3]}, 0, 0},
      {"stale piece inside the new answer, another number", {ask, a[0], a[1], ask, b[0], a[2], b[1], b[2], b[3]}, 0, 0},
      {"stale piece inside the new answer, the number expected", {ask, a[0], a[1], ask, b[0], b[1], a[2], b[2], b[3]}, 0, 0},
      // After the new answer is whole, a piece of the number and length of one it holds, with other
      // bytes, cannot be told from the exchange's own piece of an answer that another answer's
      // pieces completed (below): the table is asked for again.
      {"stale piece after the new answer", {ask, a[0], a[1], ask, b[0], b[1], b[2], b[3], a[2]}, 0, 0},
      {"stale last piece that fits, then the exchange's own", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], b[3]}, 0, 0},
      {"stale last piece with more bytes than the table needs", {ask, d[0], d[1], d[2], ask, b[0], b[1], b[2], d[3], b[3]}, 0, 0},
      // The same once taken, before the next table's answer begins: the table is fetched again.
      {"stale piece before the next table's first piece", {ask, a[0], a[1], ask, b[0], b[1], b[2], b[3], ask5, a[2], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"stale piece inside the next table, the number expected", {ask, a[0], a[1], ask, b[0], b[1], b[2], b[3], ask5, n[0], n[1], a[2], n[2], n[3]}, 0, 0},
      {"stale piece inside the next table, another number", {ask, a[0], a[1], ask, b[0], b[1], b[2], b[3], ask5, n[0], a[2], n[1], n[2], n[3]}, 0, 0},
      // A LAN arrival that begins with a piece held is that piece again and the replies after it
      // (here another answer's piece of a number the table taken holds: fetched again).
      {"the taken table's last piece again in one arrival with another answer's piece",
       {ask, b[0], b[1], b[2], b[3], ask5, together({b[3], a[2]}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the taken table's last piece again in one arrival with the next table's first piece",
       {ask, b[0], b[1], b[2], b[3], ask5, together({b[3], n[0]}), n[1], n[2], n[3]}, 'c', 0},
      {"a piece under way again in one arrival with the next piece", {ask, b[0], b[1], together({b[1], b[2]}), b[3]}, 'b', 0},
      // Every piece of a table but the last is full: a piece of the number expected that is not,
      // and does not complete the table either, is not the exchange's (the first part of its own
      // piece cut over two LAN reads, the rest beginning no reply), and crosses the answer; stored,
      // the pieces behind it would stand a piece's bytes short of their place, and another
      // answer's short last piece could complete the table.
      {"the piece expected cut after its number and some of its bytes, then another answer's last piece",
       {ask, b[0], b[1].left(57), b[1].mid(57), b[2], b[3], u[4]}, 0, 0},
      // A stale last piece completed table 4 and the table was taken; the exchange's own comes.
      {"the exchange's own last piece after the table was taken", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      // The same with other pieces before or after it, each in a read of its own: whatever comes
      // before it, a piece of another answer it follows by its number included (of the abandoned
      // answer, a longer table's, the next table's, two of one run), and whatever follows it (a
      // piece of another answer that follows it), the own last piece has the table fetched again.
      {"a piece one below the last of the abandoned answer, then the own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, a[2], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"the same of a longer table's answer", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, d[2], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"the same of the next table's answer", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, n[2], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"two pieces of one run of the abandoned answer, then the own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, a[1], a[2], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"a piece two below the last, then the own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, a[1], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"a longer table's piece beyond the last, then the own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, d[4], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"the stale last piece again, then the own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, a[3], b[3], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      {"the own last piece, then a longer table's piece that follows it",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, b[3], d[4], n[0], n[1], n[2], n[3]}, 'c', 4, true},
      // Between two pieces of one run, the piece it follows before it and the piece that follows
      // it behind it, it is taken for that run's own.
      {"the own last piece between two pieces of one run of a longer table's answer",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, d[2], b[3], d[4], n[0], n[1], n[2], n[3]}, 'c', 0, true},
      // Another answer's pieces stood from piece 1 on, and the exchange's own piece 1 comes alone:
      // before the take the table is asked for again; taken, before the next table's answer
      // begins, fetched again, also after a data reply.
      {"another answer's middle piece stored, then the exchange's own before the take",
       {ask, a[0], ask, b[0], a[1], b[2], b[3], b[1]}, 0, 0},
      {"the same once taken: fetched again", {ask, a[0], ask, b[0], a[1], b[2], b[3], ask5, b[1], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the same after a data reply: fetched again", {ask, a[0], ask, b[0], a[1], b[2], b[3], ask5, data, b[1], n[0], n[1], n[2], n[3]}, 'c', 4},
      // A slow exchange goes on, on the OK of a late first piece of the table taken, with the answer
      // it sends now: the next table's pieces without their first piece, which comes later. Pieces
      // that follow one another by their numbers are a run of one answer, each of the number and
      // length of a full piece of the table taken: they spoil nothing, one piece or many, also where
      // the run begins again (the repeated request broke it off) or its first piece went unseen. A
      // run that reaches the table taken's last piece with its number and length (a table of the
      // same size) cannot be told from the own last piece: that table is fetched again, needlessly.
      {"another answer's run after a late first piece of the table taken",
       {ask, b[0], b[1], b[2], b[3], ask5, b[0], n[1], n[2], n[3], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the same, a run of one piece", {ask, b[0], b[1], b[2], b[3], ask5, b[0], m[1], m[0], m[1]}, 'm', 0},
      {"the same, the run begun again", {ask, b[0], b[1], b[2], b[3], ask5, b[0], n[1], n[2], n[1], n[2], n[3], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the same, its first piece unseen", {ask, b[0], b[1], b[2], b[3], ask5, n[1], n[2], n[3], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the same, the run stopping short of the last piece",
       {ask, b[0], b[1], b[2], b[3], ask5, b[0], n[1], n[2], n[0], n[1], n[2], n[3]}, 'c', 0},
      // The table taken's own piece comes alone, before the answer to the next request, also after
      // such a run; a piece of another answer that comes alone cannot be told from it.
      {"the exchange's own middle piece alone after another answer's run",
       {ask, a[0], ask, b[0], a[1], b[2], b[3], ask5, b[0], n[1], n[2], n[3], b[1], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"a run of one piece whose first piece went unseen", {ask, b[0], b[1], b[2], b[3], ask5, m[1], m[0], m[1]}, 'm', 4},
      // While another table's answer is under way, a piece of a number it expects continues it.
      {"the same while another table's answer is under way", {ask, a[0], ask, b[0], a[1], b[2], b[3], ask5, d[0], b[1], n[0], n[1], n[2], n[3]}, 0, 0},
      // Once the next table's answer has begun, a piece of the table taken's number and length
      // belongs to another answer: it spoils nothing (the exchange's own would have come before),
      // and inside that answer it is stored at the number expected or crosses it.
      {"the table taken's last number inside the next table", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, n[0], b[3], n[1], n[2], n[3]}, 0, 0},
      {"the exchange's own middle piece inside the next table", {ask, a[0], ask, b[0], a[1], b[2], b[3], ask5, n[0], b[1], n[1], n[2], n[3]}, 0, 0},
      {"the next table's given-up answer goes on after it was asked again",
       {ask, b[0], b[1], b[2], b[3], ask5, n[0], n[1], error, ask5, n[3], n[0], n[1], n[2], n[3]}, 'c', 0},
      // The same data again: an answer sent twice, or a repeated request answered too.
      {"a whole answer twice", {ask, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]}, 'b', 0},
      {"a whole answer twice, then the next table", {ask, b[0], b[1], b[2], b[3], b[0], b[1], ask5, n[0], n[1], n[2], n[3]}, 'c', 0},
      {"the taken table again while the next is asked for", {ask, b[0], b[1], b[2], b[3], ask5, b[0], b[1], b[2], b[3], n[0], n[1], n[2], n[3]}, 'c', 0},
      {"a piece of the taken table inside the next, another number", {ask, b[0], b[1], b[2], b[3], ask5, n[0], b[2], n[1], n[2], n[3]}, 'c', 0},
      {"a piece of the taken table inside the next, the number expected", {ask, b[0], b[1], b[2], b[3], ask5, n[0], b[1], n[1], n[2], n[3]}, 0, 0},
      {"two answers of one table interleaved after a table in one piece",
       {ask3, o[0], ask, b[0], b[1], b[0], b[2], b[1], b[3], b[2], b[3], ask5, n[0], n[1], n[2], n[3]}, 'c', 0},
      {"the next table's pieces equal the taken one's", {ask, b[0], b[1], b[2], b[3], ask5, e[0], e[1], e[2], e[3]}, 'b', 0},
      // The exchange begins an answer only for a request, and a new answer ends the one under way:
      // a first piece inside an answer under way ends that answer whatever its bytes, also where
      // it equals the table taken's first piece (a repeat of that table answered late), and the
      // pieces behind it, which would fit the table asked for, are not stored. Only the answer's
      // own first piece again (its repeated request answered too) is the same data, and the
      // answer goes on from it. Before the answer to the latest request begins, the table taken's
      // first piece and its pieces are the same data.
      {"the table taken's first piece and piece 1 inside the next table's answer",
       {ask, b[0], b[1], b[2], b[3], ask5, m[0], b[0], b[1]}, 0, 0, true},
      {"the same, the two in one arrival", {ask, b[0], b[1], b[2], b[3], ask5, m[0], together({b[0], b[1]})}, 0, 0},
      {"another table's first piece and piece 1 inside the next table's answer",
       {ask, b[0], b[1], b[2], b[3], ask5, m[0], v[0], v[1]}, 0, 0, true},
      {"the same, the two in one arrival", {ask, b[0], b[1], b[2], b[3], ask5, m[0], together({v[0], v[1]})}, 0, 0},
      {"the answer's own first piece again inside it, then its pieces",
       {ask, b[0], b[1], b[2], b[3], ask5, n[0], n[1], n[0], n[1], n[2], n[3]}, 'c', 0, true},
      {"the table taken's first piece and piece 1 while the next table is awaited",
       {ask, b[0], b[1], b[2], b[3], ask5, b[0], b[1], m[0], m[1]}, 'm', 0, true},
      // A first piece is never judged against a table (it names its own), but the piece behind it
      // is a piece of the number and length of one the whole answer holds.
      {"a late first piece after a whole answer", {ask, b[0], b[1], b[2], b[3], a[0], a[1]}, 0, 0},
      {"a clean answer of the next table", {ask, b[0], b[1], b[2], b[3], ask5, n[0], n[1], n[2], n[3]}, 'c', 0},
      // Only an answer to the table asked ends the time in which the table taken can be found
      // spoiled: a first piece of another table does not.
      {"a first piece of another table before the exchange's own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, d[0], b[3], n[0], n[1], n[2], n[3]}, 0, 4},
      // A refused first piece gives nothing to take, and what is held of the table taken stays.
      {"a refused first piece after a whole answer", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], big, b[3]}, 0, 0},
      {"a refused first piece inside an answer", {ask, b[0], b[1], big, b[2], b[3]}, 0, 0},
      {"a refused first piece before the exchange's own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, big, b[3], n[0], n[1], n[2], n[3]}, 'c', 4},
      // A LAN arrival of a piece of known length and another reply is taken apart at any length.
      // A read that ends inside the exchange's own last piece's head, right behind a reply of fixed
      // length, leaves that piece unseen: the table taken is fetched again (and the table awaited
      // asked for again), as where a whole head or a head alone ends the read.
      {"an OK and the exchange's own last piece's head cut short at two bytes",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, ok + b[3].left(2), b[3].mid(2), n[0], n[1], n[2], n[3]}, 0, 4},
      {"a version and that head cut short at three bytes",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, reply(0x8B, bytes({0x6E, 0})) + b[3].left(3), b[3].mid(3),
        n[0], n[1], n[2], n[3]}, 0, 4},
      {"the exchange's own last piece and an OK in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({b[3], ok}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the last piece twice, the second with an OK in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], together({b[3], ok})}, 0, 0},
      {"the piece expected and an OK in one arrival", {ask, b[0], b[1], b[2], together({b[3], ok})}, 'b', 0},
      // A piece that came alone is never cut, whatever its bytes: not where the table taken's
      // last piece ends, nor behind a piece held that it begins with.
      {"a piece holding replies, after a table whose last piece ends where one begins",
       {ask3, t3[0], t3[1], ask, h[0], h[1], h[2], h[3]}, 'h', 0},
      {"the first two pieces holding replies in one arrival, after that table",
       {ask3, t3[0], t3[1], ask, together({h[0], h[1]}), h[2], h[3]}, 'h', 0},
      // Whatever comes before it in one arrival, the exchange's own last piece of the table
      // taken is read, and the table is fetched again.
      {"a first piece of another table and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({d[0], b[3]}), n[0], n[1], n[2], n[3]}, 0, 4},
      {"a refused first piece and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({big, b[3]}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"a mini-bar record and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({record, b[3]}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"an OK, a refused first piece, a record and the next table's first piece in one arrival",
       {ask, b[0], b[1], b[2], b[3], ask5, together({ok, big, record, n[0]}), n[1], n[2], n[3]}, 'c', 0},
      // A data reply in its own arrival before the exchange's own last piece: the piece is not
      // stored or answered, but the table it shows spoiled is fetched again.
      {"a data reply before the exchange's own last piece",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, data, b[3], n[0], n[1], n[2], n[3]}, 'c', 4},
      {"a data reply before the own last piece, equal to the piece taken",
       {ask, b[0], b[1], b[2], b[3], ask5, data, b[3], n[0], n[1], n[2], n[3]}, 'c', 0},
      // A piece of another answer of no certain length, the exchange's own last piece behind it in
      // one arrival: it cannot be taken apart (one reply, answered once), the own piece is unseen,
      // so the table taken is fetched again, and the table awaited asked for again.
      {"a full piece of another answer and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, a[2] + b[3], n[0], n[1], n[2], n[3]}, 0, 4},
      {"a short piece of another answer and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, stray + b[3], n[0], n[1], n[2], n[3]}, 0, 4},
      {"a data reply and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, data + b[3], n[0], n[1], n[2], n[3]}, 'c', 4},
      // The exchange's own last piece with a reply behind it in one arrival that gives no length (a
      // data reply of any length, a short piece of another answer): the piece ends at its length
      // and is judged, the table whole or taken. Its bytes again change nothing.
      {"the exchange's own last piece and a bare data reply in one arrival, before the take",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], together({b[3], bare})}, 0, 0},
      {"the same with a bare data reply once taken", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({b[3], bare}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the exchange's own last piece and a data reply of 16 bytes in one arrival, before the take",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], together({b[3], data16})}, 0, 0},
      {"the same with a data reply of 16 bytes once taken", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({b[3], data16}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"the exchange's own last piece and a short piece of another answer in one arrival, before the take",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], together({b[3], stray})}, 0, 0},
      {"the same with a short piece once taken", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({b[3], stray}), n[0], n[1], n[2], n[3]}, 'c', 4},
      {"a whole answer's last piece again and a bare data reply in one arrival", {ask, b[0], b[1], b[2], b[3], together({b[3], bare})}, 'b', 0},
      // A read that begins with the rest of a reply the reads cut: the rest is dropped, and the
      // exchange's own last piece behind it is judged.
      {"the rest of an OK and the exchange's own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, together({rest, b[3]}), n[0], n[1], n[2], n[3]}, 'c', 4},
      // A piece held shorter than a packet gives no length: the exchange's own piece that begins
      // with the bytes of the table taken's last piece is not cut there.
      {"another answer's piece stored, then the own piece beginning like the table taken's last",
       {ask3, t3[0], t3[1], ask, k[0], a[1], k[1], k[2], k[3]}, 0, 0},
      // A piece longer than the table needs is not cut where a reply's head stands at that
      // length, unless all behind it reads as replies.
      {"a longer piece of another answer at the number expected, an OK's head inside", {ask, b[0], b[1], b[2], longer}, 0, 0},
      {"the same, then the exchange's own last piece", {ask, b[0], b[1], b[2], longer, b[3]}, 0, 0},
      // Another answer's piece completes the table, and the exchange's own last piece comes before
      // the table is taken: behind a data reply, in one arrival with both (a data reply gives no
      // length, so the piece is not cut before it: one reply that may hide the own piece), or
      // behind a longer piece that holds a data reply's head at the length needed (not cut there)
      // or a further piece's head (cut there where the arrival holds a full piece's bytes from that
      // head: the rest may hide the own piece). The table is asked for again; its own bytes again
      // change nothing.
      {"another answer's last piece, a data reply, the own last piece, before the take",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], data, b[3]}, 0, 0},
      {"the same in one arrival", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3] + data + b[3]}, 0, 0},
      {"a whole answer, a data reply, its own last piece again", {ask, b[0], b[1], b[2], b[3], data, b[3]}, 'b', 0},
      {"a longer piece, a data reply's head at the length needed, then the own last piece",
       {ask, b[0], b[1], b[2], longerData, b[3]}, 0, 0},
      {"the same in one arrival", {ask, b[0], b[1], b[2], longerData + b[3]}, 0, 0},
      {"a longer piece, a further piece's head at the length needed, the own last piece in one arrival",
       {ask, b[0], b[1], b[2], together({longerPiece, b[3]})}, 0, 0},
      // A reply that may hide another is spared only where it is the last piece of the table
      // completed last again, with nothing or what reads as replies behind it: a longer piece
      // that merely begins with those bytes, even with a reply's head behind them, hides the
      // exchange's own.
      {"a longer piece beginning like the table taken's last and the own last piece in one arrival",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, longA3 + b[3], n[0], n[1], n[2], n[3]}, 0, 4},
      {"the same before the table is taken", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], longA3 + b[3]}, 0, 0},
      {"a longer piece beginning like the last piece, an OK's head, table bytes, the own last piece, before the take",
       {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], a3ThenOk + b[3]}, 0, 0},
      {"the same once taken", {ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5, a3ThenOk + b[3], n[0], n[1], n[2], n[3]}, 0, 4},
      {"the whole answer's last piece again, an OK's head and bytes that hide an OK: not spared",
       {ask, b[0], b[1], b[2], b[3], b[3] + ok + QByteArray("zz") + ok}, 0, 0},
      {"the same once taken: the table awaited is asked for again, the table taken fetched again",
       {ask, b[0], b[1], b[2], b[3], ask5, b[3] + ok + QByteArray("zz") + ok, n[0], n[1], n[2], n[3]}, 0, 4},
      // A short piece of the answer held gives no length: the exchange's own piece of its number
      // that begins with its bytes is not cut there, and the table is asked for again at once.
      {"a short piece of another answer stored, then the own piece beginning with its bytes",
       {ask, q[0], shortK, q[1], q[2], q[3]}, 0, 0},
      // A piece of a given-up answer whose bytes hold a reply's head with table bytes behind it
      // hides nothing, whatever the reply's code: another answer's, not stored, and the table
      // asked for loads.
      {"a given-up answer's piece with an OK's head and bytes behind it", {ask, x[0], x[1], ask, x[2], b[0], b[1], b[2], b[3]}, 'b', 0},
      {"the same with a data reply's head", {ask, x84[0], x84[1], ask, x84[2], b[0], b[1], b[2], b[3]}, 'b', 0},
      {"the same with a further piece's head", {ask, x8E[0], x8E[1], ask, x8E[2], b[0], b[1], b[2], b[3]}, 'b', 0},
  };
  for (const auto& c : cases) for (const bool oneAReply : {false, true}) {
    if (oneAReply && !c.everyType) continue;
    SCOPED_TRACE(std::string(c.name) + (oneAReply ? ", one reply a read" : ", LAN reads"));
    t.reset();
    answerLedger().reset();
    socket.writes.clear();
    const int asks = play(c.packets, oneAReply);
    // Every piece, record and data reply is answered, but a refused piece and a further piece
    // after a data reply until the next first piece, each of one arrival in turn.
    qsizetype answered = 0;
    bool afterData = false;
    for (const QByteArray& p : c.packets)
      for (const QByteArray& part : partsOf.value(p, {p})) {
        if (part.size() < 4 || part == big || !part.startsWith(bytes({0x21, 0}))) continue;  // a rest begins no reply
        const quint8 code = quint8(part[3]);
        if (code == 0x84) afterData = true;
        if (code == 0x82) afterData = false;
        answered += code == 0x82 || code == 0x84 || code == 0x88 || (code == 0x8E && !afterData);
      }
    EXPECT_EQ(answers().count(kOk), answered);
    const QList<QByteArray> written = answers();
    EXPECT_EQ(std::count_if(written.begin(), written.end(),
                            [](const QByteArray& w) { return w.size() > 3 && quint8(w[3]) == CmdGetConfig; }),
              asks);
    EXPECT_EQ(t.AnswersCrossed, c.stored == 0);
    EXPECT_EQ(t.DataArrived, c.stored != 0);
    EXPECT_EQ(t.SpoiledTable, c.spoiled);
    if (c.stored) {
      EXPECT_EQ(t.receivedTable().toHex(), contents.value(c.stored).toHex());
    }
  }
}

// A LAN read may end at any byte. Table 4 holds another answer's last piece (taken, or whole and
// not yet taken), and the exchange's own last piece comes with other pieces, all of it cut into
// two reads at every byte. The table is fetched or asked for again at every cut but where the
// own piece goes unseen as the README states: split after its number, its first part judged alone
// (the rest begins no reply); its head cut short behind a piece that runs to the end of the read,
// with which it is taken; or, a piece of one run that the own piece follows and one that follows
// it on either side, taken for that run's piece. A read that ends inside the own piece's head
// behind whole replies leaves that piece unseen too, and has the table fetched or asked for again.
TEST_F(ReplyParserTest, TheOwnLastPieceCutIntoTwoReadsAtEveryByte) {
  const QList<QByteArray> a = answer(4, 'a'), b = answer(4, 'b'), n = answer(5, 'c'), d = answer(6, 'd', 0, 400);
  // l: table 7 of 200 bytes, its last piece (3) longer than table 4's.
  const QList<QByteArray> l = answer(7, 'l', 0, 200);
  const QByteArray ask, ask5 = askFor(5);
  const QList<QByteArray> taken{ask, a[0], a[1], a[2], ask, b[0], b[1], b[2], a[3], ask5};
  const QList<QByteArray> whole{ask, a[0], a[1], a[2], ask, b[0], b[1], b[2]};
  // Cuts from `first` to `last`, both included.
  auto cuts = [](int first, int last) {
    QList<int> out;
    for (int c = first; c <= last; ++c) out << c;
    return out;
  };
  const struct {
    const char* name;
    bool take;  // taken while the next table is asked for; else the stream completes it
    QList<QByteArray> stream;
    QList<int> other;  // the cuts that leave the other answer's bytes
  } cases[] = {
      {"the stale last piece again, a longer piece of another answer, the own last piece", true, {a[3], l[3], b[3]}, cuts(45, 48)},
      {"the same before the take", false, {a[3], l[3], b[3]}, cuts(45, 48)},
      {"a stale piece of the table's own answer, a longer piece, the own last piece", true, {b[2], l[3], b[3]}, cuts(97, 100)},
      {"the stale last piece again, a full piece held, the own last piece", true, {a[3], b[1], b[3]}, cuts(81, 87)},
      {"the same before the take", false, {a[3], b[1], b[3]}, cuts(81, 87)},
      {"the first piece again, a full piece held, the own last piece", true, {b[0], b[1], b[3]}, cuts(133, 139)},
      {"a full piece held, the own last piece, another answer's last piece, before the take", false, {b[1], b[3], a[3]}, {}},
      {"a stale piece one below the last, the own last piece, a longer table's next piece", true, {a[2], b[3], d[4]}, cuts(5, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray stream = c.stream.join();
    QList<int> other;
    for (int cut = 1; cut < stream.size(); ++cut) {
      t.reset();
      answerLedger().reset();
      QList<QByteArray> packets = c.take ? taken : whole;
      packets << stream.left(cut) << stream.mid(cut);
      if (c.take) packets << n[0] << n[1] << n[2] << n[3];
      play(packets);
      // Taken with the other answer's bytes: not fetched again, or, before the take, whole.
      const bool kept = c.take ? t.SpoiledTable != 4 : t.decide(-1, 0).next == Next::Take && t.receivedTable() != QByteArray(180, 'b');
      if (kept) other << cut;
    }
    EXPECT_EQ(other, c.other);
  }
}

// What the step waiting for an answer does next, the same for every sequence: a table taken
// that holds another answer's piece is fetched again first; crossed answers, a reply of another
// table or size, an error reply and a stall are asked for again; a whole answer is taken. The
// fourth time since a table arrived fails, and a table fetched again does not count as one
// arrived.
TEST_F(ReplyParserTest, TheNextStepIsDecidedInOnePlace) {
  const QByteArray seven = reply(0x82, bytes({0, 7, 0, 3, 0}) + QByteArray("xyz"));
  const QByteArray eight = reply(0x82, bytes({0, 8, 0, 3, 0}) + QByteArray("xyz"));
  const QByteArray longer = reply(0x82, bytes({0, 7, 0, 4, 0}) + QByteArray("wxyz"));
  // Table 6 (60 bytes) in two pieces; its last piece again with other bytes.
  const QByteArray six0 = reply(0x82, bytes({0, 6, 0, 60, 0}) + QByteArray(55, 's'));
  const QByteArray six1 = reply(0x8E, bytes({1}) + QByteArray(5, 's'));
  const QByteArray six1Other = reply(0x8E, bytes({1}) + QByteArray(5, 'S'));
  const QByteArray error = reply(0x8F);
  constexpr qint64 kStall = 10;
  // A mini-bar record carrying the number 6.
  const QByteArray record6 = reply(0x88, bytes({0, 6, 0}) + QByteArray("Beer").leftJustified(20, '\0') + bytes({0x10, 0}));
  struct Step {
    int ask;                   // a table asked for, or 0; -1: a command goes out that owes an OK or an error
    QList<QByteArray> replies; // then these come
    bool stall;                // then nothing comes for longer than the stall limit
    Next next;                 // what decide() says
    qint32 table;
    bool anySize = false;      // decided as a read-back decides: a table of any size
  };
  auto asked = [](int table) { return Step{table, {}, false, Next::Wait, table}; };
  const Step command{-1, {}, false, Next::Wait, 0};
  auto got = [](QList<QByteArray> replies, Next next, qint32 table) { return Step{0, replies, false, next, table}; };
  const struct {
    const char* name;
    QList<Step> steps;
    int retries;
  } cases[] = {
      {"a whole answer is taken", {asked(7), got({seven}, Next::Take, 7)}, 0},
      {"nothing yet", {asked(7), got({}, Next::Wait, 7)}, 0},
      {"another table's reply", {asked(7), got({eight}, Next::AskAgain, 7)}, 1},
      {"a reply of another size", {asked(7), got({longer}, Next::AskAgain, 7)}, 1},
      {"an error reply", {asked(7), got({error}, Next::AskAgain, 7)}, 1},
      {"an error reply, then the answer: the answer", {asked(7), got({error, seven}, Next::Take, 7)}, 0},
      // The table is asked for again on an error reply only where it answered its request: one
      // the answer ledger takes for a packet sent before it (a command's try answered late) is not.
      {"an error reply in the middle of the table", {asked(6), got({six0, error}, Next::AskAgain, 6)}, 1},
      {"an error owed to a command before the request", {command, asked(6), got({six0, error}, Next::Wait, 6),
       got({six1}, Next::Take, 6)}, 0},
      {"a stall", {asked(7), Step{0, {}, true, Next::AskAgain, 7}}, 1},
      {"three times, then taken",
       {asked(7), got({error}, Next::AskAgain, 7), asked(7), got({eight}, Next::AskAgain, 7), asked(7),
        Step{0, {}, true, Next::AskAgain, 7}, asked(7), got({seven}, Next::Take, 7)}, 0},
      {"the fourth time fails",
       {asked(7), got({error}, Next::AskAgain, 7), asked(7), got({error}, Next::AskAgain, 7), asked(7),
        got({error}, Next::AskAgain, 7), asked(7), got({error}, Next::Fail, 7)}, 4},
      {"a table taken and spoiled is fetched again first, and the next table's tries are its own",
       {asked(6), got({six0, six1}, Next::Take, 6), asked(7), got({six1Other, error}, Next::FetchAgain, 6), asked(6),
        got({six0, six1}, Next::Take, 6), asked(7), got({error}, Next::AskAgain, 7)}, 1},
      {"a fetch again leaves the next table three tries",
       {asked(6), got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::FetchAgain, 6), asked(6),
        got({six0, six1}, Next::Take, 6), asked(7), got({error}, Next::AskAgain, 7), asked(7),
        got({error}, Next::AskAgain, 7), asked(7), got({error}, Next::AskAgain, 7), asked(7), got({seven}, Next::Take, 7)}, 0},
      {"a read-back takes no table of which not all bytes came, whatever else came",
       {asked(6), Step{0, {six0, record6}, false, Next::Wait, 6, true}, Step{0, {six1}, false, Next::Take, 6, true}}, 0},
      // Each fetch brings the table back with other bytes than it held, and each time a piece of
      // the bytes it held before comes alone.
      {"a table spoiled each time it is taken fails the fourth time",
       {asked(6), got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::FetchAgain, 6), asked(6),
        got({six0, six1Other}, Next::Take, 6), asked(7), got({six1}, Next::FetchAgain, 6), asked(6),
        got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::FetchAgain, 6), asked(6),
        got({six0, six1Other}, Next::Take, 6), asked(7), got({six1}, Next::Fail, 6)}, 4},
      // A fetch that brings the table back with the bytes it held shows that the piece that spoiled
      // it was another answer's: it costs none of the table's tries, and no piece spoils that table
      // again in the sequence.
      {"a fetch that finds the bytes held costs no try, once",
       {asked(6), got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::FetchAgain, 6), asked(6),
        got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::Wait, 7), got({seven}, Next::Take, 7), asked(6),
        got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::Wait, 7)}, 0},
      {"the same after the table was fetched again with other bytes",
       {asked(6), got({six0, six1}, Next::Take, 6), asked(7), got({six1Other}, Next::FetchAgain, 6), asked(6),
        got({six0, six1Other}, Next::Take, 6), asked(7), got({six1}, Next::FetchAgain, 6), asked(6),
        got({six0, six1Other}, Next::Take, 6), asked(7), got({six1}, Next::Wait, 7)}, 0},
      {"nothing asked: only a spoiled table counts",
       {asked(6), got({six0, six1}, Next::Take, 6), got({error}, Next::Wait, 6), got({six1Other}, Next::FetchAgain, 6)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.reset();
    answerLedger().reset();
    int table = 0;
    for (const Step& step : c.steps) {
      if (step.ask < 0) {
        answerLedger().beginCommand();
        answerLedger().owe(Owes::OkOrError);
        continue;
      }
      if (step.ask) {
        table = step.ask;
        ask(DataRequest::Table, table);
        continue;
      }
      for (const QByteArray& r : step.replies) parse(r);
      if (step.stall) clk::pumpFor(2 * kStall);
      const Verdict v = t.decide(step.anySize ? -1 : table == 6 ? 60 : 3, kStall);
      EXPECT_EQ(v.next, step.next);
      EXPECT_EQ(v.table, step.table);
    }
    EXPECT_EQ(t.Retries, c.retries);
  }
}

// A mini-bar record: taken when it is the one asked for; the record taken last coming again
// (a repeated request answered too) changes nothing; another record is asked for again.
TEST_F(ReplyParserTest, AMiniBarRecordTakenComesAgainAsTheSameData) {
  auto record = [](int n, const char* name) {
    return reply(0x88, bytes({0, n & 0xFF, n >> 8}) + QByteArray(name).leftJustified(20, '\0') + bytes({0x10, 0}));
  };
  t.newAnswer(DataRequest::MiniBar, 5);
  parse(record(5, "Beer"));
  ASSERT_EQ(t.decide(22, 0).next, Next::Take);
  // No record is asked for: another record changes nothing.
  t.ReplyMiniBar = false;
  parse(record(8, "Rum"));
  EXPECT_FALSE(t.ReplyMiniBar);
  EXPECT_FALSE(t.DataArrived);
  t.newAnswer(DataRequest::MiniBar, 6);
  t.ReplyMiniBar = false;
  parse(record(5, "Beer"));
  EXPECT_FALSE(t.ReplyMiniBar);
  EXPECT_FALSE(t.DataArrived);
  EXPECT_EQ(t.decide(22, 0).next, Next::Wait);
  parse(record(7, "Wine"));
  EXPECT_TRUE(t.ReplyMiniBar);
  EXPECT_EQ(t.decide(22, 0).next, Next::AskAgain);
  t.newAnswer(DataRequest::MiniBar, 6);
  parse(record(6, "Soda"));
  EXPECT_EQ(t.decide(22, 0).next, Next::Take);
  EXPECT_EQ(t.MiniBarName, QStringLiteral("Soda"));
  EXPECT_EQ(t.MiniBarValue, 16);
  EXPECT_EQ(answers().count(kOk), 5);
  // A late repeat of the record taken and the record asked next in one LAN arrival: the next
  // record is taken at once, and each is answered.
  t.newAnswer(DataRequest::MiniBar, 7);
  arrive(record(6, "Soda") + record(7, "Wine"));
  EXPECT_EQ(t.decide(22, 0).next, Next::Take);
  EXPECT_EQ(t.TableCounter, 7);
  EXPECT_EQ(t.MiniBarName, QStringLiteral("Wine"));
  EXPECT_EQ(answers().count(kOk), 7);
  // The record asked for, held and not yet taken, and another record behind it, in one arrival
  // or in the next before the step decides: the record asked for is taken.
  const struct {
    const char* name;
    QList<QByteArray> arrivals;
  } behind[] = {
      {"the next record in one arrival", {record(8, "Gin") + record(9, "Cola")}},
      {"the next record in the next arrival", {record(8, "Gin"), record(9, "Cola")}},
      {"an earlier record in the next arrival", {record(8, "Gin"), record(3, "Tea")}},
  };
  for (const auto& c : behind) {
    SCOPED_TRACE(c.name);
    t.newAnswer(DataRequest::MiniBar, 8);
    for (const QByteArray& a : c.arrivals) arrive(a);
    EXPECT_EQ(t.decide(22, 0).next, Next::Take);
    EXPECT_EQ(t.TableCounter, 8);
    EXPECT_EQ(t.MiniBarName, QStringLiteral("Gin"));
  }
  EXPECT_EQ(answers().count(kOk), 13);
}

}  // namespace
}  // namespace testlink
