#include "LineClock.h"

#include <algorithm>
#include <cmath>

namespace pbxsim {

namespace {
constexpr double kMsNs = 1e6;
}

LineClock::LineClock(Context& ctx, std::function<void(const QByteArray&)> deliver, QObject* parent)
    : QObject(parent), ctx_(ctx), deliver_(std::move(deliver)) {
  clock_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &LineClock::release);
}

void LineClock::put(const QByteArray& bytes) {
  if (bytes.isEmpty()) {  // nothing to carry: crossed at once
    release();
    return;
  }
  const int bps = ctx_.faults.lineBps;
  const double now = nowNs();
  Chunk c;
  c.bytes = bytes;
  c.startNs = std::max(now, freeNs_);
  c.perByteNs = bps > 0 ? 10.0 * 1e9 / (double(bps) * ctx_.speed) : 0.0;
  freeNs_ = c.startNs + c.perByteNs * double(bytes.size());
  queue_.append(c);
  release();
}

// Hands over, in order, every byte that has crossed by `now`.
void LineClock::handOverDue(double now) {
  while (!queue_.isEmpty()) {
    Chunk& c = queue_.first();
    const qsizetype size = c.bytes.size();
    qsizetype crossed = size;
    if (c.perByteNs > 0)
      crossed = std::min<qsizetype>(size, qsizetype(std::floor((now - c.startNs) / c.perByteNs)));
    if (wholeUnits_ && crossed < size) crossed = 0;
    if (crossed > c.done) {
      const QByteArray part = c.bytes.mid(c.done, crossed - c.done);
      c.done = crossed;
      const bool whole = crossed == size;
      if (whole) queue_.removeFirst();
      if (deliver_) deliver_(part);
      if (whole) continue;
      return;
    }
    if (crossed < size) return;
    queue_.removeFirst();
  }
}

double LineClock::nextDueNs() const {
  const Chunk& c = queue_.first();
  const qsizetype next = wholeUnits_ ? c.bytes.size() : c.done + 1;
  return c.startNs + c.perByteNs * double(next);
}

void LineClock::release() {
  if (releasing_) return;  // a hand-over that puts more: the loop below takes it
  releasing_ = true;
  for (;;) {
    handOverDue(nowNs());
    if (queue_.isEmpty()) {
      if (drained) drained();
      if (queue_.isEmpty()) {
        timer_.stop();
        break;
      }
      continue;
    }
    // Bytes ride on timer wake-ups, each handed over at or after its own time. Within the
    // last millisecond before the last byte is due, a timer of its own would round it up: the
    // line looks again at every turn of the event loop instead (which goes on meanwhile).
    const double now = nowNs();
    const double toEnd = freeNs_ - now;
    if (toEnd < kMsNs) {
      timer_.start(0);
      break;
    }
    const double toNext = std::max(0.0, nextDueNs() - now);
    timer_.start(int(std::min(std::ceil(toNext / kMsNs), std::floor(toEnd / kMsNs))));
    break;
  }
  releasing_ = false;
}

}  // namespace pbxsim
