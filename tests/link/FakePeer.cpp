/*
 * Provides virtual time and a scripted exchange for the far end of a link. Timeline keeps actions
 * ordered by due time and then by the order they were added. runDue interleaves them with 10 ms
 * polls of the serial layer while polling is on and no acknowledgement has come. ScriptedExchange
 * takes the PC's bytes through fromPc, decodes them for its Wire kind, acknowledges framed data,
 * and hands each packet to onPacket, which answers from the script or from defaultAnswer. Replies
 * go out through send and later, on the Timeline or on real single-shot timers, and reach the PC
 * through the deliver callback.
 */
#include "FakePeer.h"

#include "link/DataLink.h"
#include "link/L3Serial.h"

#include <QTimer>

namespace testlink {

namespace clk = platform::clock;

void Timeline::at(qint64 when, std::function<void()> action, const void* owner) {
  // The growing order_ breaks ties, so actions due in the same millisecond run in the order they
  // were added.
  actions_.emplace(std::pair<qint64, quint64>(when, ++order_), Action{owner, std::move(action)});
}

void Timeline::forget(const void* owner) {
  std::erase_if(actions_, [owner](const auto& a) { return a.second.owner == owner; });
}

void Timeline::clear() {
  actions_.clear();
  polling_ = false;
  lastTickMs_ = 0;
}

qint64 Timeline::nextTickMs() const {
  if (!polling_ || pbxlink::dataLink().AckReceived) return -1;
  // Gives the next multiple of 10 at or after now, but at least 10 after the last tick: with now
  // at 1240 and the last tick at 1240 it gives 1250.
  return std::max(lastTickMs_ + 10, (clk::nowMs() + 9) / 10 * 10);
}

qint64 Timeline::nextEventMs() const {
  const qint64 action = actions_.empty() ? -1 : actions_.begin()->first.first;
  const qint64 tick = nextTickMs();
  if (action < 0) return tick;
  return tick < 0 ? action : std::min(action, tick);
}

void Timeline::runDue(qint64 nowMs) {
  for (;;) {
    const qint64 action = actions_.empty() ? -1 : actions_.begin()->first.first;
    const qint64 tick = nextTickMs();
    // An action due together with a tick runs first. It is taken out of the map before it runs, so
    // it may add or forget actions. Both times are computed again on each turn.
    if (action >= 0 && action <= nowMs && (tick < 0 || action <= tick)) {
      auto node = actions_.extract(actions_.begin());
      node.mapped().run();
    } else if (tick >= 0 && tick <= nowMs) {
      lastTickMs_ = tick;
      pbxlink::l3Serial().PollLink();
    } else {
      return;
    }
  }
}

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(char(v));
  return out;
}

QByteArray reply(quint8 code, const QByteArray& data) { return bytes({0x21, 0x00, 0x00, code}) + data; }

QByteArray exchangeFrame(const QByteArray& packet) {
  QByteArray f = bytes({0x10, 0x02, 0x10, 0x10});
  // The sum counts 0x13, the leading 0x10, the length including that byte, and each packet byte
  // before doubling. For 21 00 00 80 that is 0x13 + 0x10 + 5 + 0x21 + 0x80 = 0xC9.
  int sum = 0x13 + 0x10 + static_cast<int>(packet.size()) + 1;
  for (char c : packet) {
    f.append(c);
    if (quint8(c) == 0x10) f.append(c);
    sum += quint8(c);
  }
  f += bytes({0x10, 0x03, sum & 0xFF});
  return f;
}

ScriptedExchange::ScriptedExchange(Wire wire, std::function<void(const QByteArray&)> deliver, Timeline* timeline)
    : wire_(wire), deliver_(std::move(deliver)), timeline_(timeline) {}

ScriptedExchange::~ScriptedExchange() {
  // Drops this peer's pending actions, whose lambdas hold this.
  if (timeline_) timeline_->forget(this);
}

void ScriptedExchange::later(qint64 due, std::function<void()> action) {
  if (timeline_) {
    timeline_->at(std::max(due, clk::nowMs()), std::move(action), this);
    return;
  }
  QTimer::singleShot(clk::timerInterval(std::max<qint64>(0, due - clk::nowMs())), Qt::PreciseTimer, &timers_,
                     std::move(action));
}

