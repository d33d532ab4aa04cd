// A Load whose first table request the exchange answers late, around the command layer's
// 3-second repeat: the PC asks again and both answers may come in, their pieces crossing. On
// every connection type the Load either finishes with the open file holding what the exchange
// holds, or fails with a message and leaves the open file as it was; it never finishes with a
// table made of two answers.
#include "WholeTransfer.h"

#include <QFile>

namespace e2e {
namespace {

using namespace pbxlink;

constexpr int kVersion = 110;
// One 64-byte piece of a table reply in its data frame (71 bytes) at 9,600 bit/s, 8N1.
constexpr int kPieceOnTheWireMs = 71 * 10 * 1000 / 9600;
constexpr int kRepeatMs = 3000;

struct LateCase {
  int type;
  const char* name;
  int lateMs;
  double speed;  // program time against the wall clock
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name << " " << c.lateMs << " ms at x" << c.speed; }

class LateAnswer : public WholeTransfer, public ::testing::WithParamInterface<LateCase> {
 protected:
  QByteArray fileBytes() const {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_P(LateAnswer, LoadFinishesWithTheExchangesTablesOrFailsLeavingTheFile) {
  const LateCase c = GetParam();
  SIMULATOR_ONLY(c.type, "its late-answer knob");
  clk::setSpeed(c.speed);
  sim.setSpeed(c.speed);
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(kVersion);
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeTables(canon, kVersion, 9);
  for (int code : sentTables(kVersion)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, kVersion))) << code;
  // The answer to the first table request (table 1, seven pieces) goes out late.
  sim.faults().lateMs = c.lateMs;
  sim.faults().lateCount = 1;
  sim.faults().lateCode = 0x02;

  openRealWindow();
  key("compare", QString());
  const QByteArray before = fileBytes();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();

  if (log.contains(QStringLiteral("\r\nGet All Config Finished"))) {
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")});
    for (int code : sentTables(kVersion))
      EXPECT_EQ(built(config, code, kVersion).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
          << "table " << code;
  } else {
    EXPECT_TRUE(log.endsWith(QStringLiteral("Failed")) || !dialogs.boxes.empty()) << log.right(400).toStdString();
    EXPECT_EQ(fileBytes(), before);
  }
}

// Lateness around the repeat, and one piece's time on the wire either side of it.
std::vector<int> latenesses() {
  return {kRepeatMs - kPieceOnTheWireMs, 2990, 2995, 3000, 3005, 3010, kRepeatMs + kPieceOnTheWireMs};
}

std::vector<LateCase> testClockCases() {
  const std::pair<int, const char*> types[] = {
      {Serial, "Serial"}, {Modem, "Modem"}, {LanToSerial, "LanToSerial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<LateCase> cases;
  for (const auto& [type, name] : types)
    for (int ms : latenesses()) cases.push_back({type, name, ms, kSpeed});
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<LateCase>& info) {
  return std::string(info.param.name) + "_" + std::to_string(info.param.lateMs) + "ms";
}

INSTANTIATE_TEST_SUITE_P(TestClock, LateAnswer, ::testing::ValuesIn(testClockCases()), caseName);

// At the wall clock's own pace, on the serial line.
INSTANTIATE_TEST_SUITE_P(RealSpeed, LateAnswer,
                         ::testing::Values(LateCase{Serial, "Serial", 3000, 1}, LateCase{Serial, "Serial", 3005, 1}),
                         caseName);

}  // namespace
}  // namespace e2e
