#include "LoadModel.h"

#include "FakePeer.h"
#include "ModelLink.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "records/TableList.h"
#include "transfer/GetAllPlan.h"
#include "transfer/GetAllSteps.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace loadmodel {

const char* shapeName(Shape shape) {
  switch (shape) {
    case Shape::Lost: return "lost on its way";
    case Shape::AfterNext: return "after the next answer began";
    case Shape::BeforeFirst: return "before its answer's first piece";
    case Shape::Split: return "LAN: split over two reads";
    case Shape::UnjudgedRead: return "LAN: last piece, whole replies, a cut reply";
    case Shape::Run: return "in a run of another answer's pieces";
    case Shape::UnderWay: return "while another table's answer was under way";
    case Shape::JudgedNoMore: return "judged no more after a fetch found its bytes";
    case Shape::EqualsHeld: return "equal to a piece the other table held";
    case Shape::Violation: return "VIOLATION";
  }
  return "";
}

namespace {

using namespace pbxlink;
namespace clk = platform::clock;

// The pieces an exchange sends a table in: the first with 55 of its bytes, each further one with
// 59, the last with the rest.
constexpr int kFirstBytes = 55;
constexpr int kFurtherBytes = 59;
// The exchange's time between the program's OK and its next piece.
constexpr int kThinkMs = 1;
// LAN: a reply is written with the one before it where it leaves within this time of it.
constexpr int kMergeMs = 50;
// A Load still running after this much program time has hung.
constexpr qint64 kHangMs = 4 * 3600 * 1000;

int piecesOf(int size) { return size <= kFirstBytes ? 1 : 1 + (size - kFirstBytes + kFurtherBytes - 1) / kFurtherBytes; }
int placeStart(int place) { return place == 0 ? 0 : kFirstBytes + kFurtherBytes * (place - 1); }

// A reply the exchange made, and how it came.
struct Sent {
  int table = -1;      // the table of a piece; -1: another reply
  int place = -1;      // a piece's place in its table (its number is the place's low byte)
  int answer = -1;     // the answer it belongs to
  QByteArray bytes;    // the table bytes a piece carries
  int wireSize = 0;    // its bytes on the line
  bool lost = false;
  int received = 0;    // its bytes that came so far
  int reads = 0;       // the reads they came in
  int order = -1;      // its place among the replies that came whole (by their last byte)
  int read = -1;       // the read its last byte came in
  // LAN: how many of its bytes came in the read its first bytes came in, the replies that had come
  // whole before them, and the reply whose bytes came right before them in that read (-1: they
  // began the read).
  int firstBytes = 0;
  int firstOrder = -1;
  int behind = -1;
  bool first() const { return table >= 0 && place == 0; }
  bool piece() const { return table >= 0; }
};

// One read of the program: the replies that came whole in it, in order, and whether it ended
// inside a reply.
struct Read {
  int size = 0;
  QList<int> whole;
  bool endsInside = false;
  bool beginsInside = false;
};

class Exchange : public linkmodel::Peer {
 public:
  Exchange(int type, const Profile& profile, std::uint64_t seed, const QMap<int, QByteArray>& tables, LoadResult& result,
           bool trace)
      : Peer(type, trace), profile_(profile), random_(seed), tables_(tables), result_(result) {}

  const std::vector<Sent>& sent() const { return sent_; }
  const std::vector<Read>& reads() const { return reads_; }
  int order() const { return order_; }

 private:
  struct Answer {
    int id = 0;
    int table = 0;
    QList<QByteArray> pieces;
    int next = 0;  // the piece an OK brings next
    bool ended = false;
    // The place of the piece that is held up on its way, held up with the piece of its place of
    // the answer before coming in its turn, lost on its way, sent twice, or replaced by an error
    // reply that breaks the answer off; -1: none.
    int held = -1, swap = -1, lost = -1, twice = -1, error = -1;
    // When the piece held up on its way reaches the program: the pieces of the answer sent after
    // it (on an OK of another piece, before its own) come behind it, as a line keeps the order of
    // what one answer sends.
    qint64 heldDue = 0;
    std::shared_ptr<Answer> before;  // the answer under way when it began
  };
  struct Segment {
    int sent;
    int bytes;
  };

