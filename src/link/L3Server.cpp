/*
 * Wraps each Server-type packet in a fixed 129-byte envelope and writes it straight to the
 * transfer window's socket, logging the sequence and the packet bytes with secret ones starred.
 * SendCommand sets the envelope code for one base-class exchange, whose transmit calls reach
 * SendEnvelope.
 */
#include "link/L3Server.h"

#include "link/LinkLog.h"
#include "link/TransferState.h"
#include "link/TransferWindows.h"
#include "platform/TcpLink.h"

namespace pbxlink {

L3Server& l3Server() {
  static L3Server layer;
  return layer;
}

QByteArray L3Server::buildEnvelope(const QByteArray& packet, quint8 address, quint8 length, quint8 code) {
  // The copied count is the least of the requested length, the packet size and the room after the
  // 5-byte head: a 200-byte packet with length 200 gives 124.
  const int n = std::min<int>({length, static_cast<int>(packet.size()), kEnvelopeSize - 5});
  QByteArray envelope(kEnvelopeSize, '\0');
  envelope[0] = char(0x21);
  envelope[1] = char(address);
  envelope[2] = char(0x00);
  envelope[3] = char(code);
  envelope[4] = char(n);
  for (int i = 0; i < n; ++i) envelope[5 + i] = packet[i];
  return envelope;
}

bool L3Server::SendEnvelope(const QByteArray& packet, quint8 pid, quint8 cid, quint8 length, quint8 code,
                            const QBitArray& secret) {
  const QByteArray envelope = buildEnvelope(packet, static_cast<quint8>((pid * 16 + cid) & 0xFF), length, code);
  // The logged bytes match what the envelope carries, read back from its count byte.
  const int n = static_cast<quint8>(envelope[4]);
  linelog::logLine(QStringLiteral("Send : ") + QString::number(transfer().TxSeq));
  linelog::logLine(QStringLiteral("Data Out = ") + linelog::decimalBytes(packet.left(n), secret));
  TransferPort* window = windows::forServer();
  if (window && window->socket && window->socket->isConnected())
    window->socket->send(envelope);
  else
    linelog::traceLine(QStringLiteral("cann't send, winsock not open"));
  return true;
}

void L3Server::transmit(const QByteArray& packet, const QBitArray& secret, quint8 pid, quint8 cid) {
  SendEnvelope(packet, pid, cid, static_cast<quint8>(packet.size()), envelopeCode_, secret);
}

bool L3Server::SendCommand(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid,
                           qint16 replyKind, bool noSequence, quint8 code) {
  envelopeCode_ = code;
  const bool ok = CommandLayer::SendCommand(payload, length, command, pid, cid, replyKind, noSequence);
  // Back to 1, so every other transmit uses the default code.
  envelopeCode_ = 1;
  return ok;
}

}  // namespace pbxlink
