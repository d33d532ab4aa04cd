// The Server connection type: envelopes out, reply heads in, its own log lines and differences,
// on virtual time.

#include "LinkFixture.h"

namespace testlink {
namespace {

class ServerTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    virtualTime();
    openWindow(0);
  }
  L3Server& l3 = l3Server();
  TransferState& t = transfer();
};

TEST_F(ServerTest, IdleGoesInOneEnvelopeOf129Bytes) {
  EXPECT_TRUE(l3.SendIdle(15, 15));
  ASSERT_EQ(socket.writes.size(), 1);
  EXPECT_EQ(socket.writes[0], bytes({0x21, 0xFF, 0, 1, 4, 0x12, 0xFF, 0, 0}) + QByteArray(120, '\0'));
  EXPECT_EQ(log.lines.mid(0, 4), QStringList({"Send Idle", "Send : 0", "Data Out = 18-255-0-0-", "Res OK"}));
  EXPECT_TRUE(serial.writes.isEmpty());
}

TEST_F(ServerTest, EveryPieceHasItsOwnEnvelope) {
  EXPECT_TRUE(l3.SendConfig(QByteArray(200, 'c'), 200, 7, 1, 2));
  ASSERT_EQ(socket.writes.size(), 4);  // 204 bytes: 59 + 59 + 59 + 27
  for (const QByteArray& w : socket.writes) {
    EXPECT_EQ(w.size(), kEnvelopeSize);
    EXPECT_EQ(quint8(w[1]), 0x12);
  }
  EXPECT_EQ(quint8(socket.writes[3][4]), 32);
  EXPECT_TRUE(log.has(QStringLiteral("Send : 3")));
}

TEST_F(ServerTest, LogTextsOfTheServerVariant) {
  peer->tables[4] = QByteArray(10, 't');
  EXPECT_TRUE(l3.GetConfig(4, 15, 15));
  EXPECT_TRUE(l3.GetMiniBar(3, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("Get Config - 4")));
  EXPECT_TRUE(log.has(QStringLiteral("Get MiniBar - 3")));
  EXPECT_TRUE(log.has(QStringLiteral("Send Respond OK")));  // written on every answer
  // The PC's OK answer goes in an envelope addressed with LinkAddress.
  EXPECT_TRUE(socket.writes.contains(bytes({0x21, 0xFF, 0, 1, 4, 0x12, 0xFF, 0xFF, 0x80}) + QByteArray(120, '\0')));
}

TEST_F(ServerTest, EnquiryIsNotAnsweredAndSequenceComesOnlyFrom89) {
  t.ReceivedSeq = 5;
  socketReceiver().arrival(0, bytes({0, 0, 0, 0, 0x11, 0, 0, 4}) + reply(0x0D));
  EXPECT_TRUE(socket.writes.isEmpty());
  t.newAnswer(DataRequest::Table, 1);  // as the request for table 1 does
  socketReceiver().arrival(0, bytes({0, 0, 0, 0, 0x11, 0, 0, 14}) + reply(0x82, bytes({77, 1, 0, 5, 0}) + "abcde"));
  EXPECT_EQ(t.ReceivedSeq, 5);
  EXPECT_TRUE(t.DataArrived);
  socketReceiver().arrival(0, bytes({0, 0, 0, 0, 0x11, 0, 0, 5}) + reply(0x89, bytes({8})));
  EXPECT_EQ(t.ReceivedSeq, 8);
}

