#include "Output.h"

namespace pbxsim {

Output::Output(Context& ctx, int connection, bool tcp, std::function<void(const QByteArray&)> write,
               QObject* parent)
    : QObject(parent), ctx_(ctx), conn_(connection), tcp_(tcp), write_(std::move(write)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &Output::pump);
  clock_.start();
}

static QByteArray applyByteFaults(Context& ctx, Dir dir, int* counter, const QByteArray& bytes, int conn) {
  if (ctx.faults.wire.isEmpty()) {
    *counter += bytes.size();
    return bytes;
  }
  QByteArray out;
  for (char c : bytes) {
    ++*counter;
    bool dropped = false;
    for (const WireFault& f : ctx.faults.wire) {
      if (f.dir != dir || f.unit != Unit::Byte || f.nth != *counter) continue;
      // One byte of the PC's cannot be told apart from a password byte: its value is withheld.
      ctx.log(conn, dir, QByteArray(1, c),
              QStringLiteral("byte %1 %2 (fault)").arg(*counter).arg(f.action == Action::Drop ? "lost" : "corrupted"),
              dir == Dir::In);
      if (f.action == Action::Drop)
        dropped = true;
      else
        c = char(quint8(c) ^ 0xFF);
    }
    if (!dropped) out.append(c);
  }
  return out;
}

QByteArray Output::filterIn(const QByteArray& bytes) {
  if (oneUnit_ && unitGap_) {
    unitGap_ = false;
    gapUntil_ = 0;  // the PC answered: the next unit may go
    if (!queue_.isEmpty()) timer_.start(0);
  }
  return applyByteFaults(ctx_, Dir::In, &bytesIn_, bytes, conn_);
}
QByteArray Output::filterOut(const QByteArray& bytes) { return applyByteFaults(ctx_, Dir::Out, &bytesOut_, bytes, conn_); }

void Output::send(const QByteArray& unit) {
  Faults& f = ctx_.faults;
  QByteArray bytes = filterOut(unit);
  if (tcp_ && f.mergeCount > 0 && held_.isEmpty()) {
    --f.mergeCount;
    held_ = bytes;
    ctx_.log(conn_, Dir::Out, {}, QStringLiteral("reply held to merge with the next (fault)"));
    return;
  }
  bytes = held_ + bytes;
  held_.clear();
  if (f.lineBps > 0 && queue_.isEmpty()) {
    // The line was idle: nothing was banked meanwhile, so the first byte of this write arrives
    // only once it has crossed the line, as on a real wire.
    pump();
    credit_ = 0;
  }
  if (tcp_ && f.splitCount > 0 && f.splitAt > 0 && f.splitAt < bytes.size()) {
    --f.splitCount;
    ctx_.log(conn_, Dir::Out, {}, QStringLiteral("reply split after %1 bytes (fault)").arg(f.splitAt));
    queue_.append({bytes.left(f.splitAt), 25, false});  // 25 wall ms apart: two arrivals
    queue_.append({bytes.mid(f.splitAt), 0, true});
  } else {
    queue_.append({bytes, 0, true});
  }
  pump();
}

void Output::pump() {
  const qint64 now = clock_.elapsed();
  const int bps = ctx_.faults.lineBps;
  if (bps > 0) {
    credit_ += double(now - lastMs_) * ctx_.speed * bps / 10000.0;  // 10 bits a byte
    credit_ = std::min(credit_, std::max(1.0, bps / 1000.0));        // a timer tick's worth at most
  }
  lastMs_ = now;
  while (!queue_.isEmpty()) {
    if (now < gapUntil_) {
      timer_.start(int(gapUntil_ - now));
      return;
    }
    Segment& s = queue_.first();
    int n = int(s.bytes.size());
    if (bps > 0) {
      n = std::min<int>(n, int(credit_));
      if (n <= 0) {
        const double wait = (1.0 - credit_) * 10000.0 / (bps * ctx_.speed);
        timer_.start(std::max(1, int(wait + 0.5)));
        return;
      }
      credit_ -= n;
    }
    if (write_) write_(s.bytes.left(n));
    s.bytes.remove(0, n);
    if (!s.bytes.isEmpty()) continue;
    const int gap = s.gapMs;
    const bool unitEnds = s.unitEnd;
    queue_.removeFirst();
    unitGap_ = oneUnit_ && unitEnds;
    if (gap > 0) gapUntil_ = now + gap;
    if (unitGap_) gapUntil_ = now + kArrivalGapMs;
  }
}

}  // namespace pbxsim
