// A Load (and a verified Write's read-back) while a piece of an answer the program gave up is
// still on its way, placed before, inside and after the answer that follows and the next
// table's; an error reply right behind a table's first piece; an answer that comes twice.
// Every table comes from one answer to its latest request: a piece of another answer makes
// the table (or the next one) be asked for again, so the transfer finishes with the exchange's
// tables or fails leaving the open file as it was. It never finishes with another table's bytes.
#include "WholeTransfer.h"

#include <QFile>
#include <QMap>
#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

constexpr int kVersion = 110;

// Where the held piece goes out: when the exchange gets the table's request again or the next
// table's, or before piece `ok` of the answer to one of them (after the PC's OK number `ok`).
enum class At { Nowhere, BeforeAgain, InAgain, BeforeNext, InNext };

struct Row {
  std::string name;
  int table;      // the table whose answer is given up (or broken off, or sent twice)
  int piece;      // the piece of its first answer held back
  At at;
  int ok;
  int errors;     // error replies, each right behind the table's first piece
  bool twice;     // the table's answer comes twice
  bool readBack;  // in a verified Write's read-back, not in a Load
  int asked;      // requests of the table
  int askedNext;  // requests of the next table
};

struct Case {
  int type;
  const char* typeName;
  Row row;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.typeName << " " << c.row.name; }

class StaleAnswer : public WholeTransfer, public ::testing::WithParamInterface<Case> {
 protected:
  QByteArray fileBytes() const {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Fills the number pools of tables 5 and 6 to their last byte from their first class, each
  // with other digits, so that no piece of one is alike the piece of the other with its number.
  void fillNumberPools(const QString& path) {
    platform::ProfileBatch batch;
    for (const auto& [prefix, digits] : {std::pair{"", "1234567812345678"}, std::pair{"A", "8765432187654321"}}) {
      QStringList numbers(113, QString::fromLatin1(digits));  // 113 x 9 bytes, then 7: 1,024
      numbers << QString::fromLatin1(digits).left(12);
      for (int cls = 1; cls <= 20; ++cls)
        WriteKey(path, QStringLiteral("COR"), QString::fromLatin1(prefix) + QStringLiteral("%1").arg(cls, 2, 10, QLatin1Char('0')),
                 cls == 1 ? numbers.join(QLatin1Char('|')) : QString());
    }
    batch.commit();
  }
  // Piece `n` of the exchange's answer of table `code` (as it numbers them: 55 bytes, then 59).
  QByteArray pieceOf(int code, int n) {
    const QByteArray t = sim.exchange().table(code);
    return n == 0 ? t.left(55) : t.mid(55 + 59 * (n - 1), 59);
  }
};

TEST_P(StaleAnswer, EveryTableComesFromOneAnswerToItsLatestRequest) {
  const Case c = GetParam();
  const Row& r = c.row;
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(kVersion);
  const int next = r.table + 1;
  if (r.readBack) {
    writeTables(config, kVersion, 9);
    fillNumberPools(config);
  } else {
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writeTables(canon, kVersion, 9);
    fillNumberPools(canon);
    for (int code : sentTables(kVersion)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, kVersion))) << code;
    // A piece of the table given up that took the place of the next table's would go unseen
    // if the two held the same bytes there.
    if (r.at == At::InNext) ASSERT_NE(pieceOf(r.table, r.piece).toHex(), pieceOf(next, r.ok).toHex());
  }

  pbxsim::Faults& f = sim.faults();
  if (r.at != At::Nowhere) {
    f.staleTable = r.table;
    f.stalePiece = r.piece;
  }
  if (r.twice) f.twiceTable = r.table;
  // Breaks the table's answers off from its first request on, and places the held piece by
  // what the exchange received.
  QMap<int, int> requests;
  int current = -1, oks = 0;
  bool released = false;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &sim, [&](const pbxsim::Command& cmd) {
    if (cmd.code == 0x02 && cmd.payload.size() == 2) {
      current = quint8(cmd.payload[0]) + 256 * quint8(cmd.payload[1]);
      ++requests[current];
      oks = 0;
      if (r.errors && current == r.table && requests[current] == 1) {
        f.breakAfterPiece = 1;
        f.breakCount = r.errors;
        f.breakWithError = true;
        f.breakErrorAtOnce = true;
      }
    } else if (cmd.code == 0x80) {
      ++oks;
    } else {
      return;
    }
    if (released) return;
    const bool again = current == r.table && requests[r.table] == 2;
    const bool first = current == next && requests[next] == 1;
    const bool now = cmd.code == 0x02 ? (r.at == At::BeforeAgain && again) || (r.at == At::BeforeNext && first)
                                      : (r.at == At::InAgain && again && oks == r.ok) ||
                                            (r.at == At::InNext && first && oks == r.ok);
    if (!now) return;
    released = true;
    sim.sendStalePiece();
  });

  openRealWindow();
  key("compare", r.readBack ? QStringLiteral("1") : QString());  // as the Load writes it
  const QByteArray before = fileBytes();
  if (!r.readBack) dialogs.answers.push_back(platform::vbYes);
  transferWith(r.readBack ? win->cmdWrite : win->cmdLoad, r.readBack);
  const QString log = win->logText();
  RecordProperty("requests", requests[r.table]);
  RecordProperty("requests_next", requests[next]);
  EXPECT_EQ(released, r.at != At::Nowhere);
  EXPECT_EQ(requests[r.table], r.asked) << log.right(1500).toStdString();
  EXPECT_EQ(requests[next], r.askedNext);

  if (r.errors > 3) {
    // The fourth error reply ends the Load where it stands; the open file stays as it was.
    EXPECT_FALSE(log.contains(QStringLiteral("Get All Config Finished")));
    EXPECT_TRUE(log.endsWith(QString(26, QLatin1Char('.')) + QStringLiteral("Failed"))) << log.right(400).toStdString();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fileBytes(), before);
    return;
  }
  if (r.readBack) {
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << log.right(1500).toStdString();
  } else {
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
        << log.right(1500).toStdString();
  }
  // The file and the exchange hold the same tables: nothing of another answer in either.
  for (int code : sentTables(kVersion))
    EXPECT_EQ(built(config, code, kVersion).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
        << "table " << code;
}

