#include "CommandModel.h"

#include "ModelLink.h"

#include "link/AnswerLedger.h"
#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/LinkGlobals.h"

#include <algorithm>
#include <cstdio>

namespace commandmodel {
namespace {

using namespace pbxlink;
namespace clk = platform::clock;

// The exchange's data link: an enquiry a second while a frame it sent is not acknowledged, the
// frame sent again after each, given up after six.
constexpr int kPeerEnquiryMs = 1000;
constexpr int kPeerEnquiries = 6;

bool hasSequence(quint8 code) { return code == CmdSendConfig || code == CmdSendBillingTable || code == CmdSendMiniBar; }

class Exchange : public linkmodel::Peer {
 public:
  Exchange(int type, const Profile& profile, std::uint64_t seed, RunResult& result, bool trace)
      : Peer(type, trace), profile_(profile), random_(seed), result_(result) {}

  // The command the program runs from now on (an index of the run's commands; -1: none).
  void setCurrent(int index) {
    current_ = index;
    completions_ = 0;
  }

 private:
  CommandRecord* command() { return current_ >= 0 ? &result_.commands[current_] : nullptr; }

  void note(const char* what, const QByteArray& packet, qint64 when) {
    if (trace_)
      std::fprintf(stderr, "%9lld  [exchange] %s %s (at %lld)\n", static_cast<long long>(now()), what,
                   packet.toHex(' ').constData(), static_cast<long long>(when));
  }

  void toPc(const QByteArray& bytes) override {
    if (trace_)
      std::fprintf(stderr, "%9lld  [to pc] %s   before: %s\n", static_cast<long long>(now()), bytes.toHex(' ').constData(),
                   answerLedger().describe().c_str());
    Peer::toPc(bytes);
    if (trace_) std::fprintf(stderr, "%9lld  [ledger] %s\n", static_cast<long long>(now()), answerLedger().describe().c_str());
  }

  // One answer: it leaves after its lateness, behind the answer before it; lost, it leaves
  // nothing (a framed line: the exchange's enquiries while it sends the frame again, and the
  // answers behind it wait until it gives the frame up); repeated, it comes again at once or with
  // the next answer.
  void answer(const QByteArray& packet) {
    const Profile& p = profile_;
    qint64 late = p.lateMs + random_.upTo(p.jitterMs);
    if (random_.chance(p.longP)) late = random_.upTo(p.longMs);
    const qint64 due = std::max(now() + late, lastOut_);
    const bool version = quint8(packet[3]) == 0x8B;
    if (due - now() > kLastPieceWaitMs) ++result_.lateBeyondTry;
    if (random_.chance(p.lostP) || (version && random_.chance(p.versionLostP))) {
      note("loses", packet, due);
      ++result_.lost;
      if (CommandRecord* c = command()) ++c->lostAnswers;
      if (framed()) {
        for (int k = 1; k <= kPeerEnquiries; ++k) at(due + k * kPeerEnquiryMs, testlink::bytes({0x10, 0x05, 0x10}));
        lastOut_ = due + (kPeerEnquiries + 1) * kPeerEnquiryMs;
      } else {
        lastOut_ = due;
      }
      return;
    }
    if (!again_.isEmpty()) {
      at(due, wire(again_));
      again_.clear();
    }
    at(due, wire(packet));
    note("answers", packet, due);
    lastOut_ = due;
    if (random_.chance(p.repeatP)) {
      note("repeats", packet, due);
      ++result_.repeats;
      if (random_.chance(0.5))
        at(due, wire(packet));
      else
        again_ = packet;
    }
  }

  void onPacket(const QByteArray& p) override {
    if (p.size() < 4 || quint8(p[0]) != 0x12) return;
    if (quint8(p[3]) != 0x80 && quint8(p[3]) != 0x89) note("got", p.left(8), now());
    const quint8 code = quint8(p[3]);
    CommandRecord* cmd = command();
    if (code == 0x80 || code == 0x89) return;  // the program's answers
    if (code == CmdEnquiry) {
      answer(testlink::reply(0x89, QByteArray(1, char(assembling_ ? nextSeq_ & 0xFF : 0))));
      return;
    }
    if (code == CmdGetVersion) {
      assembling_ = false;  // a command of its own: the one under way is broken off
      if (cmd) ++cmd->versionRequests;
      if (random_.chance(profile_.versionRefusedP)) {
        answer(testlink::reply(0x8F));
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
      } else if (seq == ((nextSeq_ - 1) & 0xFF)) {
        // The piece taken last, again: a full piece is answered again, the last one tried again.
        if (assembling_)
          answer(testlink::reply(0x80));
        else
          complete();
        return;
      } else {
        return;  // not taken: no answer
      }
    } else {
      assembling_ = true;
      const bool seq = hasSequence(code) && p.size() >= 5;
      nextSeq_ = (seq ? quint8(p[4]) : 0) + 1;
      received_ = static_cast<int>(p.size()) - (seq ? 5 : 4);
      total_ = seq && p.size() >= 9 ? quint8(p[7]) + 256 * quint8(p[8]) + 4 : received_;
    }
    if (p.size() == kMaxPacket && received_ < total_) {
      answer(testlink::reply(0x80));  // a full piece: more follow
      return;
    }
    complete();
  }

  void complete() {
    assembling_ = false;
    CommandRecord* cmd = command();
    const bool refused = cmd && completions_ < cmd->refusals;
    ++completions_;
    if (refused) {
      answer(testlink::reply(0x8F));
      return;
    }
    if (cmd) cmd->taken = true;
    answer(testlink::reply(0x80));
  }

  Profile profile_;
  linkmodel::Random random_;
  RunResult& result_;
  qint64 lastOut_ = 0;   // when the answer before the next one leaves (or is given up)
  QByteArray again_;     // an answer to come again with the next one
  int current_ = -1;
  int completions_ = 0;  // tries of the current command carried out or refused
  // The command under way.
  bool assembling_ = false;
  int nextSeq_ = 0;
  int received_ = 0;
  int total_ = 0;
};

}  // namespace

RunResult run(int type, const Profile& profile, std::uint64_t seed, int commands, bool trace) {
  RunResult result;
  result.commands.reserve(static_cast<size_t>(commands));
  linkmodel::Random choose(seed);
  Exchange exchange(type, profile, seed * 0x9E3779B97F4A7C15ULL + 1, result, trace);
  const linkmodel::ModelWindow window(type, exchange, trace);
  CommandLayer& layer = window.layer();

  for (int i = 0; i < commands; ++i) {
    CommandRecord c;
    const int kind = choose.upTo(99);
    c.kind = kind < 10 ? CommandRecord::Version : kind < 25 ? CommandRecord::Mode : CommandRecord::Pieces;
    if (c.kind == CommandRecord::Pieces) c.pieces = 1 + choose.upTo(5);
    if (c.kind != CommandRecord::Version && choose.chance(profile.refusedP)) c.refusals = 1 + choose.upTo(2);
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
      std::fprintf(stderr, "%9lld  == command %d (%s, %d pieces, %d refusals): %s, %s\n", static_cast<long long>(r.endMs), i,
                   r.kind == CommandRecord::Version ? "version" : r.kind == CommandRecord::Mode ? "set mode" : "send",
                   r.pieces, r.refusals, r.reported ? "done" : "failed", r.taken ? "taken" : "not taken");
    exchange.setCurrent(-1);
    // The transfer's own step between two commands.
    clk::pumpFor(choose.upTo(30));
  }
  return result;
}

}  // namespace commandmodel
