#include "CommandModel.h"

#include "ModelLink.h"

#include "link/AnswerLedger.h"
#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferWindows.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/Globals.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace commandmodel {
namespace {

using namespace pbxlink;
namespace clk = platform::clock;

// The exchange's data link: an enquiry a second while a frame it sent is not acknowledged, the
// frame sent again after each, given up after six.
constexpr int kPeerEnquiryMs = 1000;
constexpr int kPeerEnquiries = 6;

using linkmodel::Random;

bool hasSequence(quint8 code) { return code == CmdSendConfig || code == CmdSendBillingTable || code == CmdSendMiniBar; }

// The exchange. Its data link acknowledges every good frame at once, by the parity of the frames
// it took, and answers the program's enquiry with the acknowledgement of the last frame it took.
// What it sends reaches the program through its timeline, which on a framed line also runs the
// transfer window's 10 ms poll while a frame of the program waits for its acknowledgement (it does
// nothing else then).
class Exchange {
 public:
  Exchange(int type, const Profile& profile, std::uint64_t seed, RunResult& result, bool trace)
      : type_(type), profile_(profile), random_(seed), result_(result), trace_(trace) {
    timeline_.setPolling(framed());
  }

  // Program time's events while the run goes (platform/Clock.h).
  clk::EventSource& events() { return timeline_; }

  // The command the program runs from now on (an index of the run's commands; -1: none).
  void setCurrent(int index) {
    current_ = index;
    if (index < 0) return;
    lastOwner_ = index;
    result_.commands[index].busy = lastOut_ > now();
  }

  // The run is over: a frame of the program that never came is lost for good.
  void finish() {
    if (framed() && frameNo_ >= 0 && !frameTaken_) lostForGood(frameOwner_, frame_, frameSentMs_);
  }

  // Bytes the program wrote.
  void fromPc(const QByteArray& bytes) {
    if (framed()) {
      for (char c : bytes) framedByte(quint8(c));
      return;
    }
    QByteArray packet = bytes;
    if (isServerType(type_)) {
      if (bytes.size() != 129 || quint8(bytes[0]) != 0x21) return;
      packet = bytes.mid(5, quint8(bytes[4]));
    }
    // Every packet goes once: lost on its way, it is gone.
    const int owner = current_ >= 0 ? current_ : lastOwner_;
    countSent(packet, owner);
    if (random_.chance(profile_.sentLostP)) {
      note("never gets", packet.left(8), now());
      lostSend(owner);
      lostForGood(owner, packet, now());
      return;
    }
    onPacket(packet, {owner, now(), false});
  }

 private:
  // A packet the exchange takes: whose it is, when the program first sent it, and whether the
  // exchange took it before (a frame the program's data link sent again).
  struct Packet {
    int owner = -1;
    qint64 sentMs = 0;
    bool again = false;
    bool versionRequest = false;
    bool enquiry = false;
  };

  bool framed() const { return type_ == Serial; }
  CommandRecord* record(int index) { return index >= 0 ? &result_.commands[index] : nullptr; }
  qint64 now() const { return clk::nowMs(); }
  void at(qint64 when, const QByteArray& bytes) {
    timeline_.at(when, [this, bytes] { toPc(bytes); });
  }

  void note(const char* what, const QByteArray& packet, qint64 when) {
    if (trace_)
      std::fprintf(stderr, "%9lld  [exchange] %s %s (at %lld)\n", static_cast<long long>(now()), what,
                   packet.toHex(' ').constData(), static_cast<long long>(when));
  }

  void toPc(const QByteArray& bytes) {
    if (trace_)
      std::fprintf(stderr, "%9lld  [to pc] %s   before: %s\n", static_cast<long long>(now()), bytes.toHex(' ').constData(),
                   answerLedger().describe().c_str());
    if (type_ == Serial)
      receiveSerialBytes(bytes);
    else
      socketReceiver().arrival(type_, bytes);
    if (trace_) std::fprintf(stderr, "%9lld  [ledger] %s\n", static_cast<long long>(now()), answerLedger().describe().c_str());
  }

