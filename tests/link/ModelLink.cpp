/*
 * Sets up what the link model tests run on: settings read from the environment, a seed per run, an
 * exchange-side Peer that schedules bytes and actions on virtual time, and a ModelWindow that puts
 * the program's transfer window on a line to that Peer. The window's port and socket pass every
 * write to a callback, normally Peer::fromPc. That method unpacks the bytes by connection type and
 * passes each packet to onPacket, and the Peer answers by scheduling bytes with at() or actions
 * with after(). The virtual clock calls runDue, which delivers the due bytes through toPc into the
 * program's serial receiver or socket receiver. ModelWindow's constructor clears process-wide link
 * state and installs virtual time, and its destructor clears it again.
 */
#include "ModelLink.h"

#include "FakePeer.h"

#include "link/DataLink.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferWindows.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/Globals.h"

#include <QString>
#include <algorithm>
#include <cstdio>

namespace linkmodel {

using namespace pbxlink;
namespace clk = platform::clock;

namespace {

// The program's "send.log": nothing kept, or every line to stderr with its time.
class ModelLog : public LogSink {
 public:
  explicit ModelLog(bool trace) : trace_(trace) {}
  void writeLine(const QString& line) override {
    // The time printed is the clock's nowMs, which is the model's program time while a window has
    // virtual time installed; with trace off every line is thrown away.
    if (trace_) std::fprintf(stderr, "%9lld  %s\n", static_cast<long long>(clk::nowMs()), qPrintable(line));
  }

