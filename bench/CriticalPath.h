#pragma once
// The least time a transfer could have taken on its line, from the simulator's trace of it.
//
// The line is full duplex: the two directions carry bytes at the same time, so adding up the
// bytes of both ways over-counts whenever one side sends while the other does. What bounds the
// transfer is its critical path: the chain of frames each of which the other side had to have
// whole before it could send the next one, plus the pauses the program must make on the way.
// The trace is replayed with every frame as early as the line and that chain allow:
//
// - A frame of the exchange is put on the line once the frame it was answering has arrived
//   whole (the last one the exchange had taken before it sent), and behind the frames it put
//   before.
// - A frame of the PC follows the frame it answers, and its own earlier frames: an
//   acknowledgement follows the exchange's frame it acknowledges (in the order they came), an
//   answer (OK, sequence) the reply it answers, and a command (or the next piece of one) the
//   exchange's last reply.
// - Pauses: a table request waits 100 ms after what came before it; the step after a table
//   reply waits for the step timer's first tick, 10 ms after the first piece of the table
//   came (the request returned then and started the timer), and the step after a mini-bar
//   record 10 ms after the record.
// - The read-back poll step, where the caller names one (the verified send): the command after
//   a table reply waits that step after the tick that took the reply's last piece. The program
//   chose this wait, the line does not need it; the bound made with it counts it as a term of
//   its own, so a ratio can be taken against the line's bound alone and against both.
// - Each byte takes 10 bits of line time at the line's speed (none on an unthrottled line).
//
// The bound is the time at which the last reply of the exchange has arrived. The PC's
// turnarounds, the exchange's and the event loop's are counted as nothing, so a run can only
// come out at or above the bound.
#include "Trace.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace bench {

constexpr double kRequestPauseMs = 100;  // before every table request
constexpr double kFirstPollMs = 10;      // the step timer's first tick after a request

struct PathBound {
  double seconds = 0;      // the bound
  qint64 pathBytes = 0;    // bytes on the critical path, whose line time is in the bound
  double lineSeconds = 0;  // their line time
  qint64 lineBytes = 0;    // every byte that crossed, both ways
  int requestPauses = 0;   // 100 ms pauses on the path
  int firstPolls = 0;      // 10 ms first ticks on the path
  double readBackStepMs = 0;  // the read-back poll step the bound was made with (0: none)
  int readBackSteps = 0;      // read-back poll steps on the path

  bool throttled = true;

  // "line 12.34 s (12345 of 23456 bytes) + 35 x 100 ms + 15 x 10 ms"; on a line that is not
  // throttled, "pauses only: 35 x 100 ms + 35 x 10 ms". A bound made with the read-back poll
  // step ends in "+ read-back poll step (the program's chosen wait): 34 x 10 ms".
  std::string howMade() const {
    char pauses[160];
    int at = std::snprintf(pauses, sizeof pauses, "%d x %.0f ms + %d x %.0f ms", requestPauses, kRequestPauseMs,
                           firstPolls, kFirstPollMs);
    if (readBackStepMs > 0)
      std::snprintf(pauses + at, sizeof pauses - at, " + read-back poll step (the program's chosen wait): %d x %.0f ms",
                    readBackSteps, readBackStepMs);
    if (!throttled) return std::string("pauses only: ") + pauses;
    char line[96];
    std::snprintf(line, sizeof line, "line %.2f s (%lld of %lld bytes) + ", lineSeconds,
                  static_cast<long long>(pathBytes), static_cast<long long>(lineBytes));
    return line + std::string(pauses);
  }
};

namespace path {

constexpr quint8 kDle = 0x10, kStx = 0x02, kEtx = 0x03, kAck0 = 0x30, kAck1 = 0x31, kNak = 0x15, kEnq = 0x05;
constexpr quint8 kGetConfig = 0x02;
constexpr quint8 kRepOk = 0x80, kRepTableFirst = 0x82, kRepOther = 0x84, kRepMiniBar = 0x88, kRepSeq = 0x89,
                 kRepTableNext = 0x8E, kEnquiry = 0x0D;

enum class Kind { Control, Data, Other };

struct Frame {
  Kind kind = Kind::Other;
  quint8 control = 0;  // Ack0, Ack1, NAK, ENQ
  QByteArray packet;   // a data frame's packet (address removed, DLE undoubled) or a bare packet
  int code() const { return packet.size() >= 4 ? quint8(packet[3]) : -1; }
};

// A data-link frame, a control frame or a bare LAN packet, as the trace holds it.
inline Frame read(const QByteArray& bytes) {
  Frame f;
  if (bytes.size() == 3 && quint8(bytes[0]) == kDle && quint8(bytes[1]) != kStx) {
    f.kind = Kind::Control;
    f.control = quint8(bytes[1]);
    return f;
  }
  if (bytes.size() >= 2 && quint8(bytes[0]) == kDle && quint8(bytes[1]) == kStx) {
    QByteArray plain;
    for (qsizetype i = 2; i < bytes.size(); ++i) {
      if (quint8(bytes[i]) == kDle && i + 1 < bytes.size()) {
        if (quint8(bytes[i + 1]) == kEtx) break;
        ++i;  // a doubled DLE
      }
      plain.append(bytes[i]);
    }
    f.kind = Kind::Data;
    f.packet = plain.mid(1);  // after the address
    return f;
  }
  if (!bytes.isEmpty() && (quint8(bytes[0]) == 0x12 || quint8(bytes[0]) == 0x21)) {
    f.kind = Kind::Data;
    f.packet = bytes;
  }
  return f;
}

// One entry of the trace on the replayed line.
struct Node {
  double arrive = 0;  // seconds: when its last byte has crossed
  int parent = -1;    // the node whose arrival it waited for (-1: the start)
  double pauseMs = 0; // the pause after the parent's arrival
  int pauses = 0, polls = 0, steps = 0;
  qint64 bytes = 0;
  int code = -1;      // a data frame's packet code
};

// The latest of the candidates (parent node, pause after it); of equals, the first offered.
struct Latest {
  double at = 0;
  int parent = -1;
  double pauseMs = 0;
  int pauses = 0, polls = 0, steps = 0;
  void offer(const std::vector<Node>& nodes, int node, double pauseMs = 0, int pauses = 0, int polls = 0,
             int steps = 0) {
    if (node < 0 && pauseMs == 0) return;
    const double t = (node >= 0 ? nodes[node].arrive : 0.0) + pauseMs / 1000.0;
    if (t > at) *this = {t, node, pauseMs, pauses, polls, steps};
  }
};

}  // namespace path