  QByteArray wire(const QByteArray& packet) const {
    if (framed()) return testlink::exchangeFrame(packet);
    if (type_ == Lan) return packet;
    return testlink::bytes({0, 0, 0, 0, 0x11, 0, 0, static_cast<int>(packet.size())}) + packet;
  }

  // A packet the count takes an OK or an error for: a command's piece or a version request (not
  // an enquiry, nor the program's answer to a frame of the exchange).
  static bool counted(const QByteArray& p) {
    if (p.size() < 4 || quint8(p[0]) != 0x12) return false;
    const quint8 code = quint8(p[3]);
    return code != CmdEnquiry && code != 0x80 && code != 0x89;
  }
  // What the program sent, counted for the command it belongs to.
  void countSent(const QByteArray& p, int owner) {
    CommandRecord* c = record(owner);
    if (!c || !counted(p)) return;
    const quint8 code = quint8(p[3]);
    if (code == CmdGetVersion) ++c->versionsSent;
    if (code != CmdGetVersion || c->kind == CommandRecord::Version) ++c->sent;
    // A command's own version requests are tries of "Get version"; any other is a recount.
    if (code == CmdGetVersion)
      event(c->kind == CommandRecord::Version ? RunResult::CountEvent::VersionSent : RunResult::CountEvent::RecountSent, now(), now());
  }
  void lostSend(int owner) {
    if (CommandRecord* c = record(owner)) ++c->lostSends;
  }
  static bool isVersionRequest(const QByteArray& p) {
    return p.size() >= 4 && quint8(p[0]) == 0x12 && quint8(p[3]) == CmdGetVersion;
  }
  void lostForGood(int owner, const QByteArray& packet, qint64 sentMs) {
    if (counted(packet))
      event(isVersionRequest(packet) ? RunResult::CountEvent::VersionLost : RunResult::CountEvent::Lost, now(), sentMs);
    if (CommandRecord* c = record(owner)) {
      --c->lostSends;  // not sent again after all
      ++c->lostPackets;
    }
  }
  // What the count of answers owed goes by, at `atMs`, of a packet first sent at `sentMs` (the
  // packet being answered where not given).
  void event(RunResult::CountEvent::Kind kind, qint64 atMs, qint64 sentMs = -1) {
    result_.countEvents.push_back({kind, atMs, sentMs >= 0 ? sentMs : packet_.sentMs});
  }
  // An answer that may stand for another packet's, leaving at `when`.
  void extraAnswer(qint64 when) { result_.extraAnswers.push_back(when); }

