#pragma once
// Doubles for the link tests: an in-memory serial port and socket that record every write, a
// recording "send.log", and a small scripted exchange that answers the PC's bytes (frames and
// acknowledgements, bare packets, or server envelopes) through the event loop, or on virtual time.

#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace testlink {

class RecordingLog : public pbxlink::LogSink {
 public:
  void writeLine(const QString& line) override { lines << line; }
  bool has(const QString& line) const { return lines.contains(line); }
  int count(const QString& line) const { return static_cast<int>(lines.count(line)); }
  QString all() const { return lines.join(QLatin1Char('\n')); }
  QStringList lines;
};

class FakeSerial : public platform::SerialLink {
 public:
  bool open(const QString&, qint32) override { opened = true; return true; }
  void close() override { opened = false; }
  bool isOpen() const override { return opened; }
  qint64 write(const QByteArray& bytes) override {
    writes << bytes;
    if (onWrite) onWrite(bytes);
    return bytes.size();
  }
  qint64 bytesAvailable() const override { return 0; }
  QByteArray readAll() override { return {}; }
  void setDataTerminalReady(bool) override {}
  void setRequestToSend(bool) override {}
  QByteArray written() const { return writes.join(); }

  bool opened = true;
  QList<QByteArray> writes;
  std::function<void(const QByteArray&)> onWrite;
};

class FakeTcp : public platform::TcpLink {
 public:
  void connectTo(const QString&, quint16, quint16) override { connectedFlag = true; }
  void close() override { connectedFlag = false; }
  State state() const override { return connectedFlag ? State::Connected : State::Closed; }
  qint64 send(const QByteArray& bytes) override {
    writes << bytes;
    if (onWrite) onWrite(bytes);
    return bytes.size();
  }
  QByteArray written() const { return writes.join(); }

  bool connectedFlag = true;
  QList<QByteArray> writes;
  std::function<void(const QByteArray&)> onWrite;
};

// A reply packet of the exchange: 21 00 00 code data.
QByteArray reply(quint8 code, const QByteArray& data = {});
// The exchange's data frame around `packet` (address 10 doubled, DLE doubled, checksum).
QByteArray exchangeFrame(const QByteArray& packet);
QByteArray bytes(std::initializer_list<int> values);

// What happens in program time while it is virtual (platform/Clock.h): actions due at program
// times, each run at its time, in the order given among those due at one time. With polling on,
// the transfer window's 10 ms poll of a framed line runs too, after the actions due with it,
// while a frame of the program awaits its acknowledgement (the poll does nothing else then).
class Timeline : public platform::clock::EventSource {
 public:
  // `action` runs at `when`; `owner` names it for forget().
  void at(qint64 when, std::function<void()> action, const void* owner = nullptr);
  // The actions of `owner` still to come never run.
  void forget(const void* owner);
  void clear();
  void setPolling(bool on) { polling_ = on; }
  qint64 nextEventMs() const override;
  void runDue(qint64 nowMs) override;

 private:
  qint64 nextTickMs() const;
  struct Action {
    const void* owner;
    std::function<void()> run;
  };
  std::map<std::pair<qint64, quint64>, Action> actions_;  // by time, then in the order given
  quint64 order_ = 0;
  bool polling_ = false;
  qint64 lastTickMs_ = 0;
};

// A scripted exchange. It answers what the PC writes; the answers reach the PC through
// `deliver` `delayMs` program milliseconds later: from the event loop, or with a `timeline`, as
// actions of it on virtual time.
class ScriptedExchange {
 public:
  enum class Wire { Framed, Bare, Server };
  using Answer = std::function<std::optional<QList<QByteArray>>(const QByteArray& packet)>;

  ScriptedExchange(Wire wire, std::function<void(const QByteArray&)> deliver, Timeline* timeline = nullptr);
  ~ScriptedExchange();
  ScriptedExchange(const ScriptedExchange&) = delete;
  ScriptedExchange& operator=(const ScriptedExchange&) = delete;

  // Every write of the PC.
  void fromPc(const QByteArray& bytes);

  // Overrides the default answers for a packet when it returns a value.
  Answer script;
  // Knobs.
  int dropAcks = 0;        // the next n acknowledgements are not sent
  bool silent = false;     // nothing at all is answered
  int delayMs = 0;
  // Answers leave in the order they were made, each `delayMs` after it was made or right after
  // the one before it, whichever is later (an exchange that answers its packets in turn).
  bool inOrder = false;
  // In order: the answers to one packet leave at least this long after those to the packet before.
  int gapMs = 0;
  // No answer is waiting to leave in order.
  bool idle() const { return queue_.isEmpty() && apart_ == 0; }
  // The reply `packet` goes out `ms` program milliseconds from now, out of its turn: the answers
  // behind it do not wait for it (an answer overtaken by later ones).
  void replyApart(const QByteArray& packet, int ms);
  // In order: the next answer is lost on its way. On a framed line the exchange's data link sends
  // its frame again after an enquiry each second, six times, and then gives it up, holding the
  // answers behind it meanwhile.
  void loseWithResends();
  QByteArray noise;        // sent before every answer (between frames)
  std::map<int, QByteArray> tables;  // code -> table bytes served by get config

  // What the exchange saw.
  QList<QByteArray> packets;  // the PC's packets, in order (frames undone)
  int establishes = 0, enquiries = 0, naks = 0, badFrames = 0;
  int expectedSeq = 0;        // next piece number of the command under way

 private:
  void framedByte(quint8 b);
  void onPacket(const QByteArray& packet);
  QList<QByteArray> defaultAnswer(const QByteArray& packet);
  // Bytes to the PC; a reply keeps its turn among the replies when `inOrder` is set.
  void send(const QByteArray& wireBytes, bool reply = false);
  void sendReply(const QByteArray& packet);
  // The bytes of a reply on this wire.
  QByteArray onWire(const QByteArray& packet) const;
  void sendAck(bool ack0);
  // `action` runs at program time `due` (at once where that has passed), unless the exchange is
  // gone by then.
  void later(qint64 due, std::function<void()> action);

  Wire wire_;
  std::function<void(const QByteArray&)> deliver_;
  Timeline* timeline_;
  // Frame decoder.
  enum class St { Idle, Esc, Data, DataEsc, Sum, Ctl } st_ = St::Idle;
  quint8 ctlKind_ = 0;
  QByteArray frame_;
  int rxFrames_ = 0;
  bool lastAck0_ = true;
  QByteArray lastFrame_;
  // Table being served.
  QByteArray serving_;
  int servedAt_ = 0;
  int pieceNo_ = 0;
  // In order: the answers waiting, with the program time each is due.
  QList<std::pair<qint64, QByteArray>> queue_;
  QObject timers_;  // ends the pending deliveries with the exchange
  bool newPacket_ = false;  // the next reply is the first answer to a packet
  qint64 lastDue_ = 0;      // when the last answer in order leaves
  int apart_ = 0;           // replies out of turn still to leave
  void deliverDue();
};

}  // namespace testlink