  void onPacket(const QByteArray& p) override {
    if (p.size() < 4 || quint8(p[0]) != 0x12) return;
    const quint8 code = quint8(p[3]);
    if (code == 0x80) {
      okFromPc();
      return;
    }
    if (code == 0x89) return;  // the program's sequence answer
    note("got", p);
    if (code == CmdGetConfig) {
      if (p.size() >= 6) request(quint8(p[4]) + 256 * quint8(p[5]));
      return;
    }
    // Any other command breaks the answer under way off.
    breakOff();
    awaitingOk_ = false;
    switch (code) {
      case CmdIdle:
        ++result_.probes;
        reply(testlink::reply(0x80));
        return;
      case CmdGetVersion:
        ++result_.versionRequests;
        reply(testlink::reply(0x8B, testlink::bytes({0x6E, 0})));
        return;
      case CmdEnquiry:
        reply(testlink::reply(0x89, QByteArray(1, '\0')));
        return;
      default:
        reply(testlink::reply(0x80));
        return;
    }
  }

  // A place of an answer of `count` pieces for a fault: its last piece half of the time.
  int placeFor(int count) { return random_.chance(0.5) ? count - 1 : random_.upTo(count - 1); }

  // A request for table `code`: its answer begins late (not before the answer to the request
  // before it) and breaks off the one under way; or, an exchange slow with first pieces only, it
  // is the answer under way at once (the one before it broken off), and its first piece goes out
  // late, even where a later request has taken its place by then: the OK of that piece brings
  // the next further piece of the answer under way.
  void request(int code) {
    ++result_.asked[code];
    auto a = std::make_shared<Answer>();
    a->id = ++answers_;
    a->table = code;
    const QByteArray table = tables_.value(code);
    const int size = static_cast<int>(table.size());
    a->pieces << testlink::reply(0x82, testlink::bytes({0, code & 0xFF, code >> 8, size & 0xFF, size >> 8}) + table.left(kFirstBytes));
    for (int place = 1; place < piecesOf(size); ++place)
      a->pieces << testlink::reply(0x8E, QByteArray(1, char(place & 0xFF)) + table.mid(placeStart(place), kFurtherBytes));
    const int count = static_cast<int>(a->pieces.size());
    if (random_.chance(profile_.heldP)) a->held = placeFor(count);
    if (random_.chance(profile_.swapP)) a->swap = placeFor(count);
    if (random_.chance(profile_.lostP)) a->lost = placeFor(count);
    if (random_.chance(profile_.twiceP)) a->twice = placeFor(count);
    if (random_.chance(profile_.errorP)) a->error = random_.upTo(count - 1);
    // Answers begin in the order of their requests.
    const qint64 begin = std::max(now() + profile_.lateMs + random_.upTo(profile_.jitterMs), lastBegin_);
    lastBegin_ = begin;
    if (profile_.slowFirst) {
      makeCurrent(a);
      after(begin, [this, a] { send(*a, 0); });
    } else {
      after(begin, [this, a] {
        makeCurrent(a);
        send(*a, 0);
      });
    }
  }

  // The answer under way is broken off.
  void breakOff() {
    if (current_) current_->ended = true;
  }

  // `a` is the answer under way from now on; the one before it is broken off, and pieces of it
  // (one to four, of any place) may still come, each at any time up to `staleMs` from now.
  void makeCurrent(const std::shared_ptr<Answer>& a) {
    breakOff();
    if (current_ && current_->pieces.size() > 1 && random_.chance(profile_.staleP)) {
      const int last = static_cast<int>(current_->pieces.size()) - 1;
      for (int k = random_.upTo(3); k >= 0; --k) {
        const int place = random_.chance(0.5) ? std::max(1, last - random_.upTo(2)) : 1 + random_.upTo(last - 1);
        send(*current_, place, now() + random_.upTo(profile_.staleMs));
      }
    }
    if (current_) current_->before.reset();
    a->before = current_;
    current_ = a;
    a->next = 1;
    awaitingOk_ = false;
  }