TEST_F(ServerTest, RepliesAreCutFromTheStreamByTheirHeads) {
  auto wrapped = [](const QByteArray& packet, int marker = 0x11) {
    return bytes({1, 2, 3, 4, marker, 6, 7, static_cast<int>(packet.size())}) + packet;
  };
  // Two replies merged in one arrival.
  socketReceiver().arrival(0, wrapped(reply(0x89, bytes({3}))) + wrapped(reply(0x8B, bytes({0x6E, 0}))));
  EXPECT_EQ(t.ReceivedSeq, 3);
  EXPECT_EQ(t.ConfigVersion, 110);
  // One reply split over three arrivals, the head itself split.
  const QByteArray w = wrapped(reply(0x80));
  socketReceiver().arrival(0, w.left(3));
  socketReceiver().arrival(0, w.mid(3, 6));
  EXPECT_FALSE(t.ReplyOK);
  socketReceiver().arrival(0, w.mid(9));
  EXPECT_TRUE(t.ReplyOK);
  EXPECT_EQ(socketReceiver().pending(), 0);
  // A head without 11 in its fifth byte is dropped, and the stream goes on after it.
  TraceOn = true;
  t.ReplyError = false;
  socketReceiver().arrival(0, wrapped(reply(0x8F), 0x12) + wrapped(reply(0x89, bytes({4}))));
  EXPECT_FALSE(t.ReplyError);
  EXPECT_EQ(t.ReceivedSeq, 4);
  EXPECT_TRUE(log.has(QStringLiteral("!Error: invalid reply head.")));
  // More than the old 128-byte limit in one arrival is read.
  QByteArray many;
  for (int i = 0; i < 20; ++i) many += wrapped(reply(0x89, QByteArray(1, char(i))));
  socketReceiver().arrival(0, many);
  EXPECT_EQ(t.ReceivedSeq, 19);
  // A stream out of step is dropped, not kept without bound.
  socketReceiver().arrival(0, bytes({0, 0, 0, 0, 0x11, 0, 0, 200}) + QByteArray(3000, 'g'));
  EXPECT_EQ(socketReceiver().pending(), 0);
}

// A stray short arrival does not put the stream out of step: the bytes that cannot start a
// head are dropped and every reply after them is taken.
TEST_F(ServerTest, StrayArrivalBeforeTenRepliesIsDroppedAndEveryReplyTaken) {
  auto wrapped = [](const QByteArray& packet) {
    return bytes({0, 0, 0, 0, 0x11, 0, 0, static_cast<int>(packet.size())}) + packet;
  };
  const QByteArray strays[] = {bytes({0x21, 0, 0, 0x80}), bytes({0, 0, 0, 0x11}), bytes({0x11, 0x11, 0x21, 0x21})};
  for (const QByteArray& stray : strays) {
    socketReceiver().reset();
    t.ReceivedSeq = 0;
    int taken = 0;
    socketReceiver().arrival(0, stray);
    for (int i = 1; i <= 10; ++i) {
      socketReceiver().arrival(0, wrapped(reply(0x89, bytes({i}))));
      if (t.ReceivedSeq == i) ++taken;
    }
    EXPECT_EQ(taken, 10) << stray.toHex(' ').toStdString();
    EXPECT_EQ(socketReceiver().pending(), 0);
  }
}

TEST_F(ServerTest, FullPieceWaitsThreeSecondsBeforeTheEnquiry) {
  for (const bool server : {true, false}) {
    SetUp();
    if (!server) {
      openWindow(Serial);
      dataLink().ResetLink(1, 0);
    }
    qint64 sentAt = -1, enquiryAt = -1;
    peer->script = [&](const QByteArray& p) -> std::optional<QList<QByteArray>> {
      if (quint8(p[3]) == CmdSendConfig && sentAt < 0) {
        sentAt = clk::nowMs();
        return QList<QByteArray>();
      }
      if (quint8(p[3]) == CmdEnquiry && enquiryAt < 0) enquiryAt = clk::nowMs();
      return std::nullopt;
    };
    CommandLayer& layer = commandLayerFor(server ? 0 : Serial);
    EXPECT_TRUE(layer.SendConfig(QByteArray(100, 'x'), 100, 5, 15, 15));
    const qint64 waited = enquiryAt - sentAt;
    EXPECT_GE(waited, server ? 3000 : 4000);
    EXPECT_LT(waited, server ? 4000 : 5500);
  }
}

TEST_F(ServerTest, EnvelopeGoesToTheSocketOfTheWindowCurrentFormNames) {
  FakeTcp miniBarSocket;
  TransferPort miniBar;
  miniBar.formName = windows::kMiniBar;
  miniBar.socket = &miniBarSocket;
  miniBar.ConnectionType = 0;
  miniBar.sendLog = &log;
  windows::registerWindow(miniBar);
  CurrentForm = windows::kMiniBar;
  l3.SendEnvelope(bytes({0x12, 0xFF, 0, 0}), 15, 15, 4, 1);
  EXPECT_EQ(miniBarSocket.writes.size(), 1);
  EXPECT_TRUE(socket.writes.isEmpty());
  // Any other name: frmConnect's socket.
  CurrentForm = QStringLiteral("frmRoute");
  l3.SendEnvelope(bytes({0x12, 0xFF, 0, 0}), 15, 15, 4, 1);
  EXPECT_EQ(socket.writes.size(), 1);
}

}  // namespace
}  // namespace testlink