  // One answer to the packet `packet_`: it leaves after its lateness, behind the answer before it
  // (one packet at a time: its service time after it); lost, it leaves nothing (a framed line:
  // the exchange's enquiries while it sends the frame again, and the answers behind it wait until
  // it gives the frame up); overtaken, it leaves 20-35 s late and those behind it do not wait;
  // repeated, it comes again at once, with the next answer, or late without holding those behind.
  void answer(const QByteArray& packet, qint64 lateMs = -1) {
    const Profile& p = profile_;
    const qint64 t = now();
    qint64 late = p.lateMs + random_.upTo(p.jitterMs);
    if (random_.chance(p.longP)) late = random_.upTo(p.longMs);
    if (lateMs >= 0) late = lateMs;
    const qint64 service = p.serviceMs > 0 || p.serviceJitterMs > 0 ? p.serviceMs + random_.upTo(p.serviceJitterMs) : 0;
    const auto after = [&](qint64 before) { return std::max(t + late, service > 0 ? std::max(t, before) + service : before); };
    qint64 due = after(lastOut_);
    const qint64 dueInTime = after(lastInTime_);  // without the stalls of lost frames
    const bool version = quint8(packet[3]) == 0x8B;
    CommandRecord* c = record(packet_.owner);
    if (random_.chance(p.lostP) || (version && random_.chance(p.versionLostP))) {
      note("loses", packet, due);
      ++result_.lost;
      if (c) ++c->lostAnswers;
      if (!packet_.enquiry) event(packet_.versionRequest ? RunResult::CountEvent::VersionLost : RunResult::CountEvent::Lost, due);
      if (framed()) {
        for (int k = 1; k <= kPeerEnquiries; ++k) at(due + k * kPeerEnquiryMs, testlink::bytes({0x10, 0x05, 0x10}));
        lastOut_ = due + (kPeerEnquiries + 1) * kPeerEnquiryMs;
      } else {
        lastOut_ = due;
      }
      lastInTime_ = dueInTime;
      return;
    }
    qint64 lateness = dueInTime - packet_.sentMs;
    const bool overtaken = random_.chance(p.overtakenP);
    if (overtaken) {
      due = t + late + p.overtakenMs + random_.upTo(15000);
      lateness = due - packet_.sentMs;
      note("overtaken", packet, due);
      ++result_.overtaken;
      extraAnswer(due);
    } else {
      lastOut_ = due;
      lastInTime_ = dueInTime;
    }
    if (c) c->lateMs = std::max(c->lateMs, lateness);
    // An extra answer is late by what made it one: it is no answer late in its turn.
    if (lateness >= kLastPieceWaitMs && !overtaken && !packet_.again) result_.lateAnswers.push_back(due);
    if (!packet_.again && !packet_.enquiry) {
      using E = RunResult::CountEvent;
      const bool error = quint8(packet[3]) == 0x8F;
      event(packet_.versionRequest ? (error ? E::VersionRefused : E::Version) : (error ? E::Error : E::Ok), due);
    }
    if (!again_.isEmpty()) {
      at(due, wire(again_));
      again_.clear();
      extraAnswer(due);
    }
    at(due, wire(packet));
    note("answers", packet, due);
    if (packet_.again) {
      ++result_.takenTwice;
      extraAnswer(due);
    }
    if (random_.chance(p.repeatP) || (version && random_.chance(p.versionRepeatP))) {
      note("repeats", packet, due);
      ++result_.repeats;
      if (p.repeatLateMs > 0) {
        const qint64 again = due + random_.upTo(p.repeatLateMs);
        at(again, wire(packet));
        extraAnswer(again);
      } else if (random_.chance(0.5)) {
        at(due, wire(packet));
        extraAnswer(due);
      } else {
        again_ = packet;
      }
    }
  }

  void onPacket(const QByteArray& p, Packet packet) {
    if (p.size() < 4 || quint8(p[0]) != 0x12) return;
    const quint8 code = quint8(p[3]);
    if (code == 0x80 || code == 0x89) return;  // the program's answers
    note(packet.again ? "gets again" : "gets", p.left(8), now());
    packet_ = packet;
    packet_.versionRequest = code == CmdGetVersion;
    packet_.enquiry = code == CmdEnquiry;
    CommandRecord* cmd = record(packet.owner);
    if (code == CmdEnquiry) {
      answer(testlink::reply(0x89, QByteArray(1, char(assembling_ ? nextSeq_ & 0xFF : 0))));
      return;
    }
    if (code == CmdGetVersion) {
      // A command of its own: the one under way is broken off.
      assembling_ = false;
      completed_ = false;
      if (cmd) {
        ++cmd->versionRequests;
        if (cmd->kind == CommandRecord::Version) ++cmd->ownPackets;
      }
      const bool refused = random_.chance(profile_.versionRefusedP);
      if (cmd && cmd->kind == CommandRecord::Version) cmd->tries += refused ? 'R' : 'C';
      if (refused) {
        const Profile& p = profile_;
        answer(testlink::reply(0x8F), p.versionErrorLateMs < 0 ? -1 : p.versionErrorLateMs + random_.upTo(p.versionErrorJitterMs));
        return;
      }
      if (cmd && cmd->kind == CommandRecord::Version) cmd->taken = true;
      answer(testlink::reply(0x8B, testlink::bytes({0x6E, 0})));
      return;
    }
    if (cmd) ++cmd->ownPackets;
    if (code == CmdContinuation) {
      if (p.size() < 5) return;
      const int seq = quint8(p[4]);
      if (assembling_ && seq == (nextSeq_ & 0xFF)) {
        ++nextSeq_;
        received_ += static_cast<int>(p.size()) - 5;
        owners_.push_back(packet.owner);
      } else if ((assembling_ || completed_) && seq == ((nextSeq_ - 1) & 0xFF)) {
        // The piece taken last, again: a full piece is answered again, the last one carried out
        // again.
        if (assembling_) {
          answer(testlink::reply(0x80));
        } else {
          owners_.back() = packet.owner;
          complete();
        }
        return;
      } else {
        return;  // not taken: no answer
      }
    } else {
      // Any other command breaks the one under way off and begins.
      assembling_ = true;
      completed_ = false;
      const bool seq = hasSequence(code) && p.size() >= 5;
      nextSeq_ = (seq ? quint8(p[4]) : 0) + 1;
      received_ = static_cast<int>(p.size()) - (seq ? 5 : 4);
      total_ = seq && p.size() >= 9 ? quint8(p[7]) + 256 * quint8(p[8]) + 4 : received_;
      owners_.assign(1, packet.owner);
    }
    if (p.size() == kMaxPacket && received_ < total_) {
      answer(testlink::reply(0x80));  // a full piece: more follow
      return;
    }
    complete();
  }

