#pragma once
// The exchange's output on one connection: byte faults, the line (throttled on its own clock
// when the knobs say so) and, on TCP, replies split across writes or merged into one write.

#include "Context.h"
#include "LineClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace pbxsim {

class Output : public QObject {
  Q_OBJECT
 public:
  Output(Context& ctx, int connection, bool tcp, std::function<void(const QByteArray&)> write,
         QObject* parent = nullptr);

  // `unit` is one reply (LAN, Server) or one frame; split and merge act on whole units.
  void send(const QByteArray& unit);
  // Bytes still waiting for the line or a split.
  bool idle() const { return queue_.isEmpty() && !onLine_; }
  // Counts the bytes in, for the byte faults on the PC's side.
  QByteArray filterIn(const QByteArray& bytes);
  // LAN: the PC takes each arrival as one reply, so units never leave back to back and each
  // arrives whole. After a unit the next waits until the PC has sent something (it has read
  // the last) or for a gap.
  void setOneUnitPerArrival(bool on);
  static constexpr int kArrivalGapMs = 25;  // wall time

 private:
  struct Segment { QByteArray bytes; int gapMs = 0; bool unitEnd = true; };
  QByteArray filterOut(const QByteArray& bytes);
  void pump();
  void crossed();

  Context& ctx_;
  int conn_;
  bool tcp_;
  std::function<void(const QByteArray&)> write_;
  QByteArray held_;
  QList<Segment> queue_;
  QTimer timer_;
  QElapsedTimer clock_;
  LineClock* line_;
  bool onLine_ = false;   // a segment is crossing the line
  Segment crossing_;      // that segment (its gap and unit end)
  bool pumping_ = false;
  qint64 gapUntil_ = 0;
  int bytesIn_ = 0, bytesOut_ = 0;
  bool oneUnit_ = false;
  bool unitGap_ = false;  // the gap running is the one after a whole unit
};

}  // namespace pbxsim
