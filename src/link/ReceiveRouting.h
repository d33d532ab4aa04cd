#pragma once
// What a transfer window does with the bytes its serial port or socket brings: the serial input
// and the LAN to Serial stream go byte by byte to the data-link receiver; a LAN arrival is one
// reply or more, taken apart by the reply parser; the Server stream is cut into replies by their
// 8-byte heads, however the arrivals were merged or split on the way. With the trace on, a LAN
// arrival's "Recv:" line stars the level-password bytes of every reply in it, and of those the
// arrivals before it ended inside (ReceivedSecrets.h).

#include <QByteArray>

#include "link/ReceivedSecrets.h"

namespace pbxlink {

// Bytes read from the serial port (Serial and Modem types).
void receiveSerialBytes(const QByteArray& bytes);

class SocketReceiver {
 public:
  // Bytes kept while a Server reply is incomplete; more means the stream is out of step.
  static constexpr int kMaxPending = 2001;

  // One arrival on the socket of a window of `connectionType`.
  void arrival(int connectionType, const QByteArray& bytes);
  // A new connection: nothing of the stream before it is kept.
  void reset() {
    pending_.clear();
    lanOpen_.clear();
  }
  qsizetype pending() const { return pending_.size(); }

 private:
  void serverArrival(const QByteArray& bytes);
  QByteArray pending_;
  // The replies the LAN arrivals so far ended inside, kept for the trace, also while it is off.
  OpenReplies lanOpen_;
};

SocketReceiver& socketReceiver();

}  // namespace pbxlink