  // The program's OK of a piece (any piece, while one awaits its OK): the next piece of the
  // answer under way.
  void okFromPc() {
    if (!awaitingOk_) return;
    awaitingOk_ = false;
    if (!current_ || current_->ended || current_->next >= current_->pieces.size()) return;
    send(*current_, current_->next++);
  }

  // Piece `i` of `a`, in its turn on the line (the exchange then awaits its OK), or at `atMs` (a
  // piece of an answer broken off).
  void send(Answer& a, int i, qint64 atMs = -1) {
    const bool inTurn = atMs < 0;
    if (inTurn && i == a.error) {
      a.ended = true;
      reply(testlink::reply(0x8F));
      return;
    }
    Sent s;
    s.table = a.table;
    s.place = i;
    s.answer = a.id;
    const QByteArray packet = a.pieces[i];
    s.bytes = packet.mid(i == 0 ? 9 : 5);
    qint64 due = atMs;
    bool outOfTurn = !inTurn;  // a piece of an answer broken off, or held up on its way
    if (inTurn) {
      awaitingOk_ = true;
      due = std::max(now() + kThinkMs + lineMs(packet.size()), lastOut_);
      if (i == a.swap && a.before && i < a.before->pieces.size()) {
        // The piece of this place of the answer before comes in its turn; this one is held up.
        send(*a.before, i, due);
        due += random_.upTo(profile_.heldMs);
        outOfTurn = true;
        note("holds", packet);
      } else if (i == a.held) {
        due += random_.upTo(profile_.heldMs);
        a.heldDue = due;
        outOfTurn = true;
        note("holds", packet);
      } else if (i != a.lost) {
        due = std::max(due, a.heldDue);
        lastOut_ = due;
      }
    }
    if (inTurn && i == a.lost) {
      s.lost = true;
      sent_.push_back(s);
      note("loses", packet);
      return;
    }
    sent_.push_back(s);
    deliver(static_cast<int>(sent_.size()) - 1, packet, due, outOfTurn);
    if (inTurn && i == a.twice) {
      sent_.push_back(s);
      deliver(static_cast<int>(sent_.size()) - 1, packet, due);
    }
  }

  // A reply other than a piece, in its turn on the line.
  void reply(const QByteArray& packet) {
    sent_.push_back(Sent());
    const qint64 due = std::max(now() + kThinkMs + lineMs(packet.size()), lastOut_);
    lastOut_ = due;
    deliver(static_cast<int>(sent_.size()) - 1, packet, due);
  }

  // The time a packet takes on the line: a serial line of 9,600 bit/s carries its frame; a
  // socket, no time worth counting.
  qint64 lineMs(qsizetype size) const { return framed() ? (size + 7) * 10 / 9.6 : 0; }

