/*
 * Acts as one simulated exchange connection: bytes the PC writes come from the port through the
 * LineClock into handle(), which splits them by transport. The modem line parses AT commands until
 * a call connects, then uses the data link. Serial and LAN-serial bytes go to the DataLink. LAN
 * bytes are cut into packets by length, and server bytes by fixed-size envelopes. Each packet
 * passes frameFault and admit before the Session gets it, and Session replies come back through
 * sendReply, which applies the same frame faults and counting from the shared Context's fault
 * knobs.
 */
#include "Connection.h"

#include "DataLink.h"
#include "LineClock.h"
#include "Output.h"
#include "Ports.h"
#include "Protocol.h"
#include "Session.h"

#include <QTimer>

namespace pbxsim {

using namespace proto;

// Server envelopes have a fixed size: the packet length is in byte 4 and the packet starts at byte
// 5; bytes past 5 + length are ignored.
constexpr int EnvelopeSize = 129;

Connection::Connection(Context& ctx, Transport kind, Port* port, QObject* parent)
    : QObject(parent), ctx_(ctx), kind_(kind), id_(++ctx.connections), port_(port) {
  port_->setParent(this);
  const bool tcp = kind == Transport::LanSerial || kind == Transport::Lan || kind == Transport::Server;
  out_ = new Output(ctx_, id_, tcp, [this](const QByteArray& b) { port_->write(b); }, this);
  // On LAN one output write is one arrival, matching the one-write-one-packet framing handle()
  // relies on.
  out_->setOneUnitPerArrival(kind == Transport::Lan);
  // On LAN each write is one packet, which arrives whole; the other lines carry bytes.
  in_ = new LineClock(ctx_, [this](const QByteArray& b) { handle(b); }, this);
  in_->setWholeUnits(kind == Transport::Lan);
  session_ = new Session(ctx_, id_, this);
  // Every Session reply goes through sendReply, so muting, frame faults and the server header
  // apply to all of them.
  session_->send = [this](const QByteArray& p, bool lost) { sendReply(p, lost); };
  // Only these three kinds get a DataLink; elsewhere link_ stays null, which sendReply, cut and
  // peerClosed check.
  if (kind == Transport::Serial || kind == Transport::Modem || kind == Transport::LanSerial) {
    link_ = new DataLink(ctx_, id_, this);
    link_->output = [this](const QByteArray& b) { out_->send(b); };
    link_->admit = [this] { return admit(); };
    link_->packetIn = [this](const QByteArray& p) { session_->packetIn(p); };
    link_->strayByte = [this](char c) {
      if (!online_) return;
      // Only the last 8 stray bytes are kept, so an "ATH" split over two arrivals, such as "AT"
      // then "H0", still hangs up.
      stray_ = (stray_ + c).right(8);
      if (stray_.toUpper().contains("ATH")) hangUp(QStringLiteral("ATH0 received"));
    };
  }
  connect(port_, &Port::received, in_, &LineClock::put);
  connect(port_, &Port::peerClosed, this, &Connection::peerClosed);
  connect(port_, &Port::peerOpened, this, [this] {
    ctx_.log(id_, Dir::In, {}, QStringLiteral("line opened"));
  });
  ctx_.log(id_, Dir::In, {}, QStringLiteral("connection opened"));
}

void Connection::sendEnquiry() { session_->sendEnquiry(); }

void Connection::sendStalePiece() { session_->sendStalePiece(); }

void Connection::sendOutOfTurn(const QByteArray& packet) { session_->sendOutOfTurn(packet); }

void Connection::handle(QByteArray bytes) {
  // The filter runs before the mute check, so it sees every arrival even on a silent exchange.
  bytes = out_->filterIn(bytes);
  if (muted_ || bytes.isEmpty()) return;
  switch (kind_) {
    case Transport::Modem:
      modemIn(bytes);
      return;
    case Transport::Serial:
    case Transport::LanSerial:
      link_->bytesIn(bytes);
      return;
    case Transport::Lan:
      // The fault applies only when no partial packet is buffered; for example, a 10-byte arrival
      // whose first packet is 6 bytes long keeps 6 bytes and logs the other 4 as lost.
      if (ctx_.faults.onePacketPerArrival && buffer_.isEmpty()) {
        const int len = session_->packetLength(bytes);
        if (len > 0 && len < bytes.size()) {
          ctx_.log(id_, Dir::In, bytes.mid(len), QStringLiteral("packet lost: one packet per arrival (fault)"));
          bytes.truncate(len);
        }
      }
      buffer_ += bytes;
      lanPackets(false);
      return;
    case Transport::Server:
      buffer_ += bytes;
      // Muting is checked on each envelope because deliver() can mute the connection partway
      // through a buffer.
      while (buffer_.size() >= EnvelopeSize && !muted_) {
        const QByteArray env = buffer_.left(EnvelopeSize);
        buffer_.remove(0, EnvelopeSize);
        const int n = quint8(env[4]);
        // An envelope with a bad head is discarded whole, and the following envelope is read from
        // the next 129 bytes.
        if (quint8(env[0]) != 0x21 || quint8(env[3]) != 0x01 || n < 4 || n > MaxPacket) {
          ctx_.log(id_, Dir::In, env, QStringLiteral("envelope ignored: bad head"));
          continue;
        }
        const QByteArray packet = env.mid(5, n);
        ctx_.log(id_, Dir::In, env, QStringLiteral("envelope: ") + ctx_.describeIn(id_, packet), isSecret(packet));
        deliver(packet);
      }
      return;
  }
}

// Cuts the LAN byte stream into packets by the length each kind of packet has. The PC writes
// one packet at a time, so bytes that stay short of their packet's length for a moment are
// taken as one (short) packet rather than waiting for bytes that will never come.
void Connection::lanPackets(bool flush) {
  while (!buffer_.isEmpty() && !muted_) {
    int len = session_->packetLength(buffer_);
    // When the length is unknown (0) or not yet reached, the bytes wait up to 200 ms of wall time
    // before the timer calls back with flush set and the whole buffer is taken as one packet.
    if (len == 0 || len > buffer_.size()) {
      if (!flush) {
        if (!lanFlush_) {
          lanFlush_ = new QTimer(this);
          lanFlush_->setSingleShot(true);
          connect(lanFlush_, &QTimer::timeout, this, [this] { lanPackets(true); });
        }
        lanFlush_->start(ctx_.wallMs(200));
        return;
      }
      len = int(buffer_.size());
    }
    // A negative length means the whole buffer is one packet.
    if (len < 0) len = int(buffer_.size());
    // Only the first packet after a flush is forced; later ones wait for their full length again.
    flush = false;
    const QByteArray packet = buffer_.left(len);
    buffer_.remove(0, len);
    ctx_.log(id_, Dir::In, packet, QStringLiteral("packet: ") + ctx_.describeIn(id_, packet), isSecret(packet));
    deliver(packet);
  }
  if (lanFlush_) lanFlush_->stop();
}

// Counts a packet from the PC; false when the connection-level knobs say it is not handled.
bool Connection::admit() {
  // Counted before the checks. With closeAfter = 3, the fourth packet cuts the connection;
  // silentAfter works the same way but mutes instead.
  ++packetsIn_;
  const Faults& f = ctx_.faults;
  if (f.closeAfter >= 0 && packetsIn_ > f.closeAfter) {
    cut();
    return false;
  }
  if (f.silentAfter >= 0 && packetsIn_ > f.silentAfter) {
    if (!muted_) ctx_.log(id_, Dir::In, {}, QStringLiteral("exchange falls silent (fault)"));
    muted_ = true;
    if (link_) link_->setMuted(true);
    return false;
  }
  return true;
}

bool Connection::frameFault(Dir dir, QByteArray* packet) {
  // Frame numbers start at 1 per direction and count every frame that reaches this check,
  // including ones a fault then drops.
  const int n = dir == Dir::In ? ++framesIn_ : ++framesOut_;
  for (const WireFault& f : ctx_.faults.wire) {
    if (f.dir != dir || f.unit != Unit::Frame || f.nth != n) continue;
    if (f.action == Action::Drop) {
      ctx_.log(id_, dir, *packet, QStringLiteral("packet lost (fault)"));
      return false;
    }
    (*packet)[packet->size() - 1] = char(quint8(packet->back()) ^ 0xFF);
    ctx_.log(id_, dir, {}, QStringLiteral("packet corrupted (fault)"));
  }
  return true;
}

void Connection::deliver(const QByteArray& packet) {
  QByteArray p = packet;
  if (!frameFault(Dir::In, &p)) return;
  // A dropped frame is never counted toward closeAfter or silentAfter.
  if (!admit()) return;
  session_->packetIn(p);
}

void Connection::sendReply(const QByteArray& packet, bool lost) {
  if (muted_) return;
  if (link_) {
    link_->sendPacket(packet, lost);
    return;
  }
  QByteArray p = packet;
  if (!frameFault(Dir::Out, &p)) return;
  // A reply marked lost still used up a frame number above.
  if (lost) {
    ctx_.log(id_, Dir::Out, p, QStringLiteral("packet lost (fault)"));
    return;
  }
  if (kind_ == Transport::Server) {
    // The server reply head is 8 bytes, with 0x11 in byte 4 and the packet length in byte 7.
    QByteArray head(8, '\0');
    head[4] = char(0x11);
    head[7] = char(p.size());
    p = head + p;
    ctx_.log(id_, Dir::Out, p, QStringLiteral("reply: ") + describePacket(packet));
  } else {
    ctx_.log(id_, Dir::Out, p, QStringLiteral("packet: ") + describePacket(packet));
  }
  out_->send(p);
}

void Connection::cut() {
  ctx_.log(id_, Dir::Out, {}, QStringLiteral("connection closed (fault)"));
  // Modem calls report NO CARRIER only if online. Serial is muted but its port stays open. All
  // other kinds are muted and the port closed.
  switch (kind_) {
    case Transport::Modem:
      if (online_) {
        hangUp(QStringLiteral("line dropped (fault)"));
        modemResult(QStringLiteral("NO CARRIER"));
      }
      return;
    case Transport::Serial:
      muted_ = true;
      link_->setMuted(true);
      return;
    default:
      muted_ = true;
      if (link_) link_->setMuted(true);
      port_->close();
      return;
  }
}

void Connection::peerClosed() {
  ctx_.log(id_, Dir::In, {}, QStringLiteral("line closed by the PC"));
  // Every piece of per-line state is reset so that the next opening starts with the login, mute
  // and packet count cleared.
  ctx_.exchange.logout();
  ctx_.setLoginDue(id_, false);
  if (kind_ == Transport::Modem && online_) hangUp(QStringLiteral("DTR dropped"));
  if (link_) link_->reset();
  session_->reset();
  line_.clear();
  heldAnswers_ = 0;
  buffer_.clear();
  muted_ = false;
  if (link_) link_->setMuted(false);
  packetsIn_ = 0;
  // Only TCP-style kinds report finished; serial and modem lines stay usable.
  if (kind_ != Transport::Serial && kind_ != Transport::Modem) Q_EMIT finished();
}

// ---- modem front end ----------------------------------------------------------------------

void Connection::modemIn(const QByteArray& bytes) {
  if (online_) {
    link_->bytesIn(bytes);
    return;
  }
  // The echo returns the raw bytes as typed, before any line handling.
  if (ctx_.faults.modemEcho) out_->send(bytes);
  for (char c : bytes) {
    if (c == '\r') {
      const QByteArray line = line_.trimmed();
      line_.clear();
      if (!line.isEmpty()) modemCommand(line);
      // Once CONNECT has come, any bytes left in this arrival are discarded.
      if (online_) return;  // after CONNECT the rest is the data link's (none expected)
    } else if (c != '\n' && line_.size() < 256) {
      line_.append(c);
    }
  }
}

void Connection::modemCommand(const QByteArray& line) {
  ctx_.log(id_, Dir::In, line, QStringLiteral("modem command"));
  const QByteArray cmd = line.toUpper();
  if (!cmd.startsWith("AT")) return;
  const int lag = ctx_.faults.modemAnswerLag;
  // With lag 2, the first two commands are answered with nothing; the third releases one held OK
  // and holds its own, so answers stay two commands behind. A dial releases one but adds none.
  if (lag > 0 && heldAnswers_ >= lag) {  // a slow modem answers the oldest command it still owes
    --heldAnswers_;
    modemResult(QStringLiteral("OK"));
  }
  if (cmd.startsWith("ATD")) {
    QByteArray number = cmd.mid(3);
    if (number.startsWith('T') || number.startsWith('P')) number.remove(0, 1);
    ctx_.dial(QString::fromLatin1(number.trimmed()));
    // The dial result arrives after dialDelayMs. Only Connect goes online and resets the link and
    // session, and Silent sends nothing.
    QTimer::singleShot(ctx_.wallMs(ctx_.faults.dialDelayMs), this, [this] {
      switch (ctx_.faults.dial) {
        case DialResult::Connect:
          modemResult(QStringLiteral("CONNECT %1").arg(ctx_.faults.connectSpeed));
          online_ = true;
          stray_.clear();
          link_->reset();
          session_->reset();
          return;
        case DialResult::Busy: modemResult(QStringLiteral("BUSY")); return;
        case DialResult::NoCarrier: modemResult(QStringLiteral("NO CARRIER")); return;
        case DialResult::NoDialtone: modemResult(QStringLiteral("NO DIALTONE")); return;
        case DialResult::Ok: modemResult(QStringLiteral("OK")); return;
        case DialResult::Silent: return;
      }
    });
    return;
  }
  // ATZ, ATH0, ATH1, AT S7=45 S0=0 V1 X4, ...
  if (lag > 0)
    ++heldAnswers_;
  else
    modemResult(QStringLiteral("OK"));
}

void Connection::modemResult(const QString& text) {
  // Each modem result is framed by CR LF on both sides.
  const QByteArray line = "\r\n" + text.toLatin1() + "\r\n";
  ctx_.log(id_, Dir::Out, line, QStringLiteral("modem: ") + text);
  out_->send(line);
}

void Connection::hangUp(const QString& why) {
  ctx_.log(id_, Dir::In, {}, QStringLiteral("modem hangs up: ") + why);
  // Hanging up logs the user out and resets the link and session, so the next call starts a fresh
  // exchange.
  online_ = false;
  heldAnswers_ = 0;
  stray_.clear();
  ctx_.exchange.logout();
  link_->reset();
  session_->reset();
}

}  // namespace pbxsim
