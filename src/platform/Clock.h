#pragma once
// The one clock every wait of the program goes through.
//
// Time here is "program time": monotonic milliseconds that run `speed()` times faster than
// the wall clock. The program runs at speed 1; the tests raise the speed so that a 3-second
// establish wait or a 4-second reply wait takes a few milliseconds, while the order of events
// stays what it is in real time. Timers that belong to the link (poll, watcher, step timers)
// take their interval from `timerInterval`, so they scale with the same factor.
//
// An abort flag ends every wait at once: closing a transfer window sets it.
//
// Virtual time, for models of the link that run hours of waits in moments: while an event source
// is set, program time stands still between waits, and a wait moves it on to the next event the
// source has due, running it, or to the wait's end. No event loop, timer or socket runs then.

#include <QtGlobal>
#include <functional>

namespace platform::clock {

// Monotonic program time in milliseconds; never jumps, never wraps in practice.
qint64 nowMs();

// Ratio of program time to wall time (1 in the program; larger in tests).
void setSpeed(double factor);
double speed();

// The wall-clock interval (at least 1 ms) of a timer that should tick every `programMs`.
int timerInterval(int programMs);

// Hands pending window, timer and socket events to their handlers until `done` returns true
// (true), the wait of `timeoutMs` program milliseconds has passed (false) or an abort was
// requested (false). `done` is asked before the first pump, so a wait whose condition already
// holds returns at once.
bool pumpUntil(const std::function<bool()>& done, qint64 timeoutMs);

// Pumps events for `ms` program milliseconds. 0 or less returns at once without pumping.
void pumpFor(qint64 ms);

// Hands pending events to their handlers once and returns.
void pumpOnce();

// Blocks for `ms` program milliseconds without pumping (input stays in the system buffers).
void sleepMs(qint64 ms);

// The abort flag: once requested, every pumpUntil returns false until it is cleared.
void requestAbort();
void clearAbort();
bool abortRequested();

// What happens in virtual time: the events of a model (bytes arriving from its peer).
class EventSource {
 public:
  virtual ~EventSource() = default;
  // The program time of the next event due, or a negative value when none is.
  virtual qint64 nextEventMs() const = 0;
  // Runs the events due at or before `nowMs`, in their order.
  virtual void runDue(qint64 nowMs) = 0;
};

// Program time is virtual from here on, its events those of `source`, until a null source puts
// the wall clock back; either way program time goes on from where it is.
void useVirtualTime(EventSource* source);

}  // namespace platform::clock