  // `packet` (reply `index`) reaches the program at `due`; on LAN in one read with the reply
  // before it, or in two reads cut at a random byte, as the faults draw (a piece that comes out of
  // its turn, `outOfTurn`, at least as often as `cutOutOfTurnP`). A piece out of its turn may wait
  // for the next reply other than a piece (behindReplyP).
  void deliver(int index, const QByteArray& packet, qint64 due, bool outOfTurn = false) {
    QByteArray bytes = wire(packet);
    sent_[index].wireSize = static_cast<int>(bytes.size());
    if (trace_) {
      const Sent& s = sent_[index];
      std::fprintf(stderr, "%9lld  [exchange] sends %s (at %lld)%s\n", static_cast<long long>(now()), packet.left(12).toHex(' ').constData(),
                   static_cast<long long>(due),
                   s.piece() ? qPrintable(QStringLiteral(": table %1 piece %2 of answer %3").arg(s.table).arg(s.place).arg(s.answer)) : "");
    }
    QList<Segment> segments{{index, static_cast<int>(bytes.size())}};
    int cut = 0;  // where the read is cut in two; 0: it comes whole
    if (type_ == Lan && !sent_[index].piece()) {
      // A reply other than a piece takes along, right behind it, each piece out of its turn that
      // waits for one and is due after it; the read ends inside the first such piece's head or
      // right behind its number.
      for (const Key& k : behindReply_) {
        if (k.first < due) continue;
        const QByteArray held = takeBack(k);
        if (held.isEmpty()) continue;
        if (cut == 0) cut = static_cast<int>(bytes.size()) + 1 + random_.upTo(4);
        bytes += held;
        segments += segments_[k];
        segments_.erase(k);
      }
      behindReply_.clear();
    }
    if (type_ == Lan) {
      if (lastLan_ && due - lastLan_->first <= kMergeMs && nothingBetween(*lastLan_, due) && random_.chance(profile_.mergeP)) {
        const QByteArray before = takeBack(*lastLan_);
        if (!before.isEmpty()) {
          bytes = before + bytes;
          segments = segments_[*lastLan_] + segments;
          if (cut > 0) cut += static_cast<int>(before.size());
        }
        segments_.erase(*lastLan_);
      }
      lastLan_.reset();
      if (cut == 0 && bytes.size() > 1 &&
          random_.chance(outOfTurn ? std::max(profile_.splitP, profile_.cutOutOfTurnP) : profile_.splitP))
        cut = cutAt(segments, static_cast<int>(bytes.size()));
      if (cut > 0) {
        QList<Segment> front, back;
        int at = 0;
        for (const Segment& s : segments) {
          if (at + s.bytes <= cut) front << s;
          else if (at >= cut) back << s;
          else {
            front << Segment{s.sent, cut - at};
            back << Segment{s.sent, at + s.bytes - cut};
          }
          at += s.bytes;
        }
        segments_[this->at(due, bytes.left(cut))] = front;
        segments_[this->at(due, bytes.mid(cut))] = back;
        return;
      }
    }
    const Key key = at(due, bytes);
    segments_[key] = segments;
    if (type_ == Lan) lastLan_ = key;
    if (type_ == Lan && outOfTurn && sent_[index].piece() && random_.chance(profile_.behindReplyP))
      behindReply_.push_back(key);
  }

  // Where a read of `size` bytes made of `segments` is cut: at any byte, or, half of the time,
  // inside the head of one of its replies or right behind its number (1 to 5 bytes into it),
  // where the framing meets a reply it cannot see whole.
  int cutAt(const QList<Segment>& segments, int size) {
    int cut = 1 + random_.upTo(size - 2);
    if (random_.chance(0.5)) {
      const int k = random_.upTo(static_cast<int>(segments.size()) - 1);
      int start = 0;
      for (int j = 0; j < k; ++j) start += segments[j].bytes;
      cut = std::clamp(start + 1 + random_.upTo(4), 1, size - 1);
    }
    return cut;
  }

  void toPc(const QByteArray& bytes) override {
    Read r;
    r.size = static_cast<int>(bytes.size());
    const auto found = segments_.find(arriving());
    if (found != segments_.end()) {
      const QList<Segment> segments = found->second;
      segments_.erase(found);
      for (int k = 0; k < segments.size(); ++k) {
        Sent& s = sent_[segments[k].sent];
        if (k == 0 && s.received > 0) r.beginsInside = true;
        if (s.received == 0) {
          s.firstBytes = segments[k].bytes;
          s.firstOrder = order_;
          s.behind = k > 0 ? segments[k - 1].sent : -1;
        }
        s.received += segments[k].bytes;
        ++s.reads;
        if (s.received >= s.wireSize) {
          s.order = ++order_;
          s.read = static_cast<int>(reads_.size());
          r.whole << segments[k].sent;
        } else {
          r.endsInside = true;
        }
      }
      reads_.push_back(r);
    }
    if (trace_) std::fprintf(stderr, "%9lld  [to pc] %s\n", static_cast<long long>(now()), bytes.toHex(' ').constData());
    Peer::toPc(bytes);
  }

  void note(const char* what, const QByteArray& packet, qint64 when = -1) const {
    if (trace_)
      std::fprintf(stderr, "%9lld  [exchange] %s %s%s\n", static_cast<long long>(now()), what, packet.left(12).toHex(' ').constData(),
                   when >= 0 ? qPrintable(QStringLiteral(" (at %1)").arg(when)) : "");
  }

