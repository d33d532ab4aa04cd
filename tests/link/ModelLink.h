#pragma once
// What the models of the link share (CommandModel.h, LoadModel.h): a seeded generator, the
// exchange's end of the line on virtual time (platform/Clock.h), and the program's window whose
// port and socket write to it. The real command layer, data link, reply framing and parser run
// in that window; only the exchange is modelled.

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace linkmodel {

// A TRELLIUM_MODEL_* setting of the model tests: the number in `name`, or `fallback`.
int envInt(const char* name, int fallback);
// The seed of run `run` of profile `profile` on connection type `type` at model seed `seed`.
std::uint64_t runSeed(int seed, int profile, int run, int type);
// The name of connection type `type` in a model test's name.
std::string typeName(int type);

// The program's frames as the exchange's end of a framed line takes them apart, byte by byte:
// each data frame (its address and packet, undoubled) and the kind of each control frame.
class FrameDecoder {
 public:
  enum class Got { Nothing, Data, Control };
  Got feed(quint8 b);
  // The data frame completed, address first (after Got::Data).
  const QByteArray& frame() const { return frame_; }
  // The control frame's kind: Ack0, Ack1, NAK or ENQ (after Got::Control).
  quint8 control() const { return control_; }

 private:
  enum class St { Idle, Esc, Data, DataEsc, Sum, Control } st_ = St::Idle;
  QByteArray frame_;
  quint8 control_ = 0;
};

// The settings of a model test, read from the environment: TRELLIUM_MODEL_SCALE (2), the model
// seeds TRELLIUM_MODEL_SEED ("1", or a range "1-20": each profile's runs at every seed of it,
// counted together), the profiles whose name contains TRELLIUM_MODEL_PROFILE (all),
// TRELLIUM_MODEL_SHOW (1: the seeds of the runs with a violation; 2: more) and
// TRELLIUM_MODEL_TRACE (n: trace run n of each profile kept, at the first seed).
struct Settings {
  int scale = 2;
  int firstSeed = 1;
  int lastSeed = 1;
  QByteArray only;
  int show = 0;
  int trace = 0;
  // TRELLIUM_MODEL_PROFILE may name several parts, "late 3|lost": a profile that contains one.
  bool keeps(const char* profile) const {
    if (only.isEmpty()) return true;
    const QList<QByteArray> parts = only.split('|');
    return std::any_of(parts.begin(), parts.end(), [profile](const QByteArray& part) { return QByteArray(profile).contains(part); });
  }
};
Settings settings();

class Random {
 public:
  explicit Random(std::uint64_t seed) : g_(seed) {}
  double real() { return static_cast<double>(g_() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return p > 0 && real() < p; }
  // 0 to n, both included.
  int upTo(int n) { return n <= 0 ? 0 : static_cast<int>(g_() % static_cast<std::uint64_t>(n + 1)); }

 private:
  std::mt19937_64 g_;
};

// The exchange's end of the line on connection type `type` (Serial, Lan, or 0 for the relay
// server): what it sends reaches the program at the program time it is due, in the order given
// among bytes due at one time; what the program writes is taken apart into packets (on a framed
// line each data frame is acknowledged at once) and handed to onPacket().
class Peer : public platform::clock::EventSource {
 public:
  Peer(int type, bool trace) : type_(type), trace_(trace) {}
  qint64 nextEventMs() const override { return events_.empty() ? -1 : events_.begin()->first.first; }
  void runDue(qint64 nowMs) override;
  // Bytes the program wrote.
  void fromPc(const QByteArray& bytes);

 protected:
  virtual void onPacket(const QByteArray& packet) = 0;
  // The bytes of one read of the program's port or socket, as they reach it.
  virtual void toPc(const QByteArray& bytes);
  // `bytes` reach the program at `when`, in one read; the key names them until they have come.
  using Key = std::pair<qint64, quint64>;
  Key at(qint64 when, const QByteArray& bytes) { return schedule(when, {bytes, nullptr}); }
  // The exchange does `action` at `when` (after what is due before it).
  Key after(qint64 when, std::function<void()> action) { return schedule(when, {QByteArray(), std::move(action)}); }
  // The bytes of `key` where they have not come yet (they then never come by it); empty where
  // they have.
  QByteArray takeBack(const Key& key) {
    auto node = events_.extract(key);
    return node ? node.mapped().bytes : QByteArray();
  }
  // Whether nothing is due after `key` up to `when`, both included.
  bool nothingBetween(const Key& key, qint64 when) const {
    const auto next = events_.upper_bound(key);
    return next == events_.end() || next->first.first > when;
  }
  // The key of the bytes reaching the program now (in toPc()).
  const Key& arriving() const { return arriving_; }
  // A reply packet as the line carries it: in a frame, bare (LAN), or in the relay server's head.
  QByteArray wire(const QByteArray& packet) const;
  bool framed() const { return type_ == pbxlink::Serial; }
  qint64 now() const { return platform::clock::nowMs(); }

  const int type_;
  const bool trace_;

 private:
  struct Event {
    QByteArray bytes;
    std::function<void()> action;
  };
  Key schedule(qint64 when, Event event) {
    const Key key{when, ++order_};
    events_.emplace(key, std::move(event));
    return key;
  }

  std::map<Key, Event> events_;  // by time, then in the order given
  Key arriving_;
  quint64 order_ = 0;
  FrameDecoder frames_;
  int rxFrames_ = 0;
};

// The program's transfer window on an exchange's line: fresh link layers, its port and socket
// writing to `toExchange`, program time virtual with `events` (the exchange's); the "send.log"
// lines go to stderr with their program time where `trace` is set. All of it is put back when it
// goes.
class ModelWindow {
 public:
  ModelWindow(int type, platform::clock::EventSource& events, std::function<void(const QByteArray&)> toExchange,
              bool trace);
  ModelWindow(int type, Peer& peer, bool trace)
      : ModelWindow(type, peer, [&peer](const QByteArray& b) { peer.fromPc(b); }, trace) {}
  ~ModelWindow();
  ModelWindow(const ModelWindow&) = delete;
  ModelWindow& operator=(const ModelWindow&) = delete;
  pbxlink::CommandLayer& layer() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  int type_;
};

}  // namespace linkmodel