  // The command assembled is complete: the exchange refuses it or carries it out, by the try of
  // the command its last piece belongs to. One made of pieces of two commands counts as carried
  // out for neither.
  void complete() {
    assembling_ = false;
    completed_ = true;
    CommandRecord* cmd = record(owners_.back());
    const bool mixed = std::any_of(owners_.begin(), owners_.end(), [&](int o) { return o != owners_.front(); });
    const size_t k = cmd ? cmd->tries.size() : 0;
    const bool refused = cmd && k < 32 && ((cmd->refuse >> k) & 1u) != 0;
    if (cmd) cmd->tries += refused ? 'R' : mixed ? 'M' : 'C';
    if (refused) {
      answer(testlink::reply(0x8F));
      return;
    }
    if (mixed) {
      ++result_.mixes;
      if (trace_) std::fprintf(stderr, "%9lld  [exchange] carries out a command of the pieces of commands %d and %d\n",
                               static_cast<long long>(now()), owners_.front(), owners_.back());
      for (int o : owners_)
        if (CommandRecord* c = record(o)) c->mixed = true;
    } else if (cmd) {
      cmd->taken = true;
    }
    answer(testlink::reply(0x80));
  }

  // The program's frames and control frames (a framed line). A data frame lost on its way leaves
  // nothing; every other is acknowledged at once and its packet handled. The program's enquiry
  // is answered with the acknowledgement of the last frame taken.
  void framedByte(quint8 b) {
    switch (frames_.feed(b)) {
      case linkmodel::FrameDecoder::Got::Data:
        dataFrame(frames_.frame().mid(1));
        return;
      case linkmodel::FrameDecoder::Got::Control:
        if (frames_.control() == ENQ) acknowledge();
        return;
      case linkmodel::FrameDecoder::Got::Nothing:
        return;
    }
  }

  void acknowledge() { at(now(), testlink::bytes({0x10, rxFrames_ % 2 != 0 ? 0x30 : 0x31, 0x10})); }

  // One data frame of the program as it was written: a new one, or the one before sent again
  // (its number in the program's data link tells them apart, for the counts alone).
  void dataFrame(const QByteArray& packet) {
    const qint32 number = dataLink().TxFrameCount;
    if (number != frameNo_) {
      if (frameNo_ >= 0 && !frameTaken_) lostForGood(frameOwner_, frame_, frameSentMs_);
      frameNo_ = number;
      frame_ = packet;
      frameOwner_ = current_ >= 0 ? current_ : lastOwner_;
      frameSentMs_ = now();
      frameTaken_ = false;
      countSent(packet, frameOwner_);
    }
    if (random_.chance(profile_.sentLostP)) {
      note("never gets", packet.left(8), now());
      lostSend(frameOwner_);
      return;
    }
    const bool again = frameTaken_;
    frameTaken_ = true;
    ++rxFrames_;
    acknowledge();
    onPacket(packet, {frameOwner_, frameSentMs_, again});
  }

