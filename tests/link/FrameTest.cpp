// Frames, checksums and the output path of the data link.

#include "LinkFixture.h"

namespace testlink {
namespace {

struct FrameCase {
  const char* name;
  QByteArray packet;
  QByteArray wire;
};

// Each case frames one packet after ResetLink(1, 0), and every vector then carries address 1 after
// 10 02. A 10 byte inside the packet is doubled, as in "set mode 1 via link 1/0". The last wire
// byte is the checksum, so MakeChecksum is checked against it too.
TEST_F(LinkTest, PcFramesMatchTheWorkedVectors) {
  const FrameCase cases[] = {
      {"idle direct", bytes({0x12, 0xFF, 0, 0}), bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0, 0x10, 3, 0x2A})},
      {"set mode 1 via link 1/0", bytes({0x12, 0x10, 0, 0x0A, 1}),
       bytes({0x10, 2, 1, 0x12, 0x10, 0x10, 0, 0x0A, 1, 0x10, 3, 0x47})},
      {"set mode 1 direct", bytes({0x12, 0xFF, 0, 0x0A, 1}), bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0x0A, 1, 0x10, 3, 0x36})},
      {"set mode 0 direct", bytes({0x12, 0xFF, 0, 0x0A, 0}), bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0x0A, 0, 0x10, 3, 0x35})},
      {"get version", bytes({0x12, 0xFF, 0, 0x0B}), bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0x0B, 0x10, 3, 0x35})},
      {"get table 4", bytes({0x12, 0xFF, 0, 2, 4, 0}), bytes({0x10, 2, 1, 0x12, 0xFF, 0, 2, 4, 0, 0x10, 3, 0x32})},
      {"check password", bytes({0x12, 0xFF, 0, 0x0C, 0x12, 0x34, 0x56}),
       bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0x0C, 0x12, 0x34, 0x56, 0x10, 3, 0xD5})},
      {"enquiry", bytes({0x12, 0xFF, 0, 0x0D}), bytes({0x10, 2, 1, 0x12, 0xFF, 0, 0x0D, 0x10, 3, 0x37})},
      {"PC OK answer", bytes({0x12, 0xFF, 0xFF, 0x80}), bytes({0x10, 2, 1, 0x12, 0xFF, 0xFF, 0x80, 0x10, 3, 0xA9})},
      {"PC seq answer", bytes({0x12, 0xFF, 0xFF, 0x89, 5}),
       bytes({0x10, 2, 1, 0x12, 0xFF, 0xFF, 0x89, 5, 0x10, 3, 0xB8})},
      {"checksum 10 is not doubled", bytes({0xFA}), bytes({0x10, 2, 1, 0xFA, 0x10, 3, 0x10})},
  };
  // No peer is attached, so writes are only recorded and nothing answers.
  openWindow(Serial, windows::kConnect, false);
  dataLink().ResetLink(1, 0);
  for (const FrameCase& c : cases) {
    // Cleared per case so that written() holds only this case's frame.
    serial.writes.clear();
    dataLink().SendPacket(c.packet, static_cast<int>(c.packet.size()));
    EXPECT_EQ(serial.written().toHex(' '), c.wire.toHex(' ')) << c.name;
    EXPECT_EQ(dataLink().MakeChecksum(c.packet, static_cast<int>(c.packet.size())), quint8(c.wire.back())) << c.name;
  }
  // An empty packet still gets the full frame around it, with checksum 0x15.
  EXPECT_EQ(DataLink::buildFrame(1, {}), bytes({0x10, 2, 1, 0x10, 3, 0x15}));
}

// Exchange frames carry address 0x10, which appears doubled right after 10 02.
// DataLink::buildFrame and the test's own exchangeFrame must produce the same bytes.
TEST_F(LinkTest, ExchangeFramesAndTheReceiverChecksumAgree) {
  const FrameCase cases[] = {
      {"establish", {}, bytes({0x10, 2, 0x10, 0x10, 0x10, 3, 0x24})},
      {"OK", reply(0x80), bytes({0x10, 2, 0x10, 0x10, 0x21, 0, 0, 0x80, 0x10, 3, 0xC9})},
      {"version 110", reply(0x8B, bytes({0x6E, 0})), bytes({0x10, 2, 0x10, 0x10, 0x21, 0, 0, 0x8B, 0x6E, 0, 0x10, 3, 0x44})},
      {"error", reply(0x8F), bytes({0x10, 2, 0x10, 0x10, 0x21, 0, 0, 0x8F, 0x10, 3, 0xD8})},
      {"seq 1", reply(0x89, bytes({1})), bytes({0x10, 2, 0x10, 0x10, 0x21, 0, 0, 0x89, 1, 0x10, 3, 0xD4})},
  };
  for (const FrameCase& c : cases) {
    EXPECT_EQ(DataLink::buildFrame(0x10, c.packet), c.wire) << c.name;
    EXPECT_EQ(exchangeFrame(c.packet), c.wire) << c.name;
    // The receiver checks the checksum over the address byte followed by the packet. The +1 line
    // shows that a wrong checksum is rejected.
    const QByteArray stored = QByteArray(1, char(0x10)) + c.packet;
    EXPECT_TRUE(DataLink::VerifyChecksum(stored, static_cast<int>(stored.size()), quint8(c.wire.back()))) << c.name;
    EXPECT_FALSE(DataLink::VerifyChecksum(stored, static_cast<int>(stored.size()), quint8(c.wire.back() + 1)));
  }
}

