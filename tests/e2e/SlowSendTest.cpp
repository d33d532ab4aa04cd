// Sends to a slow exchange that refuses one command in the middle: every answer comes after
// the program has tried again, and the exchange answers the repeat as well. A billing send and
// a send-all (the Write of frmConnect) either complete with the exchange holding what was sent,
// or fail with their message; never complete with a command the exchange refused. Without an
// error the send completes.
#include "WholeTransfer.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"

#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

// The answers come around the command layer's 3-second repeat: a slower clock than the other
// transfers' keeps the order of a busy machine's events as it is in real time.
constexpr double kSlowSpeed = 10;

// Makes every answer of the simulator late: a packet is answered `firstMs` after it came, the
// same packet sent again `repeatMs` after. A repeat answered sooner than the first packet puts
// the answer owed to one command's repeat inside the first wait of the next command, whatever
// the machine's pace.
class LateAnswers {
 public:
  LateAnswers(pbxsim::Simulator& sim, int firstMs, int repeatMs) : sim_(sim) {
    sim.faults().lateMs = firstMs;
    auto last = std::make_shared<QByteArray>();
    watch_ = QObject::connect(&sim, &pbxsim::Simulator::traced, &context_,
                              [&sim, last, firstMs, repeatMs](const pbxsim::TraceEntry& e) {
                                // The packet as it came (frame, bare packet or envelope), before
                                // it is answered.
                                if (e.dir != pbxsim::Dir::In || e.bytes.isEmpty()) return;
                                if (!e.text.startsWith(QLatin1String("data frame:")) &&
                                    !e.text.startsWith(QLatin1String("packet:")) &&
                                    !e.text.startsWith(QLatin1String("envelope:")))
                                  return;
                                sim.faults().lateMs = e.bytes == *last ? repeatMs : firstMs;
                                *last = e.bytes;
                              });
  }
  // Every answer from here on comes at once.
  void stop() {
    QObject::disconnect(watch_);
    sim_.faults().lateMs = 0;
  }

 private:
  pbxsim::Simulator& sim_;
  QObject context_;
  QMetaObject::Connection watch_;
};

// Error replies to the first `count` times the exchange would carry out a command `target`
// picks (tries of it included), and to no other command. Returns the number given so far.
std::shared_ptr<int> refuse(pbxsim::Simulator& sim, QObject* context,
                            std::function<bool(const pbxsim::Command&)> target, int count) {
  auto given = std::make_shared<int>(0);
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, context,
                   [&sim, given, target, count](const pbxsim::Command& c) {
                     // Told as the command is recorded, before the exchange carries it out.
                     const bool error = target(c) && *given < count;
                     if (error) ++*given;
                     sim.faults().errorCode = c.code;
                     sim.faults().errorCount = error ? 1 : 0;
                   });
  return given;
}

struct Case {
  int type;
  const char* typeName;
  int firstMs;   // how late the answer to a packet comes
  int repeatMs;  // and the answer to the same packet sent again
  int errors;    // error replies to the command in the middle
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.typeName << " late " << c.firstMs << "/" << c.repeatMs << " ms, " << c.errors << " errors";
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const auto& [type, name] : {std::pair<int, const char*>{Lan, "Lan"}, {Serial, "Serial"}}) {
    out.push_back({type, name, 3100, 3100, 0});
    out.push_back({type, name, 3500, 3100, 1});
    out.push_back({type, name, 3500, 3100, 2});
  }
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.typeName) + "_Late" + std::to_string(c.firstMs) + "Repeat" + std::to_string(c.repeatMs) + "_" +
         std::to_string(c.errors) + "Errors";
}

