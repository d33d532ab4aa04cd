/*
 * Runs the exchange's end of a framed data link over a byte stream. Incoming bytes go through
 * byteIn, a small state machine that undoes DLE doubling and collects either a data frame up to
 * its checksum byte or a control frame up to its address byte. It hands these to frameIn or
 * controlIn, and a good packet is acknowledged before packetIn sees it. Outgoing packets wait in
 * queue_ and go out one at a time through sendNext and writeFrame, with ackTimer_ driving
 * enquiries until the matching acknowledgement arrives or MaxEnquiries gives the frame up. Wire
 * faults come from the shared Context and are matched against per-direction counters.
 */
#include "DataLink.h"

#include "Protocol.h"

namespace pbxsim {

using namespace proto;

DataLink::DataLink(Context& ctx, int connection, QObject* parent)
    : QObject(parent), ctx_(ctx), conn_(connection) {
  // Single shot: writeFrame and each enquiry restart it, so one timeout means a full AckTimeoutMs
  // of silence since the last thing sent.
  ackTimer_.setSingleShot(true);
  connect(&ackTimer_, &QTimer::timeout, this, &DataLink::ackTimeout);
}

// Leaves muted_ and the four fault counters as they are, so a WireFault's nth keeps counting
// across new lines on the same connection.
void DataLink::reset() {
  rx_ = Rx::Idle;
  escape_ = false;
  frame_.clear();
  raw_.clear();
  rxCount_ = txCount_ = 0;
  queue_.clear();
  current_.clear();
  currentLost_ = false;
  awaitingAck_ = enqPending_ = false;
  enquiries_ = 0;
  ackTimer_.stop();
}

// Callers increment their counter before asking, so counts start at 1. The first matching entry
// wins; entries stay in the list, but since counters only grow each one applies once.
bool DataLink::hit(Dir dir, Unit unit, int count, Action* action) const {
  for (const WireFault& f : ctx_.faults.wire)
    if (f.dir == dir && f.unit == unit && f.nth == count) {
      *action = f.action;
      return true;
    }
  return false;
}

void DataLink::bytesIn(const QByteArray& bytes) {
  if (muted_) return;
  for (char c : bytes) byteIn(quint8(c));
}

// Once a frame has started, every byte is copied to raw_ for the trace, escapes included. The
// checksum and control-address bytes are taken as they come, never read as the start of an escape.
void DataLink::byteIn(quint8 b) {
  if (rx_ != Rx::Idle) raw_.append(char(b));
  if (rx_ == Rx::AwaitChecksum) {
    rx_ = Rx::Idle;
    frameIn(b);
    return;
  }
  if (rx_ == Rx::AwaitControlAddress) {
    rx_ = Rx::Idle;
    controlIn(controlKind_, b);
    return;
  }
  // After a DLE, a doubled DLE is one data byte inside a frame. STX starts a frame, silently
  // discarding any frame in progress, and ETX ends the data. A control kind abandons any frame and
  // waits for its address byte. Any other byte drops the frame. Outside a frame, DLE DLE and DLE
  // ETX change nothing.
  if (escape_) {
    escape_ = false;
    switch (b) {
      case DLE:
        if (rx_ == Rx::InData) frame_.append(char(DLE));
        break;
      case STX:
        rx_ = Rx::InData;
        frame_.clear();
        raw_ = QByteArray::fromHex("1002");
        break;
      case ETX:
        if (rx_ == Rx::InData) rx_ = Rx::AwaitChecksum;
        break;
      case ACK0: case ACK1: case NAK: case ENQ:
        if (rx_ == Rx::InData) log(Dir::In, raw_, QStringLiteral("frame abandoned"));
        rx_ = Rx::AwaitControlAddress;
        controlKind_ = b;
        raw_ = QByteArray(1, char(DLE)) + char(b);
        break;
      default:
        if (rx_ == Rx::InData)
          log(Dir::In, raw_, ctx_.loginDue(conn_) ? QStringLiteral("frame dropped: DLE and another byte")
                                                   : QStringLiteral("frame dropped: DLE %1").arg(b, 2, 16, QLatin1Char('0')));
        rx_ = Rx::Idle;
        frame_.clear();
    }
    return;
  }
  if (b == DLE) {
    escape_ = true;
    return;
  }
  if (rx_ == Rx::InData) {
    frame_.append(char(b));
    // frame_ holds the address byte plus the packet, hence the + 1: a packet of MaxPacket bytes is
    // the longest kept.
    if (frame_.size() > MaxPacket + 1) {
      log(Dir::In, raw_, QStringLiteral("frame dropped: too long"));
      rx_ = Rx::Idle;
      frame_.clear();
    }
    return;
  }
  // A byte that is neither inside a frame nor part of an escape goes to strayByte if it is set,
  // and is otherwise dropped.
  if (strayByte) strayByte(char(b));
}

// Called with the byte after DLE ETX. A Corrupt fault inverts the received checksum, so the frame
// fails the check below and is answered with NAK like any real bad checksum. A Drop fault discards
// the frame before anything is answered.
void DataLink::frameIn(quint8 sum) {
  const QByteArray raw = raw_;
  raw_.clear();
  Action act;
  if (hit(Dir::In, Unit::Frame, ++framesIn_, &act)) {
    if (act == Action::Drop) {
      log(Dir::In, raw, QStringLiteral("frame lost (fault)"));
      return;
    }
    sum ^= 0xFF;
  }
  if (frame_.isEmpty()) {
    log(Dir::In, raw, QStringLiteral("empty frame ignored"));
    return;
  }
  const quint8 address = quint8(frame_[0]);
  const QByteArray packet = frame_.mid(1);
  if (address != PcAddress) {
    log(Dir::In, raw, ctx_.loginDue(conn_) ? QStringLiteral("frame from another address ignored")
                                            : QStringLiteral("frame from address %1 ignored").arg(address, 2, 16, QLatin1Char('0')));
    return;
  }
  // The address byte takes part in the checksum, so the check comes only once the address is known
  // to be the PC's.
  if (checksum(address, packet) != sum) {
    log(Dir::In, raw, QStringLiteral("bad checksum: NAK"), isSecret(packet));
    const QByteArray nak = controlFrame(NAK);
    log(Dir::Out, nak, QStringLiteral("NAK"));
    if (output) output(nak);
    return;
  }
  // Clears the sender side as well as the receiver. rxCount_ is chosen for the next
  // acknowledgement's parity. With Ack0 it is 1, so sendAck picks Ack0 now, and the PC's first
  // data frame makes it 2, answered with Ack1. With OwnEstablish it is 0, so that first frame gets
  // Ack0.
  if (packet.isEmpty()) {  // the PC's establish
    ctx_.setLoginDue(conn_, false);  // a new session
    log(Dir::In, raw, QStringLiteral("establish"));
    queue_.clear();
    current_.clear();
    awaitingAck_ = enqPending_ = false;
    ackTimer_.stop();
    txCount_ = 0;
    switch (ctx_.faults.establish) {
      case EstablishAnswer::Ack0:
        rxCount_ = 1;
        sendAck(false);
        break;
      case EstablishAnswer::OwnEstablish: {
        rxCount_ = 0;
        const QByteArray own = dataFrame(ExchangeAddress, {});
        log(Dir::Out, own, QStringLiteral("establish"));
        if (output) output(own);
        break;
      }
      case EstablishAnswer::Silent:
        rxCount_ = 1;
        break;
    }
    return;
  }
  log(Dir::In, raw, QStringLiteral("data frame: ") + ctx_.describeIn(conn_, packet), isSecret(packet));
  // A refused frame is neither counted nor acknowledged; an enquiry then repeats the
  // acknowledgement of the frame before it.
  if (admit && !admit()) return;
  ++rxCount_;
  sendAck(false);
  if (packetIn) packetIn(packet);
}

// Parity follows rxCount_: odd gives Ack0, even gives Ack1. A repeat leaves the count alone, so
// the same acknowledgement goes out again. A Corrupt fault sends the opposite parity; a Drop fault
// is logged with no bytes and nothing is written.
void DataLink::sendAck(bool repeat) {
  quint8 kind = (rxCount_ % 2) ? ACK0 : ACK1;
  Action act;
  if (hit(Dir::Out, Unit::Ack, ++acksOut_, &act)) {
    if (act == Action::Drop) {
      log(Dir::Out, {}, QStringLiteral("%1 lost (fault)").arg(kind == ACK0 ? "Ack0" : "Ack1"));
      return;
    }
    kind = kind == ACK0 ? ACK1 : ACK0;
  }
  const QByteArray ack = controlFrame(kind);
  log(Dir::Out, ack, QString::fromLatin1(kind == ACK0 ? "Ack0" : "Ack1") + (repeat ? QStringLiteral(" (repeated)") : QString()));
  if (output) output(ack);
}

void DataLink::controlIn(quint8 kind, quint8 address) {
  const QByteArray raw = raw_;
  raw_.clear();
  if (address != PcAddress) {
    log(Dir::In, raw, ctx_.loginDue(conn_) ? QStringLiteral("control frame from another address ignored")
                                            : QStringLiteral("control frame from address %1 ignored").arg(address, 2, 16, QLatin1Char('0')));
    return;
  }
  switch (kind) {
    case ACK0:
    case ACK1: {
      Action act;
      if (hit(Dir::In, Unit::Ack, ++acksIn_, &act)) {
        if (act == Action::Drop) {
          log(Dir::In, raw, QStringLiteral("ack lost (fault)"));
          return;
        }
        kind = kind == ACK0 ? ACK1 : ACK0;
      }
      log(Dir::In, raw, kind == ACK0 ? QStringLiteral("Ack0") : QStringLiteral("Ack1"));
      // An acknowledgement with nothing in flight is only logged.
      if (!awaitingAck_) return;
      // Mirrors sendAck: our first frame since establish (txCount_ 1) wants Ack0, the second Ack1.
      // A wrong parity acknowledges the previous frame. It is ignored unless it answers our own
      // enquiry, which shows the current frame never arrived.
      const quint8 expected = (txCount_ % 2) ? ACK0 : ACK1;
      if (kind == expected) {
        awaitingAck_ = enqPending_ = false;
        ackTimer_.stop();
        current_.clear();
        sendNext();
      } else if (enqPending_) {
        enqPending_ = false;
        writeFrame();  // the PC never got it: send it again
      }
      return;
    }
    case NAK:
      log(Dir::In, raw, QStringLiteral("NAK"));
      // Resends the frame in flight; the enquiry count is not reset, so NAKs alone never end the
      // wait.
      if (awaitingAck_) writeFrame();
      return;
    case ENQ:
      log(Dir::In, raw, QStringLiteral("enquiry"));
      sendAck(true);
      return;
  }
}

// While muted the packet is discarded outright, not kept for later.
void DataLink::sendPacket(const QByteArray& packet, bool lost) {
  if (muted_) return;
  queue_.append({packet, lost});
  if (!awaitingAck_) sendNext();
}

// txCount_ grows once per packet; resends through writeFrame keep it, so the expected parity stays
// the same across resends.
void DataLink::sendNext() {
  if (queue_.isEmpty() || muted_) return;
  const Queued next = queue_.takeFirst();
  current_ = next.packet;
  currentLost_ = next.lost;
  ++txCount_;
  awaitingAck_ = true;
  enqPending_ = false;
  enquiries_ = 0;
  writeFrame();
}

// The timer starts before the fault check, so a lost frame still leads to enquiries and is in the
// end given up. Every sending, resends included, counts as one outgoing frame for wire faults.
// Corrupt inverts the frame's last byte, which the trace reports as a bad checksum.
void DataLink::writeFrame() {
  QByteArray frame = dataFrame(ExchangeAddress, current_);
  QString text = QStringLiteral("data frame: ") + describePacket(current_);
  ackTimer_.start(ctx_.wallMs(AckTimeoutMs));
  Action act;
  const bool hitNow = hit(Dir::Out, Unit::Frame, ++framesOut_, &act);
  if (currentLost_ || (hitNow && act == Action::Drop)) {
    log(Dir::Out, frame, text + QStringLiteral(" - lost (fault)"));
    return;
  }
  if (hitNow) {
    frame[frame.size() - 1] = char(quint8(frame.back()) ^ 0xFF);
    text += QStringLiteral(" - bad checksum (fault)");
  }
  log(Dir::Out, frame, text);
  if (output) output(frame);
}

// With AckTimeoutMs 1000 and MaxEnquiries 6, a frame left unanswered is given up at the seventh
// timeout, about 7 program seconds after its last sending. The next queued packet then goes out.
void DataLink::ackTimeout() {
  if (!awaitingAck_ || muted_) return;
  if (enquiries_ >= MaxEnquiries) {
    log(Dir::Out, {}, QStringLiteral("no acknowledgement: frame given up"));
    awaitingAck_ = enqPending_ = false;
    current_.clear();
    sendNext();
    return;
  }
  ++enquiries_;
  enqPending_ = true;
  const QByteArray enq = controlFrame(ENQ);
  log(Dir::Out, enq, QStringLiteral("enquiry %1").arg(enquiries_));
  if (output) output(enq);
  ackTimer_.start(ctx_.wallMs(AckTimeoutMs));
}

}  // namespace pbxsim