// serialWrites and socketWrites list the size of each write expected on the port and on the
// socket.
struct OutputCase {
  const char* name;
  int type;
  int pieceSize;
  QList<int> serialWrites;
  QList<int> socketWrites;
};

// The 4-byte idle packet makes a 10-byte frame, so pieces of 3 give writes of 3, 3, 3 and 1. A
// size of 0, or one above 10, writes the frame whole. Modem ignores the setting. LanToSerial puts
// the whole frame on the socket, and Lan sends the bare 4-byte packet.
TEST_F(LinkTest, OutputIsChunkedByWritePieceSizeOnSerialOnly) {
  const OutputCase cases[] = {
      {"serial whole", Serial, 0, {10}, {}},
      {"serial pieces of 3", Serial, 3, {3, 3, 3, 1}, {}},
      {"serial piece larger than frame", Serial, 20, {10}, {}},
      {"serial byte by byte", Serial, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}},
      {"modem ignores the setting", Modem, 3, {10}, {}},
      {"LAN to Serial frame on the socket", LanToSerial, 3, {}, {10}},
      {"LAN bare packet", Lan, 3, {}, {4}},
  };
  for (const OutputCase& c : cases) {
    serial.writes.clear();
    socket.writes.clear();
    openWindow(c.type, windows::kConnect, false);
    // Set after openWindow, for each case.
    WritePieceSize = static_cast<quint8>(c.pieceSize);
    dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
    QList<int> s, t;
    for (const QByteArray& w : serial.writes) s << static_cast<int>(w.size());
    for (const QByteArray& w : socket.writes) t << static_cast<int>(w.size());
    EXPECT_EQ(s, c.serialWrites) << c.name;
    EXPECT_EQ(t, c.socketWrites) << c.name;
  }
}

// Output goes to the port of the window picked by CurrentForm. Once no window matches, or the port
// or socket is closed, nothing is written and the matching "cann't send" line is logged.
TEST_F(LinkTest, OutputFindsTheWindowByCurrentForm) {
  FakeSerial billingPort;
  TransferPort billing;
  billing.formName = windows::kBilling;
  billing.serial = &billingPort;
  billing.ConnectionType = Serial;
  billing.sendLog = &log;
  windows::registerWindow(billing);
  openWindow(Serial, windows::kConnect, false);
  TraceOn = true;

  CurrentForm = QStringLiteral("frmRoute");  // any other name writes to the billing window
  dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
  EXPECT_EQ(billingPort.writes.size(), 1);
  EXPECT_TRUE(serial.writes.isEmpty());

  windows::unregisterWindow(windows::kBilling);
  dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
  EXPECT_TRUE(log.has(QStringLiteral("cann't send, comport not open")));

  CurrentForm = windows::kConnect;
  serial.opened = false;
  // Cleared so that the next check proves the closed serial port logged the line, and not the
  // earlier send with no window.
  log.lines.clear();
  dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
  EXPECT_TRUE(serial.writes.isEmpty());
  EXPECT_TRUE(log.has(QStringLiteral("cann't send, comport not open")));

  openWindow(LanToSerial, windows::kConnect, false);
  socket.connectedFlag = false;
  dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
  EXPECT_TRUE(socket.writes.isEmpty());
  EXPECT_TRUE(log.has(QStringLiteral("cann't send, winsock not open")));
}

// With trace on, each send logs two lines: the frame in hex, then "DLS SEND" with the bare packet.
TEST_F(LinkTest, TraceLinesOnlyWhileTraceIsOn) {
  openWindow(Serial, windows::kConnect, false);
  dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0x0A}), 4);
  EXPECT_TRUE(log.lines.isEmpty());
  TraceOn = true;
  dataLink().SendPacket(bytes({0x12, 0xFF, 0, 0x0A}), 4);
  EXPECT_EQ(log.lines, QStringList({QStringLiteral("10H 2H 1H 12H FFH 0H AH 10H 3H 34H "),
                                    QStringLiteral("DLS SEND: 12h FFh 0h Ah ")}));
}

// Each PollLink call is one poll. With no acknowledgement, the enquiry bytes go out every 101
// polls, six times. LinkFailed turns true at poll 707, 101 polls after the sixth enquiry.
TEST_F(LinkTest, AcknowledgementTimerSendsSixEnquiriesThenGivesUp) {
  openWindow(Serial, windows::kConnect, false);
  DataLink& dl = dataLink();
  dl.ResetLink(1, 0);
  dl.SendPacket(bytes({0x12, 0xFF, 0, 0}), 4);
  const QByteArray enq = bytes({0x10, 0x05, 0x01});
  QList<int> enquiryPolls;
  // 900 polls run well past the failure, to show that no seventh enquiry follows.
  for (int poll = 1; poll <= 900; ++poll) {
    // Cleared per poll so that contains() sees only this poll's writes.
    serial.writes.clear();
    l3Serial().PollLink();
    if (serial.writes.contains(enq)) enquiryPolls << poll;
    if (poll == 706) {
      EXPECT_FALSE(dl.LinkFailed);
    }
    if (poll == 707) {
      EXPECT_TRUE(dl.LinkFailed);
    }
  }
  EXPECT_EQ(enquiryPolls, QList<int>({101, 202, 303, 404, 505, 606}));
  EXPECT_TRUE(dl.AckReceived);
  EXPECT_TRUE(dl.EnqPending);
}

}  // namespace
}  // namespace testlink
