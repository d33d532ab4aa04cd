// A Load from a slow exchange: every answer begins about 3 s after its request, when the
// program asks again, and the exchange answers the repeated request as well. The answer to the
// repeat, coming while the next table is asked for (or breaking off the answer before it), is
// the table taken again: the same data, which changes nothing. The Load finishes on every
// connection type with the exchange's tables, in at most 2.5 requests a table.
#include "WholeTransfer.h"

#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

struct Case {
  int type;
  const char* typeName;
  int version;
  int lateMs;  // how late every answer begins, at the least
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.typeName << " " << c.version << " " << c.lateMs << " ms"; }

class SlowExchange : public WholeTransfer, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowExchange, LoadFinishesWithTheExchangesTables) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useSlowSimulator(c.type, c.version);
  if (HasFatalFailure()) return;
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeTables(canon, c.version, 5);
  for (int code : sentTables(c.version)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, c.version))) << code;
  sim.faults().slowAnswerMs = c.lateMs;
  // On a line of 9,600 bit/s the big tables take longer than the 3 seconds to the repeat: the
  // answer to it begins while the first is under way.
  sim.faults().lineBps = 9600;

  openRealWindow();
  key("compare", QString());
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
      << log.right(1500).toStdString();
  for (int code : sentTables(c.version))
    EXPECT_EQ(built(config, code, c.version).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
        << "table " << code;

  // The requests the exchange got: at most 2.5 a table. The log says how many the Load asked
  // for again itself (a "Getting" line each).
  const QList<int> fetched = transfer::fetchedTables(c.version);
  const QList<int> asked = tablesOf(0x02);
  RecordProperty("requests", static_cast<int>(asked.size()));
  RecordProperty("tables", static_cast<int>(fetched.size()));
  RecordProperty("asked_again", static_cast<int>(log.count(QStringLiteral("\r\nGetting ")) - fetched.size()));
  EXPECT_LE(asked.size() * 2, fetched.size() * 5) << "at most 2.5 requests a table: " << asked.size() << " for "
                                                  << fetched.size() << log.right(1500).toStdString();
}

std::vector<Case> cases() {
  const std::pair<int, const char*> types[] = {
      {Serial, "Serial"}, {Modem, "Modem"}, {LanToSerial, "LanToSerial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<Case> out;
  for (const auto& [type, name] : types)
    for (int ms : {2900, 3100}) out.push_back({type, name, 110, ms});
  // A last table in pieces: the Load checks it once more before it finishes.
  out.push_back({Serial, "Serial", 108, 3000});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.typeName) + "_" + std::to_string(info.param.version) + "_Late" +
         std::to_string(info.param.lateMs) + "ms";
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowExchange, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace e2e
