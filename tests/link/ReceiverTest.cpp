// The data-link receiver: frames split and garbled, acknowledgement parity, bounds, modem lines.

#include "LinkFixture.h"

#include <QRandomGenerator>

namespace testlink {
namespace {

class ReceiverTest : public LinkTest {
 protected:
  // Tests call SetUp again to start each case on a fresh serial window with a reset link. TraceOn
  // is needed because the garbled-input cases look for the receiver's log lines.
  void SetUp() override {
    LinkTest::SetUp();
    openWindow(Serial, windows::kConnect, false);
    dataLink().ResetLink(1, 0);
    TraceOn = true;
  }
  void feed(const QByteArray& b) { receiveSerialBytes(b); }
  DataLink& dl = dataLink();
};

TEST_F(ReceiverTest, FramesSplitAnywhereAndGarbageBetweenThemAreAccepted) {
  const QByteArray stream = QByteArray("junk\r\n") + exchangeFrame(reply(0x89, bytes({0x10}))) + QByteArray("~~") +
                            exchangeFrame(reply(0x8B, bytes({0x6E, 0}))) + exchangeFrame(reply(0x80));
  // Each chunk size cuts the stream in different places, including inside escapes and checksums;
  // chunk 1 feeds one byte at a time. The junk and the "~~" between frames must be ignored.
  for (int chunk : {1, 2, 3, 7, 100}) {
    SetUp();
    for (qsizetype at = 0; at < stream.size(); at += chunk) feed(stream.mid(at, chunk));
    // 0x10 and 0x6E (110) are the data of the first two replies.
    EXPECT_EQ(transfer().ReceivedSeq, 0x10) << chunk;
    EXPECT_EQ(transfer().ConfigVersion, 110) << chunk;
    EXPECT_TRUE(transfer().ReplyOK) << chunk;
    EXPECT_EQ(dl.RxFrameCount, 3);
    // Ack0, Ack1, Ack0 for the three frames.
    EXPECT_EQ(serial.written(), bytes({0x10, 0x30, 1, 0x10, 0x31, 1, 0x10, 0x30, 1})) << chunk;
    // Cleared here because SetUp leaves the recorded writes in place.
    serial.writes.clear();
  }
}

TEST_F(ReceiverTest, GarbledInputIsDroppedAndTheNextFrameStillCounts) {
  struct Case {
    const char* name;
    QByteArray bad;
    QString trace;
    QByteArray answer;
  };
  QByteArray badSum = exchangeFrame(reply(0x80));
  // Adding one to the last byte breaks only the checksum, and the receiver answers with DLE NAK
  // (0x15).
  badSum[badSum.size() - 1] = char(badSum.back() + 1);
  QByteArray otherAddress = exchangeFrame(reply(0x80));
  otherAddress.remove(2, 2);
  // The exchange's address is the doubled DLE at indices 2 and 3. A single 0x20 in its place gives
  // another address, which the receiver drops without any answer.
  otherAddress.insert(2, char(0x20));
  const Case cases[] = {
      {"bad checksum", badSum, QStringLiteral("DLS RECV: 21h 0h 0h 80h "), bytes({0x10, 0x15, 1})},
      {"wrong address", otherAddress, QStringLiteral("!Error: invalid address."), {}},
      {"empty frame", bytes({0x10, 2, 0x10, 3, 0x14}), QStringLiteral("!Error: invalid packet size."), {}},
      {"unknown escape", bytes({0x10, 2, 0x10, 0x10, 0x21, 0x10, 0x07}), QStringLiteral("!ERROR: invalid packet."), {}},
      {"ETX outside a frame", bytes({0x10, 3}), QStringLiteral("!ERROR: invalid data packet."), {}},
  };
  // Each bad input must leave the receiver ready, so the good frame fed after it has to be
  // accepted.
  for (const Case& c : cases) {
    SetUp();
    log.lines.clear();
    serial.writes.clear();
    feed(c.bad);
    EXPECT_TRUE(log.has(c.trace)) << c.name << "\n" << log.all().toStdString();
    EXPECT_EQ(serial.written(), c.answer) << c.name;
    EXPECT_FALSE(transfer().ReplyOK) << c.name;
    feed(exchangeFrame(reply(0x80)));
    EXPECT_TRUE(transfer().ReplyOK) << c.name;
  }
}

TEST_F(ReceiverTest, FrameLengthIsBoundedAtSixtyFiveBytes) {
  // Address + 64 packet bytes: accepted.
  QByteArray packet = reply(0x84) + QByteArray(60, 'a');
  feed(exchangeFrame(packet));
  EXPECT_EQ(transfer().DataReplyKind, 2);

  // One plain byte more: dropped.
  transfer().DataReplyKind = 0;
  feed(exchangeFrame(packet + "a"));
  EXPECT_TRUE(log.has(QStringLiteral("!ERROR: packet very long.")));
  // DataReplyKind was reset to 0 above, so this check shows the overlong frame set nothing.
  EXPECT_EQ(transfer().DataReplyKind, 0);

  // The 66th byte may be a doubled DLE right before DLE ETX.
  feed(exchangeFrame(packet + QByteArray(1, char(0x10))));
  EXPECT_EQ(transfer().DataReplyKind, 2);

  // A long run of doubled DLE bytes is dropped as too long, never stored past the bound.
  log.lines.clear();
  transfer().DataReplyKind = 0;
  QByteArray run = bytes({0x10, 2, 0x10, 0x10});
  // DLE STX and then 2001 doubled DLEs; each pair would store one byte, so storage must stop at
  // the bound instead of growing to 2001.
  for (int i = 0; i < 2000; ++i) run += bytes({0x10, 0x10});
  feed(run);
  EXPECT_LE(dl.RxCount, 66);
  EXPECT_TRUE(log.has(QStringLiteral("!ERROR: packet very long.")));
  // No DLE ETX ended the run, yet this frame must still be accepted after it.
  feed(exchangeFrame(reply(0x84)));
  EXPECT_EQ(transfer().DataReplyKind, 2);
}

TEST_F(ReceiverTest, EstablishFrameResetsCountersAndIsAnsweredWithAck1) {
  dl.TxFrameCount = 5;
  dl.RxFrameCount = 4;
  // The establish frame: DLE STX, a doubled DLE as its only byte, DLE ETX and a checksum.
  feed(bytes({0x10, 2, 0x10, 0x10, 0x10, 3, 0x24}));
  EXPECT_TRUE(dl.Established);
  EXPECT_EQ(dl.TxFrameCount, 0);
  EXPECT_EQ(dl.RxFrameCount, 0);
  EXPECT_EQ(serial.written(), bytes({0x10, 0x31, 1}));
  // An enquiry is answered with Ack1 now, with Ack0 after the first accepted data frame.
  serial.writes.clear();
  feed(bytes({0x10, 0x05, 0x10}));
  EXPECT_EQ(serial.written(), bytes({0x10, 0x31, 1}));
  feed(exchangeFrame(reply(0x80)));
  serial.writes.clear();
  feed(bytes({0x10, 0x05, 0x10}));
  EXPECT_EQ(serial.written(), bytes({0x10, 0x30, 1}));
}

TEST_F(ReceiverTest, AcknowledgementParityAndResends) {
  struct Case {
    const char* name;
    qint32 txFrames;
    quint8 kind;  // 0x30, 0x31 or NAK
    bool enqPending;
    bool ackedAfter;
    bool resent;
  };
  const Case cases[] = {
      {"Ack0 confirms an odd frame", 3, 0x30, false, true, false},
      {"Ack1 confirms an even frame", 2, 0x31, false, true, false},
      {"wrong Ack0 without enquiry does nothing", 2, 0x30, false, false, false},
      {"wrong Ack0 after enquiry resends", 2, 0x30, true, false, true},
      {"wrong Ack1 after enquiry resends", 3, 0x31, true, false, true},
      {"NAK while unacknowledged resends", 3, 0x15, false, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    dl.Established = true;
    dl.SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
    // TxFrameCount is set after SendPacket so that the case decides the parity: an odd count is
    // confirmed by Ack0, an even one by Ack1.
    dl.TxFrameCount = c.txFrames;
    dl.EnqPending = c.enqPending;
    serial.writes.clear();
    feed(bytes({0x10, c.kind, 0x10}));
    EXPECT_EQ(dl.AckReceived, c.ackedAfter) << c.name;
    // A resend repeats the frame exactly: address 1, the packet, DLE ETX and checksum 0x2A.
    EXPECT_EQ(serial.writes.contains(bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0, 0x10, 3, 0x2A})), c.resent) << c.name;
  }
  // A NAK after the acknowledgement resends nothing.
  SetUp();
  dl.SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);  // the first frame: confirmed by Ack0
  feed(bytes({0x10, 0x30, 0x10}));
  ASSERT_TRUE(dl.AckReceived);
  serial.writes.clear();
  feed(bytes({0x10, 0x15, 0x10}));
  EXPECT_TRUE(serial.writes.isEmpty());
  // Ack0 marks the link established.
  SetUp();
  feed(bytes({0x10, 0x30, 0x10}));
  EXPECT_TRUE(dl.Established);
}

