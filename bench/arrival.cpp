// One LAN read of a mebibyte of replies, handed to the program as the socket brings it: the time
// from the read to the last reply judged, which the window waits for (it handles the read on its
// one thread). The kinds of read: OK replies alone; a table's answer, each piece followed by an
// OK, again and again; mini-bar records; the rest of a reply the reads cut, OK replies and a
// reply's head cut short at the end (the rest ends at the first OK); the same with a byte that
// begins no reply at the end (from no place does the read read as replies to its end, so the
// place where the rest ends is looked for from every reply in it); OK replies behind the rest of
// an OK the read before ended inside (kept for the trace, which is off: the replies behind that
// rest are followed to the end of the read). No transfer window is open, so the PC's answers and
// the trace lines go nowhere: what is timed is taking the read apart and judging each reply.
//
// The bound is one copy of the read (every byte is read at least once); the line printed for each
// case gives the median of 9 runs, the bound and their ratio. How the time grows with the read is
// judged, not a time, which a busy machine stretches: each case is also timed on a read of 64 KiB
// of the same replies (or a little more: whole units), the two reads taking turns, and the
// fastest run of each is compared, the one a busy machine stretched least. A case whose mebibyte
// takes more than 64 times as long as 64 KiB (four times what a read handled in linear time
// takes; a walk that goes back over the read would take some 256 times as long) fails the
// bench: the program exits with status 1.
//
//   bench_arrival
#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace pbxlink;
using Clock = std::chrono::steady_clock;

constexpr qsizetype kSize = 1 << 20;
constexpr qsizetype kSmall = 1 << 16;
// The most a read 16 times as long may take, as a multiple of the short read's time.
constexpr double kMaxGrowth = 64;

QByteArray reply(quint8 code, const QByteArray& data = {}) {
  return QByteArray::fromHex("210000") + QByteArray(1, char(code)) + data;
}

// Whole units up to `size` bytes or a little more.
QByteArray repeated(const QByteArray& unit, qsizetype size = kSize) {
  QByteArray out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  return out;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Case {
  const char* name;
  QByteArray unit;  // what the read holds again and again
  // Puts the reply state where the read finds it.
  void (*before)();
  QByteArray head = {}, tail = {};  // what the read begins and ends with
  QByteArray read(qsizetype size) const { return head + repeated(unit, size) + tail; }
};

// One handling of `read`, from the state `before` puts, in ms.
double timeRead(const Case& c, const QByteArray& read) {
  resetLinkLayers();
  c.before();
  const auto start = Clock::now();
  socketReceiver().arrival(Lan, read);
  return msSince(start);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The answer of a table of 50,000 bytes, numbered as the exchange numbers its pieces, each piece
  // followed by an OK; the read holds it again and again. The first is taken as the answer under
  // way (each piece cut at the length the table expects), the others as the same data again (each
  // cut at the length of the piece held).
  constexpr int kTable = 50000;
  QByteArray answer = reply(0x82, QByteArray::fromHex("000400") + QByteArray(1, char(kTable & 0xFF)) +
                                      QByteArray(1, char(kTable >> 8)) + QByteArray(55, 't')) + reply(0x80);
  for (int at = 55, n = 1; at < kTable; at += 59, ++n)
    answer += reply(0x8E, QByteArray(1, char(n & 0xFF)) + QByteArray(std::min(59, kTable - at), 't')) + reply(0x80);
  const Case cases[] = {
      {"OK replies", reply(0x80), [] {}},
      {"a table's answer, again and again", answer, [] { transfer().newAnswer(DataRequest::Table, 4); }},
      {"mini-bar records", reply(0x88, QByteArray::fromHex("000600") + QByteArray(20, 'r') + QByteArray::fromHex("1000")),
       [] { transfer().newAnswer(DataRequest::MiniBar, 6); }},
      {"a rest, OK replies, a head cut short", reply(0x80), [] {}, QByteArray::fromHex("0080"), QByteArray::fromHex("210000")},
      {"a rest, OK replies, a stray byte", reply(0x80), [] {}, QByteArray::fromHex("0080"), QByteArray::fromHex("55")},
      {"OK replies behind an OK's rest", reply(0x80), [] { socketReceiver().arrival(Lan, QByteArray::fromHex("2100")); },
       QByteArray::fromHex("0080")},
  };
  bool ok = true;
  for (const Case& c : cases) {
    const QByteArray read = c.read(kSize);
    const QByteArray shortRead = c.read(kSmall);
    // The two reads take turns, so that a change of the machine's load falls on both.
    std::vector<double> runs, shortRuns, bounds;
    for (int i = 0; i < 9; ++i) {
      shortRuns.push_back(timeRead(c, shortRead));
      runs.push_back(timeRead(c, read));
      std::vector<char> copy(static_cast<size_t>(read.size()));
      const auto start = Clock::now();
      std::memcpy(copy.data(), read.constData(), copy.size());
      bounds.push_back(msSince(start));
    }
    const double ms = median(runs), shortMs = median(shortRuns), bound = median(bounds);
    // Of the fastest runs, which a busy machine stretches least, against a read exactly 16 times
    // as short as this one.
    const double fastest = *std::min_element(runs.begin(), runs.end());
    const double fastestShort = *std::min_element(shortRuns.begin(), shortRuns.end());
    const double growth = fastest / fastestShort * (double(shortRead.size()) * 16 / double(read.size()));
    std::printf("%-34s %8lld bytes  %9.2f ms  bound %7.3f ms  ratio %7.0fx  64 KiB %7.3f ms  growth %5.1fx%s\n", c.name,
                static_cast<long long>(read.size()), ms, bound, ms / bound, shortMs, growth,
                growth > kMaxGrowth ? "  GROWS TOO FAST" : "");
    ok = ok && growth <= kMaxGrowth;
  }
  return ok ? 0 : 1;
}
