#include "Output.h"

namespace pbxsim {

Output::Output(Context& ctx, int connection, bool tcp, std::function<void(const QByteArray&)> write,
               QObject* parent)
    : QObject(parent), ctx_(ctx), conn_(connection), tcp_(tcp), write_(std::move(write)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &Output::pump);
  clock_.start();
  line_ = new LineClock(ctx_, write_, this);
  line_->drained = [this] { crossed(); };
}

void Output::setOneUnitPerArrival(bool on) {
  oneUnit_ = on;
  line_->setWholeUnits(on);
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
  if (pumping_) return;  // a segment that crossed at once: the loop below goes on
  pumping_ = true;
  while (!queue_.isEmpty() && !onLine_) {
    const qint64 now = clock_.elapsed();
    if (now < gapUntil_) {
      timer_.start(int(gapUntil_ - now));
      break;
    }
    crossing_ = queue_.takeFirst();
    onLine_ = true;
    line_->put(crossing_.bytes);  // an unthrottled line hands it over here and now
  }
  pumping_ = false;
}

// The segment on the line has crossed: the gap after it starts now.
void Output::crossed() {
  if (!onLine_) return;
  onLine_ = false;
  const qint64 now = clock_.elapsed();
  unitGap_ = oneUnit_ && crossing_.unitEnd;
  if (crossing_.gapMs > 0) gapUntil_ = now + crossing_.gapMs;
  if (unitGap_) gapUntil_ = now + kArrivalGapMs;
  pump();
}

}  // namespace pbxsim