TEST_F(ReceiverTest, ModemResultLines) {
  struct Case {
    QByteArray text;
    qint16 result;
  };
  const Case cases[] = {
      {"\nCONNECT 9600\r", ModemConnect}, {"\nBUSY\r", ModemBusy},     {"\nNO CARRIER\r", ModemNoCarrier},
      {"\nNO DIALTONE\r", ModemNoDial},   {"\nOK\r", ModemOk},         {"\nRING\r", ModemOther},
      {"OK\r", ModemOther},  // without the line feed before it the first character is skipped
  };
  for (const Case& c : cases) {
    // 99 is not one of the results, so each check shows that the line set ModemResult itself.
    dl.ModemResult = 99;
    feed(c.text);
    EXPECT_EQ(dl.ModemResult, c.result) << c.text.toStdString();
  }
  feed("\r\nCONNECT 57600\r");
  // The stored line keeps its leading line feed but drops both carriage returns.
  EXPECT_EQ(dl.ModemLine, QStringLiteral("\nCONNECT 57600"));
  // CR LF BUSY CR: 0 at the first CR, 2 at the second.
  feed("\r");
  EXPECT_EQ(dl.ModemResult, ModemOther);
  feed("\nBUSY\r");
  EXPECT_EQ(dl.ModemResult, ModemBusy);
}