// The critical path of the exchange in `entries` on a line of `bps` bits per second each way
// (0: not throttled), with the read-back poll step of `readBackStepMs` after each table reply
// (0: none).
inline PathBound criticalPath(const QList<pbxsim::TraceEntry>& entries, int bps, double readBackStepMs = 0) {
  using namespace path;
  const double perByte = bps > 0 ? 10.0 / double(bps) : 0.0;
  std::vector<Node> nodes;
  int lastIn = -1, lastOut = -1;  // the last node each way
  int lastReply = -1;             // the exchange's last data frame
  int tableFirst = -1;            // the first piece of the table being received
  std::deque<int> toAck;          // the exchange's frames the PC has still to acknowledge
  std::deque<int> toAnswer;       // its replies the PC has still to answer
  Latest end;                     // the last reply's arrival, or a later pause of the PC
  PathBound bound;

  for (const pbxsim::TraceEntry& e : entries) {
    if (e.bytes.isEmpty()) continue;
    bound.lineBytes += e.bytes.size();
    const Frame f = read(e.bytes);
    const int self = static_cast<int>(nodes.size());
    Latest start;
    if (e.dir == pbxsim::Dir::Out) {
      start.offer(nodes, lastIn);
      start.offer(nodes, lastOut);
    } else {
      Latest ready;  // when the PC could send it
      auto take = [](std::deque<int>& q) {
        if (q.empty()) return -1;
        const int n = q.front();
        q.pop_front();
        return n;
      };
      if (f.kind == Kind::Control && f.control != kEnq) {
        ready.offer(nodes, take(toAck));
      } else if (f.kind == Kind::Data && (f.code() == kRepOk || f.code() == kRepSeq)) {
        ready.offer(nodes, take(toAnswer));
      } else if (f.kind == Kind::Data) {
        const bool request = f.code() == kGetConfig;
        const double pause = request ? kRequestPauseMs : 0;
        const int pauses = request ? 1 : 0;
        ready.offer(nodes, lastReply, pause, pauses);
        if (lastReply >= 0) {
          const int replyCode = nodes[lastReply].code;
          const bool tableReply = replyCode == kRepTableFirst || replyCode == kRepTableNext;
          // The tick that took the last piece came once it had arrived and not before the
          // first tick; the step follows that tick.
          const int steps = tableReply && readBackStepMs > 0 ? 1 : 0;
          const double step = steps ? readBackStepMs : 0;
          if (steps) ready.offer(nodes, lastReply, step + pause, pauses, 0, steps);
          if (tableReply && tableFirst >= 0)
            ready.offer(nodes, tableFirst, kFirstPollMs + step + pause, pauses, 1, steps);
          else if (replyCode == kRepMiniBar)
            ready.offer(nodes, lastReply, kFirstPollMs + pause, pauses, 1);
        }
      }
      end.offer(nodes, ready.parent, ready.pauseMs, ready.pauses, ready.polls, ready.steps);
      start = ready;
      start.offer(nodes, lastIn);
    }
    Node n;
    n.parent = start.parent;
    n.pauseMs = start.pauseMs;
    n.pauses = start.pauses;
    n.polls = start.polls;
    n.steps = start.steps;
    n.bytes = e.bytes.size();
    n.code = f.code();
    n.arrive = start.at + perByte * double(n.bytes);
    nodes.push_back(n);
    if (e.dir == pbxsim::Dir::Out) {
      lastOut = self;
      if (f.kind == Kind::Data || (f.kind == Kind::Control && f.control == kEnq)) toAck.push_back(self);
      if (f.kind == Kind::Data) {
        lastReply = self;
        const int code = f.code();
        if (code == kRepTableFirst) tableFirst = self;
        if (code == kRepTableFirst || code == kRepTableNext || code == kRepOther || code == kRepMiniBar ||
            code == kEnquiry)
          toAnswer.push_back(self);
        end.offer(nodes, self);
      }
    } else {
      lastIn = self;
    }
  }

  bound.seconds = end.at;
  // Back along the path from its end.
  bound.requestPauses = end.pauses;
  bound.firstPolls = end.polls;
  bound.readBackSteps = end.steps;
  for (int at = end.parent; at >= 0; at = nodes[at].parent) {
    bound.pathBytes += nodes[at].bytes;
    bound.requestPauses += nodes[at].pauses;
    bound.firstPolls += nodes[at].polls;
    bound.readBackSteps += nodes[at].steps;
  }
  bound.readBackStepMs = readBackStepMs;
  bound.lineSeconds = perByte * double(bound.pathBytes);
  bound.throttled = bps > 0;
  return bound;
}

}  // namespace bench
