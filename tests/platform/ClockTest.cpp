#include "platform/Clock.h"

#include <QTimer>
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
