// No password byte reaches "send.log": the check-password payload and the level-password
// tables 29-31 are written as "*" on every connection type and in every trace line.

#include "LinkFixture.h"

namespace testlink {
namespace {

class RedactionTest : public LinkTest {
 protected:
  // True when the log holds the password bytes in any of the forms a line could carry them.
  bool leaks() const {
    const QString all = log.all();
    return all.contains(QStringLiteral("34h")) || all.contains(QStringLiteral("34H")) ||
           all.contains(QStringLiteral("-52-")) || all.contains(QStringLiteral("56h")) ||
           all.contains(QStringLiteral("56H")) || all.contains(QStringLiteral("-86-"));
  }
};

TEST_F(RedactionTest, PasswordIsStarredOnEveryConnectionType) {
  for (const int type : {int(Serial), int(LanToSerial), int(Lan), 0}) {
    for (const int piece : {0, 1}) {
      SetUp();
      TraceOn = true;
      WritePieceSize = static_cast<quint8>(piece);
      openWindow(type);
      dataLink().ResetLink(1, 0);
      EXPECT_TRUE(commandLayerFor(type).CheckPassword({0x12, 0x34, 0x56}, 15, 15)) << type;
      EXPECT_FALSE(leaks()) << type << "\n" << log.all().toStdString();
      EXPECT_TRUE(peer->packets.contains(bytes({0x12, 0xFF, 0, 0x0C, 0x12, 0x34, 0x56}))) << type;
    }
  }
  EXPECT_TRUE(log.has(QStringLiteral("Data Out = 18-255-0-12-*-*-*-")));
}

TEST_F(RedactionTest, SerialTraceLinesShowStars) {
  TraceOn = true;
  openWindow(Serial);
  EXPECT_TRUE(l3Serial().CheckPassword({0x12, 0x34, 0x56}, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("DLS SEND: 12h FFh 0h Ch *h *h *h ")));
  EXPECT_TRUE(log.has(QStringLiteral("10H 2H 1H 12H FFH 0H CH *H *H *H 10H 3H *H ")));
}

TEST_F(RedactionTest, LevelPasswordTablesAreStarredBothWays) {
  for (const int type : {int(Serial), 0}) {
    SetUp();
    TraceOn = true;
    openWindow(type);
    peer->tables[30] = bytes({0x34, 0x56, 0x34});
    CommandLayer& layer = commandLayerFor(type);
    EXPECT_TRUE(layer.SendConfig(bytes({0x34, 0x56, 0x56}), 3, 30, 15, 15));
    EXPECT_TRUE(layer.GetConfig(30, 15, 15));
    ASSERT_TRUE(clk::pumpUntil([] { return transfer().DataArrived; }, 3000));
    EXPECT_EQ(transfer().receivedTable(), bytes({0x34, 0x56, 0x34}));
    EXPECT_FALSE(leaks()) << type << "\n" << log.all().toStdString();
  }
  EXPECT_TRUE(log.has(QStringLiteral("Data Out = 18-255-0-1-0-30-0-3-0-*-*-*-")));
  // Other tables are traced in full.
  SetUp();
  TraceOn = true;
  openWindow(Serial);
  EXPECT_TRUE(l3Serial().SendConfig(bytes({0x34}), 1, 28, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("DLS SEND: 12h FFh 0h 1h 0h 1Ch 0h 1h 0h 34h ")));
}

// A LAN read of more than one reply: the "Recv:" trace stars the level-password bytes of every
// reply the parse finds in it, not only of the first, and of the rest of a piece split over two
// reads, and it still comes before the lines the parse writes.
TEST_F(RedactionTest, LanTraceStarsTheSecretBytesOfEveryReplyInARead) {
  // Table 30 in one piece; table 29 of 60 bytes in two (55 + 5), every byte a password byte.
  const QByteArray ok = reply(0x80), data = reply(0x84, QByteArray(6, 'd'));
  const QByteArray whole30 = reply(0x82, bytes({0, 30, 0, 3, 0, 0x34, 0x56, 0x34}));
  const QByteArray first29 = reply(0x82, bytes({0, 29, 0, 60, 0}) + QByteArray(55, 0x34));
  const QByteArray last29 = reply(0x8E, bytes({1}) + QByteArray(5, 0x56));
  const struct {
    const char* name;
    int asked;  // the table the PC asked for, or 0
    QList<QByteArray> reads;
    int secret;  // bytes starred
    bool whole;  // the table asked for is in
  } cases[] = {
      {"an OK, then a level-password table in one piece", 30, {ok + whole30}, 3, true},
      {"a first piece and the last piece of a level-password table", 29, {first29 + last29}, 60, true},
      {"an OK, a first piece and the last piece", 29, {ok + first29 + last29}, 60, true},
      {"a first piece nobody asked for, a data reply, then its last piece", 0, {first29 + data + last29}, 60, false},
      {"the last piece split over two reads", 29, {first29 + last29.left(7), last29.mid(7)}, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    log.lines.clear();
    TraceOn = true;
    openWindow(Lan, windows::kConnect, false);
    if (c.asked) transfer().newAnswer(DataRequest::Table, c.asked);
    for (const QByteArray& read : c.reads) socketReceiver().arrival(Lan, read);
    EXPECT_FALSE(leaks()) << log.all().toStdString();
    qsizetype firstRecv = -1, getConfig = -1, starred = 0, shown = 0, read = 0;
    for (qsizetype i = 0; i < log.lines.size(); ++i) {
      const QString& line = log.lines[i];
      if (line.startsWith(QLatin1String("Recv: "))) {
        if (firstRecv < 0) firstRecv = i;
        starred += line.count(QStringLiteral("*H"));
        shown += line.count(QStringLiteral("H "));
      }
      if (getConfig < 0 && line.startsWith(QLatin1String("GET CONFIG , "))) getConfig = i;
    }
    for (const QByteArray& r : c.reads) read += r.size();
    EXPECT_EQ(starred, c.secret);
    EXPECT_EQ(shown, read);
    if (c.asked) {
      EXPECT_GE(firstRecv, 0);
      EXPECT_LT(firstRecv, getConfig);
    }
    EXPECT_EQ(transfer().DataArrived, c.whole);
  }
}

}  // namespace
}  // namespace testlink