std::vector<Row> rows() {
  // Table 5 (1,064 bytes) comes in 19 pieces: 0 to 17 carry 55 or 59 bytes, 18 the last 6;
  // table 6 has the same size. Table 4's piece 18 carries 59 bytes.
  return {
      {"StaleBeforeTheNewAnswer", 5, 3, At::BeforeAgain, 0, 0, false, false, 3, 1},
      {"StaleInsideTheNewAnswerAtItsNumber", 5, 3, At::InAgain, 3, 0, false, false, 2, 1},
      {"StaleInsideTheNewAnswerAtAnotherNumber", 5, 3, At::InAgain, 5, 0, false, false, 3, 1},
      {"StaleAfterTheNewAnswer", 5, 3, At::InAgain, 19, 0, false, false, 2, 2},
      {"StaleBeforeTheNextTable", 5, 3, At::BeforeNext, 0, 0, false, false, 2, 2},
      {"StaleInsideTheNextTableAtItsNumber", 5, 3, At::InNext, 3, 0, false, false, 2, 2},
      {"StaleInsideTheNextTableAtAnotherNumber", 5, 3, At::InNext, 5, 0, false, false, 2, 2},
      {"StaleAsTheNextTablesLastPieceFitting", 5, 18, At::InNext, 18, 0, false, false, 2, 2},
      {"StaleAsTheNextTablesLastPieceTooLong", 4, 18, At::InNext, 18, 0, false, false, 2, 2},
      {"StaleInTheReadBack", 5, 3, At::InNext, 3, 0, false, true, 2, 2},
      {"OneErrorWithTheFirstPiece", 5, 0, At::Nowhere, 0, 1, false, false, 2, 1},
      {"TwoErrorsWithTheFirstPiece", 5, 0, At::Nowhere, 0, 2, false, false, 3, 1},
      {"ThreeErrorsWithTheFirstPiece", 5, 0, At::Nowhere, 0, 3, false, false, 4, 1},
      {"FourErrorsWithTheFirstPiece", 5, 0, At::Nowhere, 0, 4, false, false, 4, 0},
      {"AWholeAnswerTwice", 5, 0, At::Nowhere, 0, 0, true, false, 1, 2},
  };
}

std::vector<Case> cases() {
  const std::pair<int, const char*> types[] = {{Serial, "Serial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<Case> out;
  for (const auto& [type, name] : types)
    for (const Row& r : rows()) out.push_back({type, name, r});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.typeName) + "_" + info.param.row.name;
}

INSTANTIATE_TEST_SUITE_P(TestClock, StaleAnswer, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace e2e
