// A Load whose table is asked for again: after error replies or a stall in the middle of the
// table, and when the answer to the first request comes around the command layer's 3-second
// repeat so that two answers may cross. Each request starts a new answer, so a table asked
// for again is taken whole from the answer to that request: the Load finishes with the open
// file holding what the exchange holds, after one request per error reply more; it fails only
// at the fourth error reply, leaving the open file as it was. It never finishes with a table
// made of two answers.
#include "WholeTransfer.h"

#include <QFile>
#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

constexpr int kVersion = 110;
// One 64-byte piece of a table reply in its data frame (71 bytes) at 9,600 bit/s, 8N1.
constexpr int kPieceOnTheWireMs = 71 * 10 * 1000 / 9600;
constexpr int kRepeatMs = 3000;
// The table broken off by error replies or a stall (1,064 bytes, 19 pieces), and after how
// many of its pieces.
constexpr int kBrokenTable = 5;
constexpr int kPiecesBeforeTheBreak = 3;
const QString kGettingBroken = QStringLiteral("\r\nGetting Class of Digit...");

struct Row {
  std::string name;
  int errors;  // error replies, each after part of the broken table's answer
  bool stall;  // the broken table's first answer stops after part of it
  int lateMs;  // the answer to the first request (table 1) goes out this late; 0: on time
};

struct Case {
  int type;
  const char* typeName;
  Row row;
  double speed;  // program time against the wall clock
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.typeName << " " << c.row.name << " at x" << c.speed; }

class TableAskedAgain : public WholeTransfer, public ::testing::WithParamInterface<Case> {
 protected:
  QByteArray fileBytes() const {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The requests of table `code` the exchange received.
  int requestsOf(int code) const { return static_cast<int>(tablesOf(0x02).count(code)); }
};

TEST_P(TableAskedAgain, LoadTakesTheNewAnswerWholeOrFailsLeavingTheFile) {
  const Case c = GetParam();
  const Row& r = c.row;
  const bool faults = r.errors || r.stall || r.lateMs;
  if (faults) SIMULATOR_ONLY(c.type, "its fault knobs");
  clk::setSpeed(c.speed);
  sim.setSpeed(c.speed);
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(kVersion);
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeTables(canon, kVersion, 9);
  for (int code : sentTables(kVersion)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, kVersion))) << code;
  if (r.lateMs) {
    sim.faults().lateMs = r.lateMs;
    sim.faults().lateCount = 1;
    sim.faults().lateCode = 0x02;
  }
  // The broken table's answers break off from its first request on.
  bool broken = false;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &sim, [&](const pbxsim::Command& cmd) {
    if (broken || cmd.code != 0x02 || cmd.payload.size() != 2 || quint8(cmd.payload[0]) != kBrokenTable) return;
    broken = true;
    sim.faults().breakAfterPiece = kPiecesBeforeTheBreak;
    sim.faults().breakCount = r.stall ? 1 : r.errors;
    sim.faults().breakWithError = !r.stall;
  });

  openRealWindow();
  key("compare", QString());  // as the Load writes it, so that the file before is the file kept
  const QByteArray before = fileBytes();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();
  const int asked = r.lateMs ? requestsOf(1) : requestsOf(kBrokenTable);
  RecordProperty("requests", asked);
  const bool finished = log.contains(QStringLiteral("\r\nGet All Config Finished"));

  if (r.errors > 3) {
    // Three requests again, then the fourth error reply ends the Load where it stands.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(log.endsWith(kGettingBroken + QString(26, QLatin1Char('.')) + QStringLiteral("Failed"))) << log.right(400).toStdString();
    EXPECT_EQ(log.count(kGettingBroken), 4);
    EXPECT_EQ(asked, 4);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(sim.exchange().mode(), 1) << "no set mode after the failure";
    return;
  }
  // Answers that crossed are asked for again like an error reply, and the answer to that
  // request is taken: the Load finishes.
  ASSERT_TRUE(finished) << log.right(600).toStdString();
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")});
  if (!r.lateMs) {
    // One request more per error reply or stall, each under a "Getting" line of its own; only
    // the last line gets the OK text.
    const int again = r.stall ? 1 : r.errors;
    if (!external) {
      EXPECT_EQ(asked, 1 + again);
    }
    EXPECT_EQ(log.count(kGettingBroken), 1 + again);
    EXPECT_EQ(log.count(kGettingBroken + QStringLiteral("\r\n")), again);
    EXPECT_EQ(log.count(kGettingBroken + QString(20, QLatin1Char('.')) + QStringLiteral("OK\r\n")), 1);
  }
  if (simulator("the exchange's tables")) {
    for (int code : sentTables(kVersion))
      EXPECT_EQ(built(config, code, kVersion).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
          << "table " << code;
  }
}

// Lateness around the repeat, and one piece's time on the wire either side of it.
std::vector<int> latenesses() {
  return {kRepeatMs - kPieceOnTheWireMs, 2990, 2995, 3000, 3005, 3010, kRepeatMs + kPieceOnTheWireMs};
}

std::vector<Row> rows() {
  std::vector<Row> out = {
      {"Whole", 0, false, 0},       {"OneError", 1, false, 0},    {"TwoErrors", 2, false, 0},
      {"ThreeErrors", 3, false, 0}, {"FourErrors", 4, false, 0},  {"Stall", 0, true, 0},
  };
  for (int ms : latenesses()) out.push_back({"Late" + std::to_string(ms) + "ms", 0, false, ms});
  return out;
}

std::vector<Case> testClockCases() {
  const std::pair<int, const char*> types[] = {
      {Serial, "Serial"}, {Modem, "Modem"}, {LanToSerial, "LanToSerial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<Case> cases;
  for (const auto& [type, name] : types)
    for (const Row& r : rows()) cases.push_back({type, name, r, kSpeed});
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.typeName) + "_" + info.param.row.name;
}

INSTANTIATE_TEST_SUITE_P(TestClock, TableAskedAgain, ::testing::ValuesIn(testClockCases()), caseName);

// At the wall clock's own pace, on the serial line.
INSTANTIATE_TEST_SUITE_P(RealSpeed, TableAskedAgain,
                         ::testing::Values(Case{Serial, "Serial", {"Late3000ms", 0, false, 3000}, 1},
                                           Case{Serial, "Serial", {"Late3005ms", 0, false, 3005}, 1}),
                         caseName);

}  // namespace
}  // namespace e2e
