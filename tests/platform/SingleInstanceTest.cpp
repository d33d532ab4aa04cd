#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

// A second process asks for the lock this one holds (the test main answers such a probe with
// exit code 0 when it finds another copy running, 3 when it does not).
TEST(SingleInstance, ASecondCopySeesTheFirst) {
  const QString lock = QStringLiteral("instance-test.lock");
  auto probe = [&] {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRELLIUM_PROBE_LOCK"), lock);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    return child.waitForFinished(20000) ? child.exitCode() : -1;
  };
  ASSERT_FALSE(platform::anotherInstanceRunning(lock));
  EXPECT_FALSE(platform::anotherInstanceRunning(lock));  // the holder asking again
  EXPECT_EQ(probe(), 0);
  platform::releaseInstanceLock();
  EXPECT_EQ(probe(), 3);
}