  Profile profile_;
  linkmodel::Random random_;
  const QMap<int, QByteArray>& tables_;
  LoadResult& result_;
  std::shared_ptr<Answer> current_;
  bool awaitingOk_ = false;  // a piece of it went out in turn: the program's next OK brings the next
  int answers_ = 0;
  qint64 lastBegin_ = 0;  // when the answer to the latest request begins
  qint64 lastOut_ = 0;  // when the reply before the next one in turn leaves
  std::vector<Sent> sent_;
  std::vector<Read> reads_;
  std::map<Key, QList<Segment>> segments_;
  std::optional<Key> lastLan_;  // LAN: the read the next reply may join
  std::vector<Key> behindReply_;  // LAN: each piece out of its turn that waits for the next reply other than a piece
  int order_ = 0;
};

// The get-all's course, run as the window runs it, on the model's window: the same requests,
// decisions, probes and fetches; it keeps what it took, when, and when each answer began.
class Load : public transfer::GetAllSteps {
 public:
  Load(CommandLayer& layer, const Exchange& exchange, const QMap<int, QByteArray>& tables, LoadResult& result)
      : layer_(layer), exchange_(exchange), tables_(tables), result_(result) {}

  struct Take {
    int table;
    QByteArray bytes;
    int order;   // the replies that had come whole by then
    int begun;   // the answers begun by then (begun)
    bool confirmed;  // a fetch brought the table back with the bytes it held
  };
  struct Begun {
    int table;
    int order;  // the replies that had come whole when the request was answered
  };
  QList<Take> takes;
  QList<Begun> begun;  // requests whose answer began, in order
  // The probes after the last table (the check before the finish), by the replies that had come
  // whole when each was answered.
  QList<int> lastChecks;

 protected:
  void progress(int) override {}
  bool request(int code) override {
    const bool accepted = layer_.GetConfig(static_cast<qint16>(code), 15, 15);
    if (accepted) begun.append({code, exchange_.order()});
    return accepted;
  }
  void awaiting(int) override {}
  void idle() override {}
  void requestFailed() override { stop(); }
  void taken(int code, const QByteArray& data) override {
    // A table fetched again that came back with the bytes it held is judged no more.
    takes.append({code, data, exchange_.order(), static_cast<int>(begun.size()), fetched_ == code && data == fetchedBytes_});
    if (fetched_ == code && data != tables_.value(code)) result_.fetchedOther.append(code);
    fetched_ = 0;
  }
  bool probe() override {
    const bool answered = layer_.SendIdle(15, 15);
    if (!answered) stop();
    if (answered && !takes.isEmpty() && takes.last().table == transfer::lastTable(version()) && takes.last().begun == begun.size())
      lastChecks.append(exchange_.order());
    return answered;
  }
  bool rewrite(int code, const Parsed&) override {
    fetchedBytes_.clear();
    for (auto t = takes.crbegin(); t != takes.crend(); ++t)
      if (t->table == code) {
        fetchedBytes_ = t->bytes;
        break;
      }
    if (fetchedBytes_ == tables_.value(code)) ++result_.needless[code];
    fetched_ = code;
    return true;
  }
  void triesOut() override { stop(); }
  void finished() override {
    result_.finished = true;
    stop();
  }

