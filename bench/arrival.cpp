// One LAN read of a mebibyte of replies, handed to the program as the socket brings it: the time
// from the read to the last reply judged, which the window waits for (it handles the read on its
// one thread). Three kinds of read: OK replies alone; a table's answer, each piece followed by
// an OK, again and again; mini-bar records. No transfer
// window is open, so the PC's answers and the trace lines go nowhere: what is timed is taking the
// read apart and judging each reply.
//
// The bound is one copy of the read (every byte is read at least once); the line printed for each
// case gives the median of 9 runs, the bound and their ratio. A case that takes 100 ms or more
// fails the bench: the program exits with status 1.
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
constexpr double kCeilingMs = 100;

QByteArray reply(quint8 code, const QByteArray& data = {}) {
  return QByteArray::fromHex("210000") + QByteArray(1, char(code)) + data;
}

QByteArray repeated(const QByteArray& unit) {
  QByteArray out;
  out.reserve(kSize + unit.size());
  while (out.size() < kSize) out += unit;
  return out;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Case {
  const char* name;
  QByteArray read;
  // Puts the reply state where the read finds it.
  void (*before)();
};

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
      {"OK replies", repeated(reply(0x80)), [] {}},
      {"a table's answer, again and again", repeated(answer), [] { transfer().newAnswer(DataRequest::Table, 4); }},
      {"mini-bar records", repeated(reply(0x88, QByteArray::fromHex("000600") + QByteArray(20, 'r') + QByteArray::fromHex("1000"))),
       [] { transfer().newAnswer(DataRequest::MiniBar, 6); }},
  };
  bool ok = true;
  for (const Case& c : cases) {
    std::vector<double> runs, bounds;
    for (int i = 0; i < 9; ++i) {
      resetLinkLayers();
      c.before();
      auto start = Clock::now();
      socketReceiver().arrival(Lan, c.read);
      runs.push_back(msSince(start));
      std::vector<char> copy(static_cast<size_t>(c.read.size()));
      start = Clock::now();
      std::memcpy(copy.data(), c.read.constData(), copy.size());
      bounds.push_back(msSince(start));
    }
    const double ms = median(runs), bound = median(bounds);
    std::printf("%-32s %8lld bytes  %9.2f ms  bound %7.3f ms  ratio %8.0fx%s\n", c.name,
                static_cast<long long>(c.read.size()), ms, bound, ms / bound, ms >= kCeilingMs ? "  TOO SLOW" : "");
    ok = ok && ms < kCeilingMs;
  }
  return ok ? 0 : 1;
}
