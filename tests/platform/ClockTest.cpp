#include "platform/Clock.h"

#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>
#include <gtest/gtest.h>

namespace clk = platform::clock;

TEST(Clock, PumpUntilRunsTimersAndStopsOnCondition) {
  bool fired = false;
  QTimer::singleShot(clk::timerInterval(50), [&] { fired = true; });
  EXPECT_TRUE(clk::pumpUntil([&] { return fired; }, 5000));
}

TEST(Clock, PumpUntilTimesOutInProgramTime) {
  clk::setSpeed(100);
  const qint64 start = clk::nowMs();
  EXPECT_FALSE(clk::pumpUntil([] { return false; }, 3000));
  EXPECT_GE(clk::nowMs() - start, 3000);
  clk::setSpeed(1);
}

TEST(Clock, AbortEndsEveryWait) {
  clk::requestAbort();
  EXPECT_FALSE(clk::pumpUntil([] { return false; }, 60000));
  clk::clearAbort();
  EXPECT_FALSE(clk::abortRequested());
}

// A handler holds the thread past the deadline (a slow paint on a busy machine). An answer that
// came in meanwhile is still seen; one that falls due only after the deadline stays a time-out.
TEST(Clock, WaitThatRanOutWhileAHandlerHeldTheThread) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  QSocketNotifier notifier(pipe[0], QSocketNotifier::Read);
  bool answered = false;
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char c;
    answered = ::read(pipe[0], &c, 1) == 1;
  });
  const auto holdUntil = [](qint64 programMs) {
    while (clk::nowMs() <= programMs) {
    }
  };
  clk::setSpeed(100);

  const qint64 deadline = clk::nowMs() + 3000;
  QTimer::singleShot(clk::timerInterval(100), [&] {
    EXPECT_EQ(::write(pipe[1], "A", 1), 1);
    holdUntil(deadline);
  });
  EXPECT_TRUE(clk::pumpUntil([&] { return answered; }, 3000)) << "the answer came before the deadline";

  notifier.setEnabled(false);
  answered = false;
  const qint64 shortDeadline = clk::nowMs() + 100;
  QTimer late;
  late.setSingleShot(true);
  QObject::connect(&late, &QTimer::timeout, [&] { answered = true; });
  QTimer::singleShot(clk::timerInterval(50), [&] {
    late.start(clk::timerInterval(100));  // due at 150, while the thread is still held
    holdUntil(shortDeadline + 300);
  });
  EXPECT_FALSE(clk::pumpUntil([&] { return answered; }, 100)) << "the answer fell due after the deadline";

  clk::setSpeed(1);
  ::close(pipe[0]);
  ::close(pipe[1]);
}
