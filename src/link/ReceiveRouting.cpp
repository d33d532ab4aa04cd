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
    // A LAN reply carries no length: one arrival is one reply. All of it is read.
    if (bytes.isEmpty()) return;
    linelog::traceLine(QStringLiteral("Recv: ") + linelog::hexBytes(bytes, replySecretMask(bytes), QStringLiteral("H ")));
    if (bytes.size() > kMaxPacket)
      linelog::traceLine(QStringLiteral("!Error: arrival of ") + QString::number(bytes.size()) +
                     QStringLiteral(" bytes is longer than a reply."));
    l3Serial().ParseReply(bytes, static_cast<int>(bytes.size()));
    return;
  }
  if (isServerType(connectionType)) serverArrival(bytes);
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
    const int length = static_cast<quint8>(pending_[7]);
    if (pending_.size() < kReplyHeadSize + length) return;
    const QByteArray head = pending_.left(kReplyHeadSize);
    const QByteArray reply = pending_.mid(kReplyHeadSize, length);
    pending_.remove(0, kReplyHeadSize + length);
    if (static_cast<quint8>(head[4]) != 0x11) {
      linelog::traceLine(QStringLiteral("!Error: invalid reply head."));
      continue;
    }
    l3Server().ParseReply(reply, length);
  }
}

}  // namespace pbxlink
