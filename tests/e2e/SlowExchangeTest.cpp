// A Load from a slow exchange, on every connection type. Either every answer begins about 3 s
// after its request, when the program asks again, and the exchange answers the repeated request
// as well: the answer to the repeat, coming while the next table is asked for (or breaking off
// the answer before it), is the table taken again, the same data, which changes nothing. Or only
// the first piece of each answer comes late, past one repeat or two, that of an answer a repeat
// broke off too, and on the PC's OK of such a late first piece the exchange goes on with the
// answer it sends now: the next table's further pieces without their first piece, which comes
// later. Where the two tables are of one size (Class of Digit, then Class of Digit AL), each of
// those pieces has the number and length of a full piece of the table taken: a run of another
// answer's pieces, which spoils nothing. The Load finishes with the exchange's tables, in at most
// 2.5 requests a table (3.5 where the delay takes two repeats).
#include "WholeTransfer.h"

#include <algorithm>
#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

// How the exchange is slow.
enum class Slow {
  Answer,      // every answer begins late, and the answer due breaks off the one under way
  FirstPiece,  // only first pieces come late, a broken-off answer's too: its OK brings the
               // further pieces of the answer sent now, without their first piece
};

struct Case {
  int type;
  const char* typeName;
  int version;
  int lateMs;  // how late every answer (or first piece) begins, at the least
  Slow slow = Slow::Answer;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.typeName << " " << c.version << " " << c.lateMs << " ms" << (c.slow == Slow::FirstPiece ? " first piece" : "");
}

class SlowExchange : public WholeTransfer, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowExchange, LoadFinishesWithTheExchangesTables) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  // A delay just past a repeat of the command layer (every 3 s) stays past it: by at least 10 ms
  // of the wall. A delay right at a repeat (3000, 6000 ms) meets it either way.
  const int pastRepeat = c.lateMs % 3000;
  useSlowSimulator(c.type, c.version, pastRepeat > 0 ? std::min(kSlowSpeed, pastRepeat / 10.0) : kSlowSpeed);
  if (HasFatalFailure()) return;
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeTables(canon, c.version, 5);
  for (int code : sentTables(c.version)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, c.version))) << code;
  (c.slow == Slow::Answer ? sim.faults().slowAnswerMs : sim.faults().slowFirstPieceMs) = c.lateMs;
  // On a line of 9,600 bit/s the big tables take longer than the 3 seconds to the repeat: the
  // answer to it begins while the first is under way.
  sim.faults().lineBps = 9600;

  openRealWindow();
  key("compare", QString());
  dialogs.answers.push_back(platform::vbYes);
  const qint64 loadStartMs = clk::nowMs();
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
      << log.right(1500).toStdString();
  for (int code : sentTables(c.version))
    EXPECT_EQ(built(config, code, c.version).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
        << "table " << code;

  // The requests the exchange got: at most 2.5 a table, or half a request more than the tries of
  // 3 seconds the delay takes (3 a table at 6 s). The log says how many the Load asked for again
  // itself (a "Getting" line each).
  const QList<int> fetched = transfer::fetchedTables(c.version);
  const QList<int> asked = tablesOf(0x02);
  RecordProperty("requests", static_cast<int>(asked.size()));
  RecordProperty("tables", static_cast<int>(fetched.size()));
  RecordProperty("asked_again", static_cast<int>(log.count(QStringLiteral("\r\nGetting ")) - fetched.size()));
  RecordProperty("program_ms", static_cast<int>(clk::nowMs() - loadStartMs));
  const int halves = std::max(5, 2 * (c.lateMs / 3000) + 3);
  EXPECT_LE(asked.size() * 2, fetched.size() * halves)
      << "at most " << halves / 2.0 << " requests a table: " << asked.size() << " for " << fetched.size()
      << log.right(1500).toStdString();
}

std::vector<Case> cases() {
  const std::pair<int, const char*> types[] = {
      {Serial, "Serial"}, {Modem, "Modem"}, {LanToSerial, "LanToSerial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<Case> out;
  for (const auto& [type, name] : types) {
    for (int ms : {2900, 3100}) out.push_back({type, name, 110, ms});
    // The first piece held just past the repeat, well past it, and up to the third try.
    for (int ms : {3050, 3500, 6000}) out.push_back({type, name, 110, ms, Slow::FirstPiece});
  }
  // A last table in pieces: the Load checks it once more before it finishes.
  out.push_back({Serial, "Serial", 108, 3000});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.typeName) + "_" + std::to_string(info.param.version) + "_Late" +
         std::to_string(info.param.lateMs) + "ms" + (info.param.slow == Slow::FirstPiece ? "FirstPiece" : "");
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowExchange, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace e2e
