#include "platform/Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace platform::clock {
namespace {

struct State {
  QElapsedTimer wall;
  double factor = 1.0;
  // Program time already accumulated at the last change of speed, and the wall time then.
  double baseProgramMs = 0.0;
  qint64 baseWallMs = 0;
  bool abort = false;
  // Virtual time: the model's events, and the program time reached.
  EventSource* events = nullptr;
  qint64 virtualMs = 0;

  State() { wall.start(); }
};

State& state() {
  static State s;
  return s;
}

// Wall milliseconds left until program time reaches `deadline`.
qint64 wallUntil(qint64 deadline) {
  const qint64 left = deadline - nowMs();
  if (left <= 0) return 0;
  return std::max<qint64>(1, static_cast<qint64>(std::ceil(left / state().factor)));
}

// One pump pass that sleeps until an event arrives or at most `maxWallMs` have passed.
void pumpWaiting(qint64 maxWallMs) {
  QCoreApplication::sendPostedEvents();
  QEventLoop loop;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(static_cast<int>(std::clamp<qint64>(maxWallMs, 1, 20)));
  loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Hands over what already waits when a wait runs out: bytes in a port or a socket and posted
// events, but no timer, so nothing that falls due after the deadline. A handler that held the
// thread past the deadline (a paint on a busy machine, many times the wait at a fast clock)
// must not turn an answer that came meanwhile into a time-out. Each pass may bring the next
// step of an exchange run on this thread (a request read, its answer written); the passes end
// when one finds nothing to do.
bool drainWaiting(const std::function<bool()>& done) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int pass = 0; pass < 16; ++pass) {
    QCoreApplication::sendPostedEvents();
    const bool handled = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
    if (done()) return true;
    if (!handled || state().abort) return false;
  }
  return false;
}

// Virtual time: runs the events due up to `deadline` (while `done` does not hold) and moves the
// time there. Returns whether `done` held.
bool runVirtual(const std::function<bool()>& done, qint64 deadline) {
  State& s = state();
  for (;;) {
    if (done && done()) return true;
    if (s.abort) return false;
    const qint64 next = s.events->nextEventMs();
    if (next < 0 || next > deadline) break;
    s.virtualMs = std::max(s.virtualMs, next);
    s.events->runDue(s.virtualMs);
  }
  s.virtualMs = std::max(s.virtualMs, deadline);
  return false;
}

}  // namespace

qint64 nowMs() {
  State& s = state();
  if (s.events) return s.virtualMs;
  const qint64 wall = s.wall.elapsed();
  return static_cast<qint64>(s.baseProgramMs + (wall - s.baseWallMs) * s.factor);
}

void setSpeed(double factor) {
  State& s = state();
  if (!(factor > 0)) factor = 1.0;
  const qint64 wall = s.wall.elapsed();
  s.baseProgramMs += (wall - s.baseWallMs) * s.factor;
  s.baseWallMs = wall;
  s.factor = factor;
}

double speed() { return state().factor; }

int timerInterval(int programMs) {
  if (programMs <= 0) return 0;
  const double wall = programMs / state().factor;
  return std::max(1, static_cast<int>(std::lround(wall)));
}

bool pumpUntil(const std::function<bool()>& done, qint64 timeoutMs) {
  const qint64 deadline = nowMs() + std::max<qint64>(0, timeoutMs);
  if (state().events) return runVirtual(done, deadline);
  for (;;) {
    if (done && done()) return true;
    if (state().abort) return false;
    const qint64 wall = wallUntil(deadline);
    if (wall <= 0) return done && timeoutMs > 0 && drainWaiting(done);
    pumpWaiting(wall);
  }
}

void pumpFor(qint64 ms) {
  if (ms <= 0) return;
  const qint64 deadline = nowMs() + ms;
  if (state().events) {
    runVirtual(nullptr, deadline);
    return;
  }
  for (;;) {
    const qint64 wall = wallUntil(deadline);
    if (wall <= 0) return;
    pumpWaiting(wall);
  }
}

void pumpOnce() {
  if (state().events) {
    runVirtual(nullptr, nowMs());
    return;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void sleepMs(qint64 ms) {
  if (ms <= 0) return;
  const qint64 deadline = nowMs() + ms;
  if (state().events) {
    // What comes meanwhile waits for the next pump, as input waits in the system's buffers.
    state().virtualMs = deadline;
    return;
  }
  for (qint64 wall = wallUntil(deadline); wall > 0; wall = wallUntil(deadline))
    QThread::msleep(static_cast<unsigned long>(wall));
}

void useVirtualTime(EventSource* source) {
  State& s = state();
  if (source && !s.events) {
    s.virtualMs = nowMs();
  } else if (!source && s.events) {
    // The wall clock goes on from the virtual time reached.
    const qint64 wall = s.wall.elapsed();
    s.baseProgramMs = static_cast<double>(s.virtualMs);
    s.baseWallMs = wall;
  }
  s.events = source;
}

void requestAbort() { state().abort = true; }
void clearAbort() { state().abort = false; }
bool abortRequested() { return state().abort; }

}  // namespace platform::clock