void ScriptedExchange::send(const QByteArray& wireBytes, bool reply) {
  if (silent) return;
  // Each reply is due after the one before, plus gapMs if it is the first answer to a new packet,
  // and never before now + delayMs. Only the first entry in an empty queue arms deliverDue. Sends
  // that skip the queue can overtake it.
  if (inOrder && reply) {
    const qint64 after = lastDue_ + (newPacket_ ? gapMs : 0);
    const qint64 due = std::max(clk::nowMs() + delayMs, after);
    lastDue_ = due;
    newPacket_ = false;
    queue_.append({due, wireBytes});
    if (queue_.size() == 1) later(due, [this] { deliverDue(); });
    return;
  }
  later(clk::nowMs() + delayMs, [this, wireBytes] { deliver_(wireBytes); });
}

void ScriptedExchange::deliverDue() {
  while (!queue_.isEmpty() && queue_.first().first <= clk::nowMs()) {
    const QByteArray bytes = queue_.takeFirst().second;
    deliver_(bytes);
  }
  if (!queue_.isEmpty()) later(queue_.first().first, [this] { deliverDue(); });
}

void ScriptedExchange::sendAck(bool ack0) {
  // Recorded even when the ack is dropped, so an enquiry gets the acknowledgement the PC should
  // have had.
  lastAck0_ = ack0;
  if (dropAcks > 0) {
    --dropAcks;
    return;
  }
  send(bytes({0x10, ack0 ? 0x30 : 0x31, 0x10}));
}

QByteArray ScriptedExchange::onWire(const QByteArray& packet) const {
  switch (wire_) {
    case Wire::Framed: return exchangeFrame(packet);
    case Wire::Bare: return packet;
    case Wire::Server: return bytes({0, 0, 0, 0, 0x11, 0, 0, static_cast<int>(packet.size())}) + packet;
  }
  return packet;
}

void ScriptedExchange::replyApart(const QByteArray& packet, int ms) {
  ++apart_;
  later(clk::nowMs() + ms, [this, bytes = onWire(packet)] {
    --apart_;
    deliver_(bytes);
  });
}

void ScriptedExchange::loseWithResends() {
  // Takes a reply slot as send would, but nothing is delivered. On a framed wire six enquiries
  // follow a second apart, and the next reply comes a second after the last of them.
  const qint64 due = std::max(clk::nowMs() + delayMs, lastDue_ + (newPacket_ ? gapMs : 0));
  newPacket_ = false;
  lastDue_ = due;
  if (wire_ != Wire::Framed) return;
  // The enquiries of the exchange's data link, a second apart, each answered by the PC's
  // acknowledgement of the frame before: the frame goes again, and is lost again.
  constexpr int kEnquiries = 6;
  for (int k = 1; k <= kEnquiries; ++k) queue_.append({due + k * 1000, bytes({0x10, 0x05, 0x10})});
  lastDue_ = due + (kEnquiries + 1) * 1000;
  if (queue_.size() == kEnquiries) later(queue_.first().first, [this] { deliverDue(); });
}

void ScriptedExchange::sendReply(const QByteArray& packet) {
  switch (wire_) {
    case Wire::Framed:
      lastFrame_ = exchangeFrame(packet);
      // lastFrame_ keeps the frame without noise, for a resend on NAK.
      send(noise + lastFrame_, true);
      break;
    case Wire::Bare:
      send(packet, true);
      break;
    case Wire::Server: {
      QByteArray head = bytes({0, 0, 0, 0, 0x11, 0, 0, static_cast<int>(packet.size())});
      send(head + packet, true);
      break;
    }
  }
}

void ScriptedExchange::fromPc(const QByteArray& data) {
  if (wire_ == Wire::Bare) {
    onPacket(data);
    return;
  }
  if (wire_ == Wire::Server) {
    // Only 129-byte blocks starting with 0x21 carry a packet, with its length in byte 4 and its
    // data from byte 5.
    if (data.size() == 129 && quint8(data[0]) == 0x21) onPacket(data.mid(5, quint8(data[4])));
    return;
  }
  for (char c : data) framedByte(quint8(c));
}

