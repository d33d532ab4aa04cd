#pragma once
// The modem's commands before a dial at the program's own speed, whatever speed the test runs
// the program at.
//
// The program gives each command before the dial (ATH0, ATZ, the settings and ATH1) a fixed pause
// of a second and then looks at the modem's last answer. The simulated modem answers as the
// pseudo-terminal (and a throttled line) carry the bytes and the simulator takes them in, in the
// wall's time: at the tests' speeds a pause is 50 or 100 ms of the wall, which a busy machine's
// scheduling outlasts, and the program takes the modem for one that did not answer ("Cannot
// connect to modem"). From the modem's first command until the program holds the answer to ATH1,
// the program's clock runs at its own speed; then at the test's again, before the dial, whose
// result the program awaits in ticks of its clock.

#include "Simulator.h"

#include "link/DataLink.h"
#include "platform/Clock.h"

#include <QObject>
#include <QTimer>

class DialAtOwnSpeed {
 public:
  explicit DialAtOwnSpeed(pbxsim::Simulator& sim) {
    QObject::connect(&sim, &pbxsim::Simulator::traced, &answered_, [this](const pbxsim::TraceEntry& e) {
      if (e.dir != pbxsim::Dir::In || e.text != QLatin1String("modem command")) return;
      if (e.bytes.toUpper().startsWith("ATD")) return;  // the dial itself
      if (testSpeed_ == 0) {
        testSpeed_ = platform::clock::speed();
        platform::clock::setSpeed(1);
      }
      if (e.bytes.toUpper().startsWith("ATH1")) answered_.start();
    });
    // The program holds every answer it awaits: that of ATH1 has come.
    answered_.setInterval(1);
    QObject::connect(&answered_, &QTimer::timeout, &answered_, [this] {
      if (pbxlink::dataLink().ModemAnswersDue > 0) return;
      answered_.stop();
      platform::clock::setSpeed(testSpeed_);
      testSpeed_ = 0;
    });
  }
  DialAtOwnSpeed(const DialAtOwnSpeed&) = delete;
  DialAtOwnSpeed& operator=(const DialAtOwnSpeed&) = delete;

 private:
  QTimer answered_;  // and the context of the watch on the simulator
  double testSpeed_ = 0;  // the test's speed while the commands go at the program's own; else 0
};
