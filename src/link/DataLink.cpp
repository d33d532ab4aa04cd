/*
 * Frames packets for the exchange and sends them over the current window's socket or serial port.
 * It keeps the acknowledgement state that a periodic RetryTick turns into enquiries and, at last,
 * a link failure. The single shared DataLink is reset with ResetLink, opened with SendEstablish,
 * then fed with SendPacket. Received frames are collected into RxBuffer and handed out one at a
 * time by TakeFrame. LAN windows get the bare packet without framing.
 */
#include "link/DataLink.h"

#include "link/AnswerLedger.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/ConfigFile.h"

#include <algorithm>

namespace pbxlink {

// A single instance, made on the first call and shared by every caller.
DataLink& dataLink() {
  static DataLink link;
  return link;
}

// AckReceived starts true, so RetryTick stays idle until SendPacket clears it.
void DataLink::ResetLink(quint8 lowNibble, quint8 highNibble) {
  AddrLowNibble = lowNibble;
  AddrHighNibble = highNibble;
  TxFrameCount = 0;
  RxFrameCount = 0;
  RxState = Idle;
  RxCount = 0;
  EscapePending = false;
  FrameWaiting = false;
  Established = false;
  LinkFailed = false;
  EnqPending = false;
  AckReceived = true;
  AckTimer = 0;
  EnqRetryCount = 0;
  PeerEnquiryFirstMs = PeerEnquiryLastMs = 0;
  ModemAccumulator.clear();
  ModemOpen.clear();
  transfer().resetCounters();
  // A new link: nothing is owed on it yet.
  answerLedger().reset();
}

// Sends an empty frame with TxFrameCount 1 and pumps events until Established or kEstablishWaitMs.
// An "establish" key of "1" in the system file makes this succeed even without a reply.
bool DataLink::SendEstablish() {
  TxLength = 0;
  TxBuffer.clear();
  TxSecret.clear();
  RxFrameCount = 0;
  TxFrameCount = 1;
  linelog::traceLine(QStringLiteral("Send Establish."));
  SendFrame();
  platform::clock::pumpUntil([this] { return Established; }, kEstablishWaitMs);
  const QString key = ReadKey(systemFilePath(), QStringLiteral("Chk_Tovrin"), QStringLiteral("establish")).trimmed();
  return key == QStringLiteral("1") || Established;
}

void DataLink::SendPacket(const QByteArray& packet, int length, const QBitArray& secret) {
  // TxLength is a quint8, so the length is clamped to the packet size and to 255; a 300-byte
  // packet sends 255 bytes.
  length = std::clamp(length, 0, static_cast<int>(std::min<qsizetype>(packet.size(), 255)));
  TxBuffer = packet.left(length);
  TxSecret = secret;
  TxLength = static_cast<quint8>(length);
  AckTimer = 0;
  EnqRetryCount = 0;
  AckReceived = false;
  ++TxFrameCount;
  SendFrame();
  if (TraceOn) linelog::traceLine(QStringLiteral("DLS SEND: ") + linelog::hexBytes(TxBuffer, TxSecret, QStringLiteral("h ")));
}

// The frame is DLE STX, the address, the payload with each DLE doubled, then DLE ETX and a
// checksum. The checksum is the low byte of 19 + address + length + 1 + the unescaped bytes.
// Address 53 with one byte 0x01 gives 75.
QByteArray DataLink::buildFrame(quint8 address, const QByteArray& packet) {
  QByteArray frame;
  frame.reserve(2 * packet.size() + 8);
  frame.append(char(DLE)).append(char(STX));
  frame.append(char(address));
  if (address == DLE) frame.append(char(DLE));
  int sum = 19 + address + static_cast<int>(packet.size()) + 1;
  for (char c : packet) {
    frame.append(c);
    if (quint8(c) == DLE) frame.append(c);
    sum += quint8(c);
  }
  frame.append(char(DLE)).append(char(ETX)).append(char(sum & 0xFF));
  return frame;
}

void DataLink::SendFrame() {
  const QByteArray packet = TxBuffer.left(TxLength);
  const TransferPort* window = windows::current();
  // LAN windows get the bare packet, with no framing or checksum.
  if (window && window->ConnectionType == Lan) {
    OutputBytes(packet, TxSecret);
    AckTimer = 0;
    return;
  }
  const QByteArray frame = buildFrame(ownAddress(), packet);
  // The mask follows the packet's bytes through the doubling; the checksum of a frame that
  // carries a secret is masked too, since it would give away the secret's sum.
  QBitArray mask;
  if (TxSecret.count(true) > 0) {
    mask.resize(frame.size());
    // The payload starts after DLE STX and the address, at index 3, or at 4 when the address is
    // doubled. A secret DLE byte masks both of its copies.
    int at = (ownAddress() == DLE) ? 4 : 3;
    for (int i = 0; i < packet.size(); ++i) {
      const int width = quint8(packet[i]) == DLE ? 2 : 1;
      if (i < TxSecret.size() && TxSecret.testBit(i))
        for (int k = 0; k < width; ++k) mask.setBit(at + k);
      at += width;
    }
    mask.setBit(frame.size() - 1);
  }
  OutputBytes(frame, mask);
  AckTimer = 0;
}

void DataLink::sendControl(quint8 kind) {
  QByteArray frame;
  frame.append(char(DLE)).append(char(kind)).append(char(ownAddress()));
  if (ownAddress() == DLE) frame.append(char(DLE));
  OutputBytes(frame);
}

void DataLink::SendAck() {
  // The acknowledgement alternates on the parity of RxFrameCount: an even count sends ACK1, an odd
  // count sends ACK0.
  if (RxFrameCount % 2 == 0) {
    linelog::traceLine(QStringLiteral("PCDLS: Send Ack1."));
    sendControl(ACK1);
  } else {
    linelog::traceLine(QStringLiteral("PCDLS: Send Ack0."));
    sendControl(ACK0);
  }
}

void DataLink::SendNak() {
  linelog::traceLine(QStringLiteral("PCDLS: Send Nak."));
  sendControl(NAK);
}

void DataLink::SendEnq() {
  linelog::traceLine(QStringLiteral("PCDLS: Send Enq."));
  EnqPending = true;
  sendControl(ENQ);
}

// Each call adds 10 to AckTimer; once it passes kAckTimerLimit, an enquiry is sent. After
// kMaxEnquiries enquiries, the next timeout marks the link failed and stops the wait by setting
// AckReceived.
void DataLink::RetryTick() {
  if (AckReceived) return;
  AckTimer = static_cast<qint16>(AckTimer + 10);
  if (AckTimer <= kAckTimerLimit) return;
  AckTimer = 0;
  if (EnqRetryCount >= kMaxEnquiries) {
    LinkFailed = true;
    AckReceived = true;
    return;
  }
  ++EnqRetryCount;
  SendEnq();
}

qint64 DataLink::peerRetryingUntil() const {
  if (PeerEnquiryLastMs == 0) return 0;
  // A second from one enquiry to the next, and from the last to the frame given up.
  return std::min(PeerEnquiryLastMs + kPeerEnquiryGapMs, peerGivesUpBy());
}

// The peer is taken to give up kMaxEnquiries timer limits plus one gap after its first enquiry; 0
// means no enquiry has been seen.
qint64 DataLink::peerGivesUpBy() const {
  if (PeerEnquiryFirstMs == 0) return 0;
  return PeerEnquiryFirstMs + kMaxEnquiries * kAckTimerLimit + kPeerEnquiryGapMs;
}

// Skips RxBuffer's first byte, returns RxCount-1 bytes and never a negative length, then clears
// the buffer so the next frame can be collected.
int DataLink::TakeFrame(QByteArray& out) {
  if (!FrameWaiting) return 0;
  const int length = std::max(0, RxCount - 1);
  out = RxBuffer.mid(1, length);
  RxCount = 0;
  FrameWaiting = false;
  return length;
}

quint8 DataLink::MakeChecksum(const QByteArray& data, int length) const {
  int sum = 19 + ownAddress() + length + 1;
  for (int i = 0; i < length && i < data.size(); ++i) sum += quint8(data[i]);
  return static_cast<quint8>(sum & 0xFF);
}

// Unlike MakeChecksum, only `count` and the bytes are added to 19, with no address and no extra 1.
bool DataLink::VerifyChecksum(const QByteArray& buffer, int count, quint8 checksum) {
  int sum = 19 + count;
  for (int i = 0; i < count && i < buffer.size(); ++i) sum += quint8(buffer[i]);
  return static_cast<quint8>(sum & 0xFF) == checksum;
}

void DataLink::OutputBytes(const QByteArray& bytes, const QBitArray& secret) {
  const QString line = linelog::hexBytes(bytes, secret, QStringLiteral("H "));
  TransferPort* window = windows::forDataLink();
  if (!window) {
    linelog::traceLine(QStringLiteral("cann't send, comport not open"));
    return;
  }
  const int type = window->ConnectionType;
  if (type == LanToSerial || type == Lan) {
    if (window->socket && window->socket->isConnected()) {
      linelog::traceLine(line);
      window->socket->send(bytes);
    } else {
      linelog::traceLine(QStringLiteral("cann't send, winsock not open"));
    }
    return;
  }
  platform::SerialLink* port = window->serial;
  if (!port || !port->isOpen()) {
    linelog::traceLine(QStringLiteral("cann't send, comport not open"));
    return;
  }
  if (type == Modem) {
    linelog::traceLine(line);
    port->write(bytes);
    return;
  }
  // A piece size of 1 writes and logs each byte on its own. A size of 0, or a frame no longer than
  // one piece, is written whole. Otherwise the frame goes out in pieces: 100 bytes at 32 go as 32,
  // 32, 32 and 4.
  if (WritePieceSize == 1) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      port->write(bytes.mid(i, 1));
      QBitArray one(1, i < secret.size() && secret.testBit(i));
      linelog::traceLine(linelog::hexBytes(bytes.mid(i, 1), one, QStringLiteral("H ")));
    }
    return;
  }
  linelog::traceLine(line);
  if (WritePieceSize == 0 || bytes.size() <= WritePieceSize) {
    port->write(bytes);
    return;
  }
  for (qsizetype at = 0; at < bytes.size(); at += WritePieceSize) port->write(bytes.mid(at, WritePieceSize));
}

}  // namespace pbxlink