 private:
  CommandLayer& layer_;
  const Exchange& exchange_;
  const QMap<int, QByteArray>& tables_;
  LoadResult& result_;
  int fetched_ = 0;           // the table fetched again, until it is taken
  QByteArray fetchedBytes_;  // the bytes it held
};

// Whether a piece that came split over two LAN reads went unseen in a cut the README names: cut
// after its number (its first part, the head and the number, is judged alone), or cut inside its
// head behind a piece that runs to the end of the read (a further piece that none of the lengths
// the framing takes fits: shorter than a full piece, so the two are no longer than one reply), with
// which it is taken. A read that ends inside its head behind whole replies (of fixed length, a
// first piece, a full piece), or that is its head alone, leaves it unseen too, but may hide it: the
// table is asked for or fetched again, so such a cut keeps nothing.
bool splitUnseen(const Sent& s, const std::vector<Sent>& sent) {
  constexpr int kHeadAndNumber = 5;
  if (s.firstBytes >= kHeadAndNumber) return true;
  if (s.behind < 0) return false;
  const Sent& before = sent[s.behind];
  return before.piece() && !before.first() && before.wireSize < 5 + kFurtherBytes;
}

// The shape that kept another answer's bytes at `place` of table `code`, taken as `take` (the
// take the Load finished with), or a violation with the reason in `why`.
Shape shapeOf(int code, int place, const Load::Take& take, const Load& load, const Exchange& exchange,
              const QMap<int, QByteArray>& tables, QString* why) {
  const std::vector<Sent>& sent = exchange.sent();
  const int last = piecesOf(static_cast<int>(tables.value(code).size())) - 1;
  const int number = place & 0xFF;
  const QByteArray stored = take.bytes.mid(placeStart(place), place == 0 ? kFirstBytes : kFurtherBytes);
  // The other answer's piece that stood there: the last of its number and bytes before the take,
  // or the first part of one cut over two LAN reads, judged alone when it came.
  auto judgedAt = [](const Sent& s) { return s.reads > 1 ? s.firstOrder : s.order; };
  int foreign = -1;
  for (int i = 0; i < static_cast<int>(sent.size()); ++i) {
    const Sent& s = sent[i];
    if (s.piece() && !s.first() && s.order >= 0 && judgedAt(s) <= take.order && (s.place & 0xFF) == number &&
        (s.bytes == stored || (s.reads > 1 && s.bytes.startsWith(stored))) &&
        (foreign < 0 || judgedAt(s) > judgedAt(sent[foreign])))
      foreign = i;
  }
  const int from = foreign >= 0 ? judgedAt(sent[foreign]) : 0;
  // The answer to the next request began with the first of its pieces that had come by then.
  int until = 1 << 30;
  int next = 0;
  if (take.begun < load.begun.size()) {
    const Load::Begun& b = load.begun[take.begun];
    next = b.table;
    for (const Sent& s : sent)
      if (s.first() && s.table == b.table && s.order > take.order && s.order <= b.order) until = std::min(until, s.order);
    if (until == 1 << 30) until = b.order + 1;
  }
  // After the last table, the answer to the probe that checks it.
  for (int order : load.lastChecks)
    if (order >= take.order) until = std::min(until, order + 1);
  // The table's own pieces of that place that came after the other answer's.
  // The first piece of the table that began the answer taken, the last before the other
  // answer's piece.
  int began = 0;
  for (const Sent& s : sent)
    if (s.first() && s.table == code && s.order >= 0 && s.order < from) began = std::max(began, s.order);
  QList<int> own;
  bool lost = false, later = false, earlier = false;
  for (int i = 0; i < static_cast<int>(sent.size()); ++i) {
    const Sent& s = sent[i];
    if (s.table != code || s.place != place) continue;
    if (s.lost) lost = true;
    if (s.order > from && s.order < until) own << i;
    // Still on its way when the Load ended: it would have come later still.
    if (s.order >= until || (s.order < 0 && !s.lost)) later = true;
    if (s.order >= 0 && s.order < began) earlier = true;
  }
  for (const Load::Take& t : load.takes)
    if (t.table == code && t.confirmed && t.order <= take.order) return Shape::JudgedNoMore;
  if (own.isEmpty()) {
    if (later) return Shape::AfterNext;
    if (lost) return Shape::Lost;
    if (earlier) return Shape::BeforeFirst;
    *why = QStringLiteral("table %1 place %2: its own piece never came").arg(code).arg(place);
    return Shape::Violation;
  }
  // Each own piece that came must have gone unseen by a shape the README names.
  Shape shape = Shape::Violation;
  for (int i : own) {
    const Sent& s = sent[i];
    Shape seen = Shape::Violation;
    // The table pieces that came right before and after it: of one run, where it follows the one
    // before it by number (another answer's, or the table's own again), or the one after it
    // follows it.
    const Sent* before = nullptr;
    const Sent* behind = nullptr;
    for (const Sent& o : sent) {
      if (!o.piece() || o.order < 0) continue;
      if (o.order < s.order && (!before || o.order > before->order)) before = &o;
      if (o.order > s.order && (!behind || o.order < behind->order)) behind = &o;
    }
    const bool runBefore = before && ((before->place + 1) & 0xFF) == number;
    const bool runBehind = behind && !behind->first() && (behind->place & 0xFF) == ((number + 1) & 0xFF);
    bool otherUnderWay = false;
    for (const Sent& o : sent)
      if (o.first() && o.table != next && o.order > take.order && o.order < s.order) otherUnderWay = true;
    // A piece equal to one the table taken last before it holds (another table) is the same data
    // again.
    const Load::Take* lastTake = nullptr;
    for (const Load::Take& t : load.takes)
      if (t.order < s.order) lastTake = &t;
    const bool held = lastTake && lastTake->table != code && lastTake->bytes.mid(placeStart(place), s.bytes.size()) == s.bytes;
    const Read& r = exchange.reads()[s.read];
    if (s.reads > 1 && splitUnseen(s, sent))
      seen = Shape::Split;
    else if (held)
      seen = Shape::EqualsHeld;
    else if (place == last && r.size <= 64 && !r.beginsInside && r.endsInside && r.whole.size() > 1 && r.whole.first() == i)
      seen = Shape::UnjudgedRead;
    else if (place == last ? runBefore && runBehind : runBefore || runBehind)
      seen = Shape::Run;
    else if (place != last && otherUnderWay)
      seen = Shape::UnderWay;
    if (seen == Shape::Violation) {
      *why = QStringLiteral("table %1 place %2 (of %3): its own piece came (reply %4) and was not judged").arg(code).arg(place).arg(last).arg(s.order);
      return Shape::Violation;
    }
    shape = seen;
  }
  return shape;
}

}  // namespace