void ScriptedExchange::framedByte(quint8 b) {
  switch (st_) {
    case St::Idle:
      if (b == 0x10) st_ = St::Esc;
      return;
    case St::Esc:
      if (b == 0x02) {
        frame_.clear();
        st_ = St::Data;
      } else if (b == 0x30 || b == 0x31 || b == 0x15 || b == 0x05) {
        ctlKind_ = b;
        st_ = St::Ctl;
      } else {
        st_ = St::Idle;
      }
      return;
    case St::Data:
      if (b == 0x10)
        st_ = St::DataEsc;
      else
        frame_.append(char(b));
      return;
    case St::DataEsc:
      if (b == 0x10) {
        frame_.append(char(b));
        st_ = St::Data;
      } else if (b == 0x03) {
        st_ = St::Sum;
      } else {
        st_ = St::Idle;
      }
      return;
    case St::Sum: {
      st_ = St::Idle;
      // A bad or empty frame is counted and gets no acknowledgement.
      int sum = 0x13 + static_cast<int>(frame_.size());
      for (char c : frame_) sum += quint8(c);
      if ((sum & 0xFF) != b || frame_.isEmpty()) {
        ++badFrames;
        return;
      }
      if (frame_.size() == 1) {  // establish: it is frame 1 of the new count
        ++establishes;
        rxFrames_ = 1;
        sendAck(true);
        return;
      }
      ++rxFrames_;
      // After an establish, the second frame gets Ack1 (0x31), the third Ack0 (0x30), and so on.
      // The first byte is dropped before the packet is handled.
      sendAck(rxFrames_ % 2 != 0);
      onPacket(frame_.mid(1));
      return;
    }
    case St::Ctl:
      // The byte after the control code is consumed whatever it is. ENQ repeats the last
      // acknowledgement, and NAK resends the last reply frame at once.
      st_ = St::Idle;
      if (ctlKind_ == 0x05) {
        ++enquiries;
        sendAck(lastAck0_);
      } else if (ctlKind_ == 0x15) {
        ++naks;
        if (!lastFrame_.isEmpty()) send(lastFrame_);
      }
      return;
  }
}

void ScriptedExchange::onPacket(const QByteArray& packet) {
  packets << packet;
  newPacket_ = true;
  std::optional<QList<QByteArray>> answers = script ? script(packet) : std::nullopt;
  // A script result, even an empty list, replaces the default answer.
  const QList<QByteArray> out = answers ? *answers : defaultAnswer(packet);
  for (const QByteArray& r : out) sendReply(r);
}

QList<QByteArray> ScriptedExchange::defaultAnswer(const QByteArray& packet) {
  if (packet.size() < 4 || quint8(packet[0]) != 0x12) return {};
  const quint8 code = quint8(packet[3]);
  switch (code) {
    case 0x00: case 0x09: case 0x0A: case 0x0C:
      return {reply(0x80)};
    case 0x0B:
      return {reply(0x8B, bytes({0x6E, 0x00}))};
    case 0x01: case 0x03: case 0x11:
      // These codes remember byte 4 plus one, which 0x0D reports: a byte 4 of 7 gives 8.
      expectedSeq = (packet.size() > 4 ? quint8(packet[4]) : 0) + 1;
      return {reply(0x80)};
    case 0x0E:
      expectedSeq = (packet.size() > 4 ? quint8(packet[4]) : 0) + 1;
      return {reply(0x80)};
    case 0x0D:
      return {reply(0x89, QByteArray(1, char(expectedSeq & 0xFF)))};
    case 0x02: {
      if (packet.size() < 6) return {reply(0x8F)};
      // The table number is read low byte first. The first piece has up to 55 bytes after a header
      // of piece 0, table number and size.
      const int table = quint8(packet[4]) + 256 * quint8(packet[5]);
      auto it = tables.find(table);
      if (it == tables.end()) return {reply(0x8F)};
      serving_ = it->second;
      pieceNo_ = 0;
      servedAt_ = std::min<int>(55, static_cast<int>(serving_.size()));
      QByteArray data = bytes({pieceNo_, table & 0xFF, table >> 8, static_cast<int>(serving_.size() & 0xFF),
                               static_cast<int>(serving_.size() >> 8)});
      return {reply(0x82, data + serving_.left(servedAt_))};
    }
    case 0x12: {
      const int n = packet.size() >= 6 ? quint8(packet[4]) + 256 * quint8(packet[5]) : 0;
      QByteArray data = bytes({0, n & 0xFF, n >> 8});
      data += QByteArray("Cola").leftJustified(20, '\0');
      data += bytes({0x19, 0x00});
      return {reply(0x88, data)};
    }
    case 0x80:  // the PC's OK: the next piece of the table being served
      if (servedAt_ < serving_.size()) {
        // Each OK gets up to 59 more bytes: a 150-byte table goes as 55, 59 and 36, after which an
        // OK gets no answer.
        const int n = std::min<int>(59, static_cast<int>(serving_.size()) - servedAt_);
        QByteArray data = bytes({++pieceNo_ & 0xFF}) + serving_.mid(servedAt_, n);
        servedAt_ += n;
        return {reply(0x8E, data)};
      }
      return {};
    default:
      return {};
  }
}

}  // namespace testlink