TEST_F(ReceiverTest, ModemTextIsBounded) {
  // 100000 bytes with no carriage return: the accumulator must stay within its bound and log the
  // overflow, and a later line must still parse.
  feed(QByteArray(100000, 'x'));
  EXPECT_LE(dl.ModemAccumulator.size(), kMaxModemText);
  EXPECT_TRUE(log.has(QStringLiteral("!Error: modem text too long.")));
  feed("\r\nOK\r");
  EXPECT_EQ(dl.ModemResult, ModemOk);
}

TEST_F(ReceiverTest, RandomBytesNeverBreakTheReceiver) {
  TraceOn = false;
  // A fixed seed makes every run feed the same noise.
  QRandomGenerator rng(12345);
  for (int round = 0; round < 200; ++round) {
    QByteArray noise(500, '\0');
    for (char& c : noise) {
      const quint32 r = rng.bounded(10);
      // Three in ten bytes are DLE and one in ten each is STX or ETX, so frames start, escape and
      // end often; the rest are any byte.
      c = char(r < 3 ? 0x10 : r < 4 ? 0x02 : r < 5 ? 0x03 : rng.bounded(256));
    }
    feed(noise);
    // The bounds are checked after every round, not only at the end.
    ASSERT_LE(dl.RxCount, 66);
    ASSERT_LE(dl.ModemAccumulator.size(), kMaxModemText);
    ASSERT_LE(transfer().ReceiveCount, transfer().TableSize);
  }
  // Whatever state the noise left, clean frames get through again at once.
  for (int i = 0; i < 3; ++i) feed(exchangeFrame(reply(0x8B, bytes({0x64, 0}))));
  // 100 is the 0x64 carried in the replies above.
  EXPECT_EQ(transfer().ConfigVersion, 100);
}

}  // namespace
}  // namespace testlink
