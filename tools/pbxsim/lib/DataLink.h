#pragma once
// The exchange's side of the data link (serial, modem after CONNECT, LAN-to-serial): receives
// the PC's frames, checks address and checksum, acknowledges with alternating Ack0/Ack1,
// answers NAK on a bad checksum and repeats its last acknowledgement on an enquiry. It sends
// its own packets one frame at a time, waits for the right acknowledgement, resends on NAK or
// on a wrong-parity answer to its enquiry, and enquires itself when an acknowledgement is late.

#include "Context.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace pbxsim {

class DataLink : public QObject {
  Q_OBJECT
 public:
  DataLink(Context& ctx, int connection, QObject* parent = nullptr);

  void bytesIn(const QByteArray& bytes);
  // Queues a packet of the exchange; it goes out once the frames before it are acknowledged or
  // given up. `lost`: the line loses its frame every time it is sent (Faults::lostReplies).
  void sendPacket(const QByteArray& packet, bool lost = false);
  void reset();          // new line: receiver idle, counters 0, nothing pending
  void setMuted(bool m) { muted_ = m; if (m) ackTimer_.stop(); }

  std::function<void(const QByteArray&)> output;     // bytes to the wire
  std::function<void(const QByteArray&)> packetIn;   // a good packet to the command layer
  std::function<void(char)> strayByte;               // a byte outside any frame
  std::function<bool()> admit;                       // may this good data frame be taken?

  static constexpr int AckTimeoutMs = 1000;  // program time before the exchange enquires
  static constexpr int MaxEnquiries = 6;

 private:
  enum class Rx { Idle, InData, AwaitChecksum, AwaitControlAddress };
  void byteIn(quint8 b);
  void frameIn(quint8 checksum);
  void controlIn(quint8 kind, quint8 address);
  void sendAck(bool repeat);
  void sendNext();
  void writeFrame();
  void ackTimeout();
  bool hit(Dir dir, Unit unit, int count, Action* action) const;
  void log(Dir dir, const QByteArray& bytes, const QString& text, bool secret = false) {
    ctx_.log(conn_, dir, bytes, text, secret);
  }

  Context& ctx_;
  int conn_;
  bool muted_ = false;
  // receiver
  Rx rx_ = Rx::Idle;
  bool escape_ = false;
  QByteArray frame_;      // address and packet, undoubled
  QByteArray raw_;        // the frame as it came, for the trace
  quint8 controlKind_ = 0;
  int rxCount_ = 0;       // PC data frames accepted since the last establish (establish = 1)
  // sender
  struct Queued {
    QByteArray packet;
    bool lost = false;
  };
  QList<Queued> queue_;
  QByteArray current_;    // the packet in flight
  bool currentLost_ = false;  // the line loses every sending of it
  int txCount_ = 0;       // our data frames since the last establish
  bool awaitingAck_ = false;
  bool enqPending_ = false;
  int enquiries_ = 0;
  QTimer ackTimer_;
  // fault counters
  int framesIn_ = 0, framesOut_ = 0, acksIn_ = 0, acksOut_ = 0;
};

}  // namespace pbxsim