LoadResult run(int type, int version, const Profile& profile, std::uint64_t seed, bool trace) {
  LoadResult result;
  linkmodel::Random fill(seed ^ 0x5DEECE66DULL);
  QMap<int, QByteArray> tables;
  for (int code : transfer::fetchedTables(version)) {
    QByteArray table(records::TableLength(code, version), '\0');
    for (char& c : table) c = char(fill.upTo(255));
    tables.insert(code, table);
  }
  result.tables = static_cast<int>(tables.size());
  result.lastInPieces = piecesOf(static_cast<int>(tables.last().size())) > 1;
  Exchange exchange(type, profile, seed * 0x9E3779B97F4A7C15ULL + 1, tables, result, trace);
  const linkmodel::ModelWindow window(type, exchange, trace);
  Load load(window.layer(), exchange, tables, result);
  const qint64 start = clk::nowMs();
  load.begin(version);
  while (load.running()) {
    if (clk::nowMs() - start > kHangMs) {
      result.hung = true;
      load.stop();
      break;
    }
    clk::pumpFor(transfer::kGetAllTickMs);
    load.tick();
  }
  result.ms = clk::nowMs() - start;
  if (!result.finished) return result;
  for (const auto& [code, bytes] : load.parsed()) {
    if (bytes == tables.value(code)) continue;
    const Load::Take* take = nullptr;
    for (const Load::Take& t : load.takes)
      if (t.table == code) take = &t;
    // Every place that differs, each by its own shape.
    QList<Shape>& shapes = result.other[code];
    const QByteArray& own = tables.value(code);
    for (int place = 0; place < piecesOf(static_cast<int>(own.size())); ++place) {
      const int at = placeStart(place), length = place == 0 ? kFirstBytes : kFurtherBytes;
      if (bytes.mid(at, length) == own.mid(at, length)) continue;
      QString why;
      const Shape shape = take ? shapeOf(code, place, *take, load, exchange, tables, &why) : Shape::Violation;
      if (!take) why = QStringLiteral("table %1: never taken").arg(code);
      if (trace)
        std::fprintf(stderr, "== table %d finished with other bytes at place %d: %s %s\n", code, place, shapeName(shape), qPrintable(why));
      if (shape == Shape::Violation) result.explain += why + QStringLiteral("; ");
      shapes.append(shape);
    }
    if (shapes.isEmpty()) {
      // Of another length than the exchange's table.
      shapes.append(Shape::Violation);
      result.explain += QStringLiteral("table %1: %2 bytes, the exchange's %3; ").arg(code).arg(bytes.size()).arg(own.size());
    }
  }
  return result;
}

}  // namespace loadmodel