 private:
  bool trace_;
};

// The program's port and socket: every write goes to the exchange, nothing is kept.
class Port : public platform::SerialLink {
 public:
  bool open(const QString&, qint32) override { return true; }
  void close() override {}
  bool isOpen() const override { return true; }
  // Reports the whole buffer as written, so the program never sees a short write; if onWrite is
  // unset the call throws std::bad_function_call.
  qint64 write(const QByteArray& bytes) override {
    onWrite(bytes);
    return bytes.size();
  }
  // Nothing is ever read from the port: the exchange's bytes reach the program through Peer::toPc
  // calling receiveSerialBytes directly.
  qint64 bytesAvailable() const override { return 0; }
  QByteArray readAll() override { return {}; }
  void setDataTerminalReady(bool) override {}
  void setRequestToSend(bool) override {}
  std::function<void(const QByteArray&)> onWrite;
};

class Socket : public platform::TcpLink {
 public:
  void connectTo(const QString&, quint16, quint16) override {}
  void close() override {}
  // Reported as connected from the start, since connectTo does nothing.
  State state() const override { return State::Connected; }
  qint64 send(const QByteArray& bytes) override {
    onWrite(bytes);
    return bytes.size();
  }
  std::function<void(const QByteArray&)> onWrite;
};

}  // namespace

// Falls back when the variable is unset, empty or not a whole number; for example "3x" fails toInt
// and gives `fallback`.
int envInt(const char* name, int fallback) {
  const QByteArray v = qgetenv(name);
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : fallback;
}

// XORs the values into separate bit ranges: run in the low bits, profile from bit 24, seed from
// bit 32 and the type's low byte from bit 40. For example, seed 1, profile 2, run 3 and type 0
// give 0x102000003. The ranges overlap once run reaches 2^24 or seed exceeds 255.
std::uint64_t runSeed(int seed, int profile, int run, int type) {
  return (static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(profile) << 24) ^
         static_cast<std::uint64_t>(run) ^ (static_cast<std::uint64_t>(type & 0xFF) << 40);
}

// Every type that is neither Serial nor Lan is named Server, including 0.
std::string typeName(int type) { return type == Serial ? "Serial" : type == Lan ? "Lan" : "Server"; }

// Runs the due events in key order (time, then the order they were scheduled). Each event is
// extracted before it runs, so an action or toPc can schedule new events, even ones due now, and
// this loop runs those too. arriving_ lets a subclass find the key of the bytes being delivered.
void Peer::runDue(qint64 nowMs) {
  while (!events_.empty() && events_.begin()->first.first <= nowMs) {
    auto node = events_.extract(events_.begin());
    if (node.mapped().action) {
      node.mapped().action();
    } else {
      arriving_ = node.key();
      toPc(node.mapped().bytes);
    }
  }
}

void Peer::toPc(const QByteArray& bytes) {
  if (type_ == Serial)
    receiveSerialBytes(bytes);
  else
    socketReceiver().arrival(type_, bytes);
}

void Peer::fromPc(const QByteArray& bytes) {
  if (type_ == Lan) {
    onPacket(bytes);
  } else if (isServerType(type_)) {
    // A server write counts only as a 129-byte block that begins with 0x21. Its packet is byte 4's
    // count of bytes, taken from offset 5; for example, a count of 12 yields bytes 5 to 16. Any
    // other write is dropped silently.
    if (bytes.size() == 129 && quint8(bytes[0]) == 0x21) onPacket(bytes.mid(5, quint8(bytes[4])));
  } else {
    // Every data frame is acknowledged at once, and its packet handled; the program's
    // acknowledgements and enquiries need nothing: every frame of ours came.
    for (char c : bytes) {
      if (frames_.feed(quint8(c)) != FrameDecoder::Got::Data) continue;
      ++rxFrames_;
      // Acknowledgements alternate with the count of frames taken: frames 1, 3, ... get 0x30 and
      // frames 2, 4, ... get 0x31. The acknowledgement is scheduled before onPacket runs, so among
      // events due at one time it reaches the program ahead of any reply.
      at(now(), testlink::bytes({0x10, rxFrames_ % 2 != 0 ? 0x30 : 0x31, 0x10}));
      // mid(1) drops the address byte that the decoder keeps at the start of the frame.
      onPacket(frames_.frame().mid(1));
    }
  }
}

QByteArray Peer::wire(const QByteArray& packet) const {
  if (framed()) return testlink::exchangeFrame(packet);
  if (type_ == Lan) return packet;
  // For example, a 4-byte packet goes out as 00 00 00 00 11 00 00 04 followed by the packet.
  return testlink::bytes({0, 0, 0, 0, 0x11, 0, 0, static_cast<int>(packet.size())}) + packet;
}

// DLE STX starts a data frame, and a doubled DLE inside it stores one DLE. DLE ETX is followed by
// one checksum byte, which is skipped without being checked. DLE followed by ACK0, ACK1, NAK or
// ENQ reports Got::Control on the byte after the kind. Any other escape falls back to Idle and
// loses the frame.
FrameDecoder::Got FrameDecoder::feed(quint8 b) {
  switch (st_) {
    case St::Idle:
      if (b == DLE) st_ = St::Esc;
      return Got::Nothing;
    case St::Esc:
      if (b == STX) {
        frame_.clear();
        st_ = St::Data;
      } else {
        control_ = b;
        st_ = (b == ACK0 || b == ACK1 || b == NAK || b == ENQ) ? St::Control : St::Idle;
      }
      return Got::Nothing;
    case St::Data:
      if (b == DLE)
        st_ = St::DataEsc;
      else
        frame_.append(char(b));
      return Got::Nothing;
    case St::DataEsc:
      if (b == DLE) {
        frame_.append(char(b));
        st_ = St::Data;
      } else {
        st_ = b == ETX ? St::Sum : St::Idle;
      }
      return Got::Nothing;
    case St::Sum:
      st_ = St::Idle;
      // A frame needs an address and at least one packet byte; shorter frames are discarded.
      return frame_.size() >= 2 ? Got::Data : Got::Nothing;
    case St::Control:
      st_ = St::Idle;
      return Got::Control;
  }
  return Got::Nothing;
}

Settings settings() {
  Settings s;
  // A scale below 1 is raised to 1.
  s.scale = std::max(1, envInt("TRELLIUM_MODEL_SCALE", 2));
  const QList<QByteArray> seeds = qgetenv("TRELLIUM_MODEL_SEED").split('-');
  bool ok = false;
  if (const int first = seeds.value(0).toInt(&ok); ok) s.firstSeed = s.lastSeed = first;
  // "5" sets both ends to 5 and "3-9" runs 3 to 9. A last seed below the first is raised to it, so
  // "9-3" runs only 9. With more than one dash only the first seed is used.
  if (const int last = seeds.value(1).toInt(&ok); ok && seeds.size() == 2) s.lastSeed = std::max(s.firstSeed, last);
  s.only = qgetenv("TRELLIUM_MODEL_PROFILE");
  // If the variable is set but is not a number, it counts as 1; if it is unset or empty, it counts
  // as 0.
  s.show = envInt("TRELLIUM_MODEL_SHOW", qEnvironmentVariableIsEmpty("TRELLIUM_MODEL_SHOW") ? 0 : 1);
  s.trace = envInt("TRELLIUM_MODEL_TRACE", 0);
  return s;
}

struct ModelWindow::Parts {
  Port serial;
  Socket socket;
  ModelLog log;
  explicit Parts(bool trace) : log(trace) {}
};

// The global link state is cleared before the window is registered, so the registration lands in
// fresh state; ResetLink runs last, on the fresh layers.
ModelWindow::ModelWindow(int type, clk::EventSource& events, std::function<void(const QByteArray&)> toExchange, bool trace)
    : parts_(std::make_unique<Parts>(trace)), type_(type) {
  resetLinkLayers();
  windows::clear();
  clk::clearAbort();
  PasswordDialogOpen = false;
  TraceOn = false;
  CurrentForm = windows::kConnect;
  TransferPort port;
  port.formName = windows::kConnect;
  port.serial = &parts_->serial;
  port.socket = &parts_->socket;
  port.ConnectionType = type;
  port.sendLog = &parts_->log;
  windows::registerWindow(port);
  parts_->serial.onWrite = std::move(toExchange);
  // This copies serial.onWrite rather than toExchange, because toExchange was moved from on the
  // line above.
  parts_->socket.onWrite = parts_->serial.onWrite;
  clk::useVirtualTime(&events);
  dataLink().ResetLink(1, 0);
}

// Undoes the constructor: it detaches the event source, then clears the windows, the link layers
// and the current form for the next window.
ModelWindow::~ModelWindow() {
  clk::useVirtualTime(nullptr);
  windows::clear();
  resetLinkLayers();
  CurrentForm.clear();
}

// Returns the command layer for the connection type given at construction.
CommandLayer& ModelWindow::layer() const { return commandLayerFor(type_); }

}  // namespace linkmodel
