#pragma once
// One direction of a throttled line, on a continuous clock of its own: each byte takes 10 bits
// of line time (8N1) at the line speed of the fault knobs, starting when it is put on the line
// or when the byte before it has crossed, whichever is later, and it is handed over once it has
// crossed, never before. The clock is kept in nanoseconds, so no byte loses or gains line time
// to a timer's millisecond: a timer wakes the line for the bytes on the way, and in the last
// millisecond the line looks at every turn of the event loop, so the last byte of what was put
// is handed over at its own time. A line that is not throttled hands every byte over at once,
// behind any still crossing.
//
//   LineClock in(ctx, [this](const QByteArray& b) { handle(b); });
//   in.put(bytes);          // as they were written at the other end
//   in.drained = [...] {};  // every byte put so far has been handed over

#include "Context.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace pbxsim {

class LineClock : public QObject {
  Q_OBJECT
 public:
  LineClock(Context& ctx, std::function<void(const QByteArray&)> deliver, QObject* parent = nullptr);

  // Puts bytes on the line now, at the line speed the knobs give now.
  void put(const QByteArray& bytes);
  // Bytes put that have not been handed over yet.
  bool idle() const { return queue_.isEmpty(); }
  // Each put is handed over whole once its last byte has crossed (a packet that arrives in one
  // piece), rather than byte by byte.
  void setWholeUnits(bool on) { wholeUnits_ = on; }

  std::function<void()> drained;

 private:
  struct Chunk {
    QByteArray bytes;
    double startNs = 0;  // byte i has crossed at startNs + (i + 1) * perByteNs
    double perByteNs = 0;
    qsizetype done = 0;  // bytes handed over
  };
  double nowNs() const { return double(clock_.nsecsElapsed()); }
  void release();
  void handOverDue(double now);
  double nextDueNs() const;

  Context& ctx_;
  std::function<void(const QByteArray&)> deliver_;
  QElapsedTimer clock_;
  QTimer timer_;
  QList<Chunk> queue_;
  double freeNs_ = 0;  // when the last byte put has crossed
  bool wholeUnits_ = false;
  bool releasing_ = false;
};

}  // namespace pbxsim