// The billing send: three files of one packet each, the first sector of table 1 refused.
class SlowBillingSend : public TransferWindowE2E<frmBilling>, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowBillingSend, CompletesOnlyWithTheFilesOnTheExchange) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  clk::setSpeed(kSlowSpeed);
  sim.setSpeed(kSlowSpeed);
  useType(c.type);
  if (HasFatalFailure()) return;
  const QString folder = dir.filePath(QStringLiteral("billing"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QList<QByteArray> files;
  for (int table = 0; table < 3; ++table) {
    QByteArray bytes(20 + 10 * table, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + table + 1);
    QFile f(billing::billingFilePath(folder, table));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    files << bytes;
  }
  openWindow();
  LateAnswers late(sim, c.firstMs, c.repeatMs);
  const auto refused = refuse(sim, win.get(), [](const pbxsim::Command& cmd) {
    return cmd.code == 0x03 && cmd.payload.size() >= 2 && cmd.payload[0] == 1 && cmd.payload[1] == 0;
  }, c.errors);
  scriptLogin({password});
  win->txtFolder->setText(folder);
  dialogs.answers.push_back(platform::vbYes);  // send the billing files
  dialogs.answers.push_back(platform::vbYes);  // although some are missing
  const qint64 start = clk::nowMs();
  run(win->cmdWrite);
  RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));

  const QStringList lines = logLines();
  const QString log = win->logText().right(2500);
  EXPECT_EQ(*refused, c.errors) << log.toStdString();
  RecordProperty("completed", lines.last() == QStringLiteral("Send billing files completed.") ? 1 : 0);
  if (lines.last() == QStringLiteral("Send billing files completed.")) {
    for (int table = 0; table < 3; ++table)
      EXPECT_EQ(sim.exchange().billingTable(table).toHex().toStdString(), files[table].toHex().toStdString())
          << "completed, but the exchange holds another table " << table << "\n" << log.toStdString();
  } else {
    EXPECT_GT(c.errors, 0) << "a slow exchange without errors gets every file\n" << log.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Cannot send data (RE)")) << log.toStdString();
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Cannot send data (RE)"));
  }
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowBillingSend, ::testing::ValuesIn(cases()), caseName);

// The send-all: every answer late until table 4 (27,500 bytes, 467 pieces, each of them answered
// late would take half an hour) is under way, the PABX Mode table (2) refused.
class SlowSendAll : public WholeTransfer, public ::testing::WithParamInterface<Case> {};

TEST_P(SlowSendAll, FinishesOnlyWithTheFileOnTheExchange) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its fault knobs");
  clk::setSpeed(kSlowSpeed);
  sim.setSpeed(kSlowSpeed);
  useType(c.type);
  if (HasFatalFailure()) return;
  const int version = 110;
  sim.setVersion(version);
  writeTables(config, version, 7);
  ASSERT_NE(sim.exchange().table(2), built(config, 2, version)) << "the refused table must show when it is missed";
  openRealWindow();
  LateAnswers late(sim, c.firstMs, c.repeatMs);
  QObject::connect(win->Text1, &QPlainTextEdit::textChanged, win.get(), [this, &late] {
    if (win->logText().contains(QStringLiteral("\r\nSending Port..."))) late.stop();
  });
  const auto refused = refuse(sim, win.get(), [](const pbxsim::Command& cmd) {
    return cmd.code == 0x01 && cmd.payload.size() >= 2 && cmd.payload[0] == 2 && cmd.payload[1] == 0;
  }, c.errors);
  const qint64 start = clk::nowMs();
  transferWith(win->cmdWrite, false);
  RecordProperty("program_ms", static_cast<int>(clk::nowMs() - start));

  const QString log = win->logText().right(2500);
  EXPECT_EQ(*refused, c.errors) << log.toStdString();
  const bool finished = dialogs.texts() == QStringList{QStringLiteral("Send All Data Config Finished")};
  RecordProperty("completed", finished ? 1 : 0);
  if (finished) {
    for (int code : sentTables(version))
      EXPECT_EQ(sim.exchange().table(code).toHex().toStdString(), built(config, code, version).toHex().toStdString())
          << "finished, but the exchange holds another table " << code << "\n" << log.toStdString();
  } else {
    EXPECT_GT(c.errors, 0) << "a slow exchange without errors gets every table\n" << log.toStdString();
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.boxes.back().text.endsWith(QStringLiteral("failed (RE)"))) << dialogs.boxes.back().text.toStdString();
    EXPECT_FALSE(win->logText().contains(QStringLiteral("Finished"))) << log.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(TestClock, SlowSendAll, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace e2e
