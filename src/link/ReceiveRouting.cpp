#include "link/ReceiveRouting.h"

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/L3Server.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"

namespace pbxlink {

void receiveSerialBytes(const QByteArray& bytes) {
  for (char c : bytes) dataLink().ReceiveByte(static_cast<quint8>(c));
}

SocketReceiver& socketReceiver() {
  static SocketReceiver receiver;
  return receiver;
}

void SocketReceiver::arrival(int connectionType, const QByteArray& bytes) {
  if (connectionType == LanToSerial) {
    receiveSerialBytes(bytes);
    return;
  }
  if (connectionType == Lan) {
    // A LAN reply carries no length: one arrival is one reply or more, as the exchange's writes
    // met on the way, taken apart where a reply's length is certain (ReplyFraming.h).
    if (bytes.isEmpty()) return;
    if (!TraceOn) {
      // No line is written, but what the read ends inside is kept: the trace may be switched on
      // before the next read, which may begin with the rest of a level-password piece.
      ReadSecrets kept(&lanOpen_, bytes, ReadSecrets::Keep);
      l3Serial().ParseArrival(bytes, &kept);
      kept.finish();
      return;
    }
    // The trace line masks the secret bytes of every reply the parse finds in the arrival, and of
    // those the reads before it left open, so it is made once the parse is done, and the lines
    // the parse writes are held back until then.
    linelog::HeldLines held;
    ReadSecrets secrets(&lanOpen_, bytes);
    l3Serial().ParseArrival(bytes, &secrets);
    held.first(QStringLiteral("Recv: ") + linelog::hexBytes(bytes, secrets.finish(), QStringLiteral("H ")));
    if (bytes.size() > kMaxPacket)
      held.first(QStringLiteral("!Error: arrival of ") + QString::number(bytes.size()) +
                 QStringLiteral(" bytes is longer than a reply."));
    return;
  }
  if (isServerType(connectionType)) serverArrival(bytes);
}

// Whether a reply head can start at `at`, judged by the bytes that are there so far: byte 4
// of the head is 0x11, byte 7 the length of a reply (at least its four head bytes), and the
// reply begins with "!".
static bool headCanStartAt(const QByteArray& stream, qsizetype at) {
  auto byteAt = [&](qsizetype i, int* value) {
    if (at + i >= stream.size()) return false;
    *value = static_cast<quint8>(stream[at + i]);
    return true;
  };
  int b = 0;
  if (byteAt(4, &b) && b != 0x11) return false;
  if (byteAt(7, &b) && b < 4) return false;
  if (byteAt(8, &b) && b != 0x21) return false;
  return true;
}

void SocketReceiver::serverArrival(const QByteArray& bytes) {
  pending_ += bytes;
  if (pending_.size() > kMaxPending) {
    linelog::traceLine(QStringLiteral("!Error: server stream out of step, ") + QString::number(pending_.size()) +
                   QStringLiteral(" bytes dropped."));
    pending_.clear();
    return;
  }
  while (pending_.size() >= kReplyHeadSize) {
    if (!headCanStartAt(pending_, 0)) {
      // Out of step (a stray arrival, a broken head): what cannot start a head is dropped, so
      // the next head is read from its first byte.
      qsizetype next = 1;
      while (next < pending_.size() && !headCanStartAt(pending_, next)) ++next;
      linelog::traceLine(QStringLiteral("!Error: invalid reply head."));
      pending_.remove(0, next);
      continue;
    }
    const int length = static_cast<quint8>(pending_[7]);
    if (pending_.size() < kReplyHeadSize + length) return;
    const QByteArray reply = pending_.mid(kReplyHeadSize, length);
    pending_.remove(0, kReplyHeadSize + length);
    l3Server().ParseReply(reply, length);
  }
}

}  // namespace pbxlink