  int type_;
  Profile profile_;
  Random random_;
  RunResult& result_;
  bool trace_;
  testlink::Timeline timeline_;
  qint64 lastOut_ = 0;     // when the answer before the next one leaves (or is given up)
  qint64 lastInTime_ = 0;  // the same without the stalls of lost frames
  QByteArray again_;       // an answer to come again with the next one
  int current_ = -1;
  int lastOwner_ = -1;     // the latest command that ran
  Packet packet_;          // the packet being answered
  // The command under way, and the command each of its pieces came from.
  bool assembling_ = false;
  bool completed_ = false;  // the command assembled last was completed, and nothing else came since
  int nextSeq_ = 0;
  int received_ = 0;
  int total_ = 0;
  std::vector<int> owners_;
  // Frame decoder and data link.
  linkmodel::FrameDecoder frames_;
  int rxFrames_ = 0;
  // The program's latest data frame: its number in the program's data link, its command, when it
  // was first sent and whether the exchange took it.
  qint32 frameNo_ = -1;
  QByteArray frame_;
  int frameOwner_ = -1;
  qint64 frameSentMs_ = 0;
  bool frameTaken_ = false;
};

}  // namespace

std::string describe(const CommandRecord& c) {
  const char* kind = c.kind == CommandRecord::Version ? "version" : c.kind == CommandRecord::Mode ? "set mode" : "send";
  return std::string(kind) + ", " + std::to_string(c.pieces) + " pieces, " + std::to_string(c.sent) + " sent, tries completed \"" +
         c.tries + "\"";
}

RunResult run(int type, const Profile& profile, std::uint64_t seed, int commands, bool trace) {
  RunResult result;
  result.commands.reserve(static_cast<size_t>(commands));
  Random choose(seed);
  Exchange exchange(type, profile, seed * 0x9E3779B97F4A7C15ULL + 1, result, trace);
  const linkmodel::ModelWindow window(type, exchange.events(), [&exchange](const QByteArray& b) { exchange.fromPc(b); },
                                     trace);
  CommandLayer& layer = window.layer();

  for (int i = 0; i < commands; ++i) {
    CommandRecord c;
    const int kind = choose.upTo(99);
    c.kind = kind < 10 ? CommandRecord::Version : kind < 25 ? CommandRecord::Mode : CommandRecord::Pieces;
    if (c.kind == CommandRecord::Pieces) c.pieces = 1 + choose.upTo(5);
    if (c.kind != CommandRecord::Version && choose.chance(profile.refusedP)) {
      const int refusals = 1 + choose.upTo(2);
      c.refuse = refusals == 3 ? ~0u : (1u << refusals) - 1;  // its first tries, or every try
    }
    if (c.kind != CommandRecord::Version && choose.chance(profile.refusedAnyP))
      c.refuse = 1u + static_cast<unsigned>(choose.upTo(14));  // some of its first four tries
    // A payload of 4 head bytes and the sector's bytes, 59 of them to a piece with its sequence.
    const int payload = 59 * (c.pieces - 1) + 5 + choose.upTo(54);
    result.commands.push_back(c);
    exchange.setCurrent(i);
    CommandRecord& r = result.commands.back();
    r.startMs = clk::nowMs();
    switch (r.kind) {
      case CommandRecord::Version:
        r.reported = layer.GetVersion(15, 15);
        break;
      case CommandRecord::Mode:
        r.reported = layer.SendSetMode(ModeBilling, 15, 15);
        break;
      case CommandRecord::Pieces:
        r.reported = layer.SendBillingTable(QByteArray(payload - 4, char(i)), payload - 4, 1, static_cast<quint8>(i), 15, 15);
        break;
    }
    r.endMs = clk::nowMs();
    if (trace)
      std::fprintf(stderr, "%9lld  == command %d (%s): %s, %s%s\n", static_cast<long long>(r.endMs), i, describe(r).c_str(),
                   r.reported ? "done" : "failed", r.taken ? "carried out" : "not carried out",
                   r.mixed ? ", a piece of it in a mixed command" : "");
    exchange.setCurrent(-1);
    // The transfer's own step between two commands.
    clk::pumpFor(choose.upTo(30));
  }
  exchange.finish();
  std::stable_sort(result.countEvents.begin(), result.countEvents.end(),
                   [](const RunResult::CountEvent& a, const RunResult::CountEvent& b) { return a.atMs < b.atMs; });
  return result;
}

}  // namespace commandmodel
