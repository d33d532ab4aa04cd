// A Load (and a verified Write's read-back) while a piece of an answer the program gave up is
// still on its way, placed before, inside and after the answer that follows and another
// table's, as the last piece of the last table; an error reply right behind a table's first
// piece; an answer that comes twice. Every table comes from one answer to its latest request:
// a piece equal to one the program holds is the same data again, a piece of another answer
// makes the table (or a table taken) be asked for again, so the transfer finishes with the
// exchange's tables, in a file that reads as a clean Load's, or fails leaving the open file as
// it was. It never finishes with another table's bytes, and no table is asked for again without
// a reason.
#include "WholeTransfer.h"

#include "link/SendLogFile.h"

#include <QFile>
#include <QMap>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace pbxlink;

// Where the held piece goes out: when the exchange gets the table's request again or the first
// request of the table it lands in, or before piece `ok` of the answer to one of them (after
// the PC's OK number `ok`).
enum class At { Nowhere, BeforeAgain, InAgain, BeforeInto, InInto };

struct Row {
  std::string name;
  int version;
  int table;      // the table whose answer is given up (or broken off, or sent twice)
  int piece;      // the piece of its first answer held back
  At at;
  int into;       // the table whose answer the piece comes before or inside (0: the next one)
  int ok;
  int errors;     // error replies, each right behind the table's first piece
  bool twice;     // the table's answer comes twice
  bool readBack;  // in a verified Write's read-back, not in a Load
  int asked;      // requests of the table ("Getting" lines)
  int askedInto;  // requests of the table the piece lands in
  int bps = 0;    // the line's speed, both ways (0: as fast as it goes)
};

struct Case {
  int type;
  const char* typeName;
  Row row;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.typeName << " " << c.row.name; }

class StaleTransfer : public WholeTransfer {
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
  // The number of the last piece of the exchange's answer of table `code` at `version`.
  static int lastPiece(int code, int version) {
    const int length = records::TableLength(code, version);
    return length <= 55 ? 0 : 1 + (length - 56) / 59;
  }
  // Gives the exchange the tables of a file with a value in every table, each number pool
  // filled apart.
  void fillExchange(int version) {
    const QString canon = dir.filePath(QStringLiteral("canon.tov"));
    writeTables(canon, version, 9);
    fillNumberPools(canon);
    for (int code : sentTables(version)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, version))) << code;
  }
  // The Load finished with the exchange's tables, in a file that reads as a clean Load's.
  void expectTheExchangesTables(int version, const QString& log) {
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
        << log.right(1500).toStdString();
    for (int code : sentTables(version))
      EXPECT_EQ(built(config, code, version).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
          << "table " << code;
    const QByteArray loaded = fileBytes();
    sim.faults() = pbxsim::Faults();
    dialogs.boxes.clear();
    dialogs.answers.push_back(platform::vbYes);
    transferWith(win->cmdLoad, false);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")});
    EXPECT_EQ(loaded.toStdString(), fileBytes().toStdString());
  }
  // Why a table was asked for again, from the trace, for a failure's message.
  static std::string why() {
    QFile f(SendLogFile::defaultPath());
    QStringList lines;
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& l : f.readAll().split('\n'))
        if (l.contains("!Error") || l.contains("Get config") || l.contains("Get Config")) lines << QString::fromLatin1(l.trimmed());
    return lines.join(QLatin1Char('\n')).toStdString();
  }
};

class StaleAnswer : public StaleTransfer, public ::testing::WithParamInterface<Case> {};

struct TypeCase {
  int type;
  const char* typeName;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.typeName; }

class StaleReadBack : public StaleTransfer, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(StaleAnswer, EveryTableComesFromOneAnswerToItsLatestRequest) {
  const Case c = GetParam();
  const Row& r = c.row;
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(r.version);
  const QList<int> fetched = transfer::fetchedTables(r.version);
  const QList<int> order = r.readBack ? sentTables(r.version) : fetched;
  const int into = r.into ? r.into : order.value(order.indexOf(r.table) + 1);
  const int after = order.value(order.indexOf(into) + 1);  // 0 past the last table
  if (r.readBack) {
    writeTables(config, r.version, 9);
    fillNumberPools(config);
  } else {
    fillExchange(r.version);
    if (HasFatalFailure()) return;
    // A piece of the table given up that took the place of another table's would go unseen
    // if the two held the same bytes there.
    if (r.at == At::InInto) {
      ASSERT_NE(pieceOf(r.table, r.piece).toHex(), pieceOf(into, r.ok).toHex());
    }
  }

  pbxsim::Faults& f = sim.faults();
  f.lineBps = r.bps;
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
    const bool first = current == into && requests[into] == 1;
    const bool now = cmd.code == 0x02 ? (r.at == At::BeforeAgain && again) || (r.at == At::BeforeInto && first)
                                      : (r.at == At::InAgain && again && oks == r.ok) ||
                                            (r.at == At::InInto && first && oks == r.ok);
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
  // The requests the transfer made of a table, each under a "Getting" line of its own (a
  // request the command layer repeats when its answer is late is one of them).
  auto asked = [&](int code) {
    return static_cast<int>(log.count(QStringLiteral("\r\nGetting ") + records::GetTableName(code) +
                                      (r.readBack ? QStringLiteral(" for compare...") : QStringLiteral("..."))));
  };
  RecordProperty("requests", asked(r.table));
  RecordProperty("requests_into", asked(into));
  EXPECT_EQ(released, r.at != At::Nowhere);
  EXPECT_EQ(asked(r.table), r.asked) << why();
  if (r.twice && c.type == Lan) {
    // On LAN the next table's first pieces may come in one arrival, which cannot be taken
    // apart, when the exchange took the OK of a piece of the answer sent again for that of
    // the next table's first piece: the next table is then asked for again.
    EXPECT_LE(asked(into), r.askedInto + 1);
  } else {
    EXPECT_EQ(asked(into), r.askedInto) << why();
  }
  // No other table is asked for again, but the one after the table the piece landed in, whose
  // request may have been under way when that table was found to hold another answer's piece.
  for (int code : order) {
    if (code == r.table || code == into) continue;
    if (code == after)
      EXPECT_LE(asked(code), r.errors > 3 ? 0 : 2) << "table " << code;
    else if (r.errors <= 3)
      EXPECT_EQ(asked(code), 1) << "table " << code;
  }

  if (r.errors > 3) {
    // The fourth error reply ends the Load where it stands; the open file stays as it was.
    EXPECT_FALSE(log.contains(QStringLiteral("Get All Config Finished")));
    EXPECT_TRUE(log.endsWith(QString(26, QLatin1Char('.')) + QStringLiteral("Failed"))) << log.right(400).toStdString();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fileBytes(), before);
    return;
  }
  if (!r.readBack) {
    // The file and the exchange hold the same tables, and the file reads as a clean Load's,
    // key by key and in their order.
    expectTheExchangesTables(r.version, log);
    return;
  }
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << log.right(1500).toStdString();
  // The file and the exchange hold the same tables: nothing of another answer in either.
  for (int code : sentTables(r.version))
    EXPECT_EQ(built(config, code, r.version).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
        << "table " << code;
}

// A verified Write whose read-back of a table is completed by a piece of an answer given up,
// equal to what was sent, while the exchange's own piece shows the table held otherwise: the
// table is read back again and sent again, not passed as verified.
TEST_P(StaleReadBack, ATableReadBackThatHeldAnotherAnswersPieceIsReadAgain) {
  const int type = GetParam().type;
  SIMULATOR_ONLY(type, "its fault knobs");
  useType(type);
  if (HasFatalFailure()) return;
  // Group Out: 2,112 bytes in 36 pieces, the last of 51 bytes, long enough on the line that
  // the read-back is taken before the exchange's own last piece has come.
  constexpr int kVersion = 110, kTable = 11, kLast = 35;
  sim.setVersion(kVersion);
  writeTables(config, kVersion, 9);
  pbxsim::Faults& f = sim.faults();
  f.lineBps = 9600;  // the exchange's own piece comes after the table was taken
  f.staleTable = kTable;
  f.stalePiece = kLast;
  // The first read-back's last piece is held back (it stalls and is asked for again); the
  // answers after it carry the table's last byte otherwise, twice, and the held piece goes out
  // in place of the second answer's own.
  int requests = 0, oks = 0;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &sim, [&](const pbxsim::Command& cmd) {
    if (cmd.code == 0x02 && cmd.payload.size() == 2 && quint8(cmd.payload[0]) == kTable) {
      oks = 0;
      if (++requests == 2) {
        f.corruptTable = kTable;
        f.corruptTableCount = 2;
      }
    } else if (cmd.code == 0x80 && requests == 2 && ++oks == kLast) {
      sim.sendStalePiece();
    }
  });
  openRealWindow();
  transferWith(win->cmdWrite, true);
  const QString log = win->logText();
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << log.right(1500).toStdString();
  EXPECT_EQ(tablesOf(0x01).count(kTable), 2) << log.right(1500).toStdString();
  EXPECT_EQ(log.count(QStringLiteral("\r\nGetting Group Out for compare...")), 4);
  for (int code : sentTables(kVersion))
    EXPECT_EQ(sim.exchange().table(code).toHex().toStdString(), built(config, code, kVersion).toHex().toStdString())
        << "table " << code;
}

// A mini-bar record reply carrying the number of the table being read back, after the
// table's first piece: no mini-bar record is asked for, so it changes nothing; the read-back
// takes the whole table, which compares equal, and the table is sent once.
TEST_P(StaleReadBack, AMiniBarRecordDuringAReadBackChangesNothing) {
  const int type = GetParam().type;
  SIMULATOR_ONLY(type, "its fault knobs");
  useType(type);
  if (HasFatalFailure()) return;
  constexpr int kVersion = 110, kTable = 11;
  sim.setVersion(kVersion);
  writeTables(config, kVersion, 9);
  int requests = 0, oks = 0;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &sim, [&](const pbxsim::Command& cmd) {
    if (cmd.code == 0x02 && cmd.payload.size() == 2 && quint8(cmd.payload[0]) == kTable) {
      ++requests;
      oks = 0;
    } else if (cmd.code == 0x80 && requests == 1 && ++oks == 1) {
      sim.sendReply(0x88, QByteArray::fromHex("000b00") + QByteArray("Beer").leftJustified(20, '\0') + QByteArray::fromHex("1000"));
    }
  });
  openRealWindow();
  transferWith(win->cmdWrite, true);
  const QString log = win->logText();
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << log.right(1500).toStdString();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(tablesOf(0x01).count(kTable), 1) << log.right(1500).toStdString();
  EXPECT_EQ(log.count(QStringLiteral("\r\nGetting Group Out for compare...")), 1);
  for (int code : sentTables(kVersion))
    EXPECT_EQ(sim.exchange().table(code).toHex().toStdString(), built(config, code, kVersion).toHex().toStdString())
        << "table " << code;
}

// A piece of another answer completes a table (the exchange's own last piece of it held back),
// the table is taken, and the exchange's own last piece comes with the next command, after
// something else: a first piece of another table, a first piece announcing more than the
// receive buffer holds, a mini-bar record nobody asked for (each written in one with the own
// piece when it comes with the command: one LAN arrival), or, on LAN, in one read with the reply
// to the command; or a data reply, after which no piece is stored or answered until the next
// first piece; or a data reply, bare or not, right behind it in one write. The table is fetched
// again whatever came between, and a fetch again leaves the next table its own tries. Where a data
// reply and the own last piece come right behind the other answer's piece, before the table is
// taken (in one write where the row merges them), the table is asked for again. Where another
// answer's pieces stand from the piece before the last on (the exchange's own held back, and the
// rest of its answer taken back), the own piece before the last comes alone with the next command
// (its answer late), and the table is fetched again all the same. Where pieces of other answers
// come with the next command before the own last piece, each in a write of its own, one that the
// own piece follows by its number (a run) included, the table is fetched again too.
enum class Stray { None, FirstPiece, Oversize, MiniBarRecord, DataReply, BareDataReply };

// A further piece of another answer: piece `below` places before the last of table `table`'s
// answer.
struct Foreign {
  int table;
  int below;
};

struct PieceRow {
  std::string name;
  int version;
  int into;         // the table another answer's piece completes
  int from;         // the table of the same size whose piece it is
  Stray stray;      // what comes, with the next command, before the table's own last piece
  bool withPiece;   // it comes right behind the other answer's piece instead
  int errorsNext;   // error replies in the next table after the fetch again, each behind its first piece
  bool merge;       // the own last piece goes out in one write with the reply to the next command
  int askedNext;    // requests of the next table, at least
  int askedNextMax; // and at most
  bool beforeTake = false;  // the stray reply and the own last piece come at once, before the take
  bool strayBehind = false; // the stray reply comes right behind the own piece, in one write
  bool middle = false;      // another answer's pieces from the piece before the last, that piece the own one held
  std::vector<Foreign> foreign = {};  // pieces of other answers that come, in turn, before the own last piece
};

// A row of a table of cases, on one connection type.
template <class Row>
struct TypedCase {
  int type;
  const char* typeName;
  Row row;
};

template <class Row>
void PrintTo(const TypedCase<Row>& c, std::ostream* os) {
  *os << c.typeName << " " << c.row.name;
}

using PieceCase = TypedCase<PieceRow>;

class CompletedByAnotherAnswer : public StaleTransfer, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(CompletedByAnotherAnswer, TheTableIsFetchedAgainWhateverComesBetween) {
  const PieceCase c = GetParam();
  const PieceRow& r = c.row;
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(r.version);
  fillExchange(r.version);
  if (HasFatalFailure()) return;
  const QList<int> order = transfer::fetchedTables(r.version);
  const int next = order.value(order.indexOf(r.into) + 1);  // 0 past the last table
  const int last = lastPiece(r.into, r.version);
  ASSERT_EQ(lastPiece(r.from, r.version), last);
  ASSERT_NE(pieceOf(r.from, last).toHex(), pieceOf(r.into, last).toHex());
  // The stray first piece names a table of many pieces that is neither asked nor next.
  constexpr int kStrayTable = 11;
  ASSERT_TRUE(r.into != kStrayTable && next != kStrayTable);
  const QByteArray strayData =
      r.stray == Stray::Oversize        ? QByteArray::fromHex("000b00" "60ea") + QByteArray(55, 'x')  // 60,000 bytes announced
      : r.stray == Stray::MiniBarRecord ? QByteArray::fromHex("000b00") + QByteArray("Beer").leftJustified(20, '\0') + QByteArray::fromHex("1000")
      : r.stray == Stray::DataReply     ? QByteArray::fromHex("000b00") + QByteArray(10, 'd')
      : r.stray == Stray::BareDataReply ? QByteArray()
                                        : QByteArray::fromHex("000b00") +
                                              QByteArray(1, char(records::TableLength(kStrayTable, r.version) & 0xFF)) +
                                              QByteArray(1, char(records::TableLength(kStrayTable, r.version) >> 8)) +
                                              pieceOf(kStrayTable, 0);
  const quint8 strayCode = r.stray == Stray::MiniBarRecord                                ? 0x88
                           : r.stray == Stray::DataReply || r.stray == Stray::BareDataReply ? 0x84
                                                                                             : 0x82;
  // The own piece held back: the last, or the one before it.
  const int held = r.middle ? last - 1 : last;
  if (r.middle) {
    ASSERT_NE(pieceOf(r.from, held).toHex(), pieceOf(r.into, held).toHex());
  }

  pbxsim::Faults& f = sim.faults();
  f.staleTable = r.into;  // its own piece is held back at its turn, and the rest taken back
  f.stalePiece = held;
  if (r.beforeTake) f.staleLateMs = 0;  // and sent right after it
  QMap<int, int> requests;
  int current = -1, oks = 0;
  bool completed = false, released = false;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &sim, [&](const pbxsim::Command& cmd) {
    if (cmd.code == 0x80) {
      if (!completed && current == r.into && requests[r.into] == 1 && ++oks >= held) {
        // Another answer's piece in place of the exchange's own.
        const QByteArray other = QByteArray(1, char(oks)) + pieceOf(r.from, oks);
        if (oks < last) {
          sim.sendReply(0x8E, other);
          return;
        }
        completed = true;
        if (r.beforeTake) {
          // The other answer's piece and the stray reply now, the own piece right behind them.
          released = true;
          const QByteArray stray = QByteArray::fromHex("210000") + char(strayCode) + strayData;
          if (r.merge) {
            f.mergeCount = 1;  // the two with the own piece: one write on TCP
            sim.sendReply(0x8E, other + stray);
          } else {
            sim.sendReply(0x8E, other);
            sim.sendReply(strayCode, strayData);
          }
          return;
        }
        sim.sendReply(0x8E, other);
        if (r.stray != Stray::None && r.withPiece) sim.sendReply(strayCode, strayData);
      }
      return;
    }
    if (cmd.code == 0x89) return;
    if (cmd.code == 0x02 && cmd.payload.size() == 2) {
      current = quint8(cmd.payload[0]) + 256 * quint8(cmd.payload[1]);
      oks = 0;
      if (++requests[current] == 2 && current == next && r.errorsNext) {
        f.breakAfterPiece = 1;
        f.breakCount = r.errorsNext;
        f.breakWithError = true;
        f.breakErrorAtOnce = true;
      }
    }
    if (!completed || released) return;
    // The first command after the table was completed: the next request, or the probe.
    released = true;
    // The stray reply and the own piece go out in one write (on TCP); the own piece and the
    // reply to the command, where the row says so; the own piece and the stray reply behind it.
    // The own middle piece comes alone: the answer to the command comes late.
    if (r.stray != Stray::None && !r.withPiece && !r.strayBehind) {
      f.mergeCount = 1;
      sim.sendReply(strayCode, strayData);
    }
    if (r.merge || r.strayBehind) f.mergeCount = 1;
    if (r.middle) {
      f.lateMs = 500;
      f.lateCount = 1;
    }
    for (const Foreign& p : r.foreign) {
      const int number = last - p.below;
      sim.sendReply(0x8E, QByteArray(1, char(number)) + pieceOf(p.table, number));
    }
    sim.sendStalePiece();
    if (r.strayBehind) sim.sendReply(strayCode, strayData);
  });

  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();
  auto asked = [&](int code) {
    return static_cast<int>(log.count(QStringLiteral("\r\nGetting ") + records::GetTableName(code) + QStringLiteral("...")));
  };
  EXPECT_TRUE(released);
  EXPECT_EQ(asked(r.into), 2) << why();
  if (next) {
    EXPECT_GE(asked(next), r.askedNext) << why();
    EXPECT_LE(asked(next), r.askedNextMax) << why();
  }
  for (int code : order)
    if (code != r.into && code != next) EXPECT_EQ(asked(code), 1) << "table " << code;
  expectTheExchangesTables(r.version, log);
}

std::vector<PieceRow> pieceRows() {
  // Tables of one size whose last piece can stand for the other's, and shows in the file where
  // it does: 9 and 26 (100 bytes: 55 + 45), 26 the last at 1.00; 5 and 6 (1,064 bytes, piece
  // 18 the last 6); 45 (80 bytes: 55 + 25), the last at 1.08, and 41; 1 and 42 (400 bytes,
  // piece 6 the last 50).
  std::vector<PieceRow> out;
  const struct {
    int version, into, from, lastInto, lastFrom;
  } pairs[] = {{100, 9, 26, 26, 9}, {108, 6, 5, 45, 41}, {110, 42, 1, 0, 0}};
  for (const auto& p : pairs) {
    const std::string v = std::to_string(p.version);
    out.push_back({"AFirstPieceOfAnotherTableBeforeTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::FirstPiece, false, 0, false, 2, 2});
    out.push_back({"AnOversizeFirstPieceBeforeTheTake" + v, p.version, p.into, p.from, Stray::Oversize, true, 0, false, 1, 2});
    out.push_back({"AnOversizeFirstPieceBeforeTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::Oversize, false, 0, false, 2, 2});
    out.push_back({"AMiniBarRecordBeforeTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::MiniBarRecord, false, 0, false, 2, 2});
    out.push_back({"ADataReplyInItsOwnReadBeforeTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::DataReply, true, 0, false, 2, 2});
    out.push_back({"ADataReplyBeforeTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::DataReply, false, 0, false, 2, 2});
    out.push_back({"ThreeErrorsInTheNextTableAfterAFetchAgain" + v, p.version, p.into, p.from, Stray::None, false, 3, false, 5, 5});
    if (p.lastInto)
      out.push_back({"TheLastTablesOwnPieceInOneReadWithTheProbesOk" + v, p.version, p.lastInto, p.lastFrom, Stray::None, false, 0, true, 0, 0});
    // The table taken between the replies (a line that delivers them apart) has it fetched again
    // while the next table is asked for.
    out.push_back({"ADataReplyAndTheOwnLastPieceBeforeTheTake" + v, p.version, p.into, p.from, Stray::DataReply, true, 0, false, 1, 2, true});
    out.push_back({"ADataReplyAndTheOwnLastPieceBeforeTheTakeInOneWrite" + v, p.version, p.into, p.from, Stray::DataReply, true, 0, true, 1, 1, true});
    out.push_back({"ABareDataReplyBehindTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::BareDataReply, false, 0, false, 2, 2, false, true});
    out.push_back({"ADataReplyBehindTheOwnLastPiece" + v, p.version, p.into, p.from, Stray::DataReply, false, 0, false, 2, 2, false, true});
    if (records::TableLength(p.into, p.version) > 55 + 59)  // a piece between the first and the last
      out.push_back({"TheOwnMiddlePieceAfterTheTake" + v, p.version, p.into, p.from, Stray::None, false, 0, false, 2, 2, false, false, true});
  }
  // Table 6 completed by table 5's last piece (tables of one size, 19 pieces), then, with the next
  // command, pieces of other answers before the own last piece: one below the last, which the own
  // piece follows by its number, of the table 5 answer, of a longer table's (4, 8), or two of a
  // run; and one that it does not follow (two below the last, piece 3, the last again).
  const struct {
    const char* name;
    std::vector<Foreign> foreign;
    bool bothVersions;  // 1.08 too, where the own piece follows the piece before it
  } foreigns[] = {
      {"APieceOfTheAbandonedAnswerBelowTheOwnLastPiece", {{5, 1}}, true},
      {"APieceOfTableFourBelowTheOwnLastPiece", {{4, 1}}, true},
      {"APieceOfTableEightBelowTheOwnLastPiece", {{8, 1}}, true},
      {"TwoPiecesOfOneRunBelowTheOwnLastPiece", {{5, 2}, {5, 1}}, true},
      {"APieceTwoBelowTheOwnLastPiece", {{5, 2}}, false},
      {"PieceThreeOfTheAbandonedAnswer", {{5, 15}}, false},
      {"TheAbandonedAnswersLastPieceAgain", {{5, 0}}, false},
  };
  for (int version : {110, 108})
    for (const auto& f : foreigns)
      if (version == 110 || f.bothVersions)
        out.push_back({std::string(f.name) + std::to_string(version), version, 6, 5, Stray::None, false, 0, false, 2, 2, false,
                       false, false, f.foreign});
  return out;
}

std::vector<Row> rows() {
  // Table 5 (1,064 bytes) comes in 19 pieces: 0 to 17 carry 55 or 59 bytes, 18 the last 6;
  // table 6 has the same size. Table 4's piece 18 carries 59 bytes. Tables of one size whose
  // last piece can stand for the other's: 9 and 26 (100 bytes: 55 + 45), the last at 1.00;
  // 1 and 42 (400 bytes, piece 6 the last 50), 42 the last at 1.06; 41 and 45 (80 bytes: 55 +
  // 25), 45 the last at 1.08. Table 24 comes in one piece.
  return {
      // A piece of the table's own abandoned answer: the same bytes as the new answer's.
      {"StaleBeforeTheNewAnswer", 110, 5, 3, At::BeforeAgain, 0, 0, 0, false, false, 2, 1},
      {"StaleInsideTheNewAnswerAtItsNumber", 110, 5, 3, At::InAgain, 0, 3, 0, false, false, 2, 1},
      {"StaleInsideTheNewAnswerAtAnotherNumber", 110, 5, 3, At::InAgain, 0, 5, 0, false, false, 2, 1},
      {"StaleAfterTheNewAnswer", 110, 5, 3, At::InAgain, 0, 19, 0, false, false, 2, 1},
      {"StaleBeforeTheNextTable", 110, 5, 3, At::BeforeInto, 0, 0, 0, false, false, 2, 1},
      // Inside the next table: at the number it expects it is stored, and the exchange's own
      // piece then crosses it; at another number it is the table taken again.
      {"StaleInsideTheNextTableAtItsNumber", 110, 5, 3, At::InInto, 0, 3, 0, false, false, 2, 2},
      {"StaleInsideTheNextTableAtAnotherNumber", 110, 5, 3, At::InInto, 0, 5, 0, false, false, 2, 1},
      {"StaleAsTheNextTablesLastPieceFitting", 110, 5, 18, At::InInto, 0, 18, 0, false, false, 2, 2},
      {"StaleAsTheNextTablesLastPieceTooLong", 110, 4, 18, At::InInto, 0, 18, 0, false, false, 2, 1},
      {"StaleInTheReadBack", 110, 5, 3, At::InInto, 0, 3, 0, false, true, 2, 2},
      // Another table's piece completes a table that is then taken, as the exchange's own last
      // piece is still on a line of 9,600 bit/s: that piece shows it, and the table is fetched
      // again, also when it is the last one.
      {"StaleCompletesPortConfig2", 110, 1, 6, At::InInto, 42, 6, 0, false, false, 2, 2, 9600},
      {"StaleCompletesTheLastTable100", 100, 9, 1, At::InInto, 26, 1, 0, false, false, 2, 2, 9600},
      {"StaleCompletesTheLastTable106", 106, 1, 6, At::InInto, 42, 6, 0, false, false, 2, 2, 9600},
      {"StaleCompletesTheLastTable108", 108, 41, 1, At::InInto, 45, 1, 0, false, false, 2, 2, 9600},
      // A first piece of another table after Night Time, a table in one piece: Night Time is
      // not asked for again. (Table 24's first answer, held back whole, comes on the command
      // layer's own repeat of the request.)
      {"AnotherFirstPieceAfterNightTime", 110, 24, 0, At::BeforeInto, 26, 0, 0, false, false, 1, 2},
      {"OneErrorWithTheFirstPiece", 110, 5, 0, At::Nowhere, 0, 0, 1, false, false, 2, 1},
      {"TwoErrorsWithTheFirstPiece", 110, 5, 0, At::Nowhere, 0, 0, 2, false, false, 3, 1},
      {"ThreeErrorsWithTheFirstPiece", 110, 5, 0, At::Nowhere, 0, 0, 3, false, false, 4, 1},
      {"FourErrorsWithTheFirstPiece", 110, 5, 0, At::Nowhere, 0, 0, 4, false, false, 4, 0},
      {"AWholeAnswerTwice", 110, 5, 0, At::Nowhere, 0, 0, 0, true, false, 1, 1},
  };
}

// The rows of every kind at the older versions too, where the records and the tables fetched
// differ.
std::vector<Row> rowsAtOlderVersions() {
  std::vector<Row> out;
  for (int version : {100, 106, 108}) {
    for (Row r : rows()) {
      if (r.version != 110 || r.readBack || r.table != 5) continue;
      if (r.name != "StaleBeforeTheNewAnswer" && r.name != "StaleInsideTheNextTableAtItsNumber" &&
          r.name != "StaleAsTheNextTablesLastPieceFitting" && r.name != "OneErrorWithTheFirstPiece" &&
          r.name != "AWholeAnswerTwice")
        continue;
      r.version = version;
      r.name += std::to_string(version);
      out.push_back(r);
    }
  }
  return out;
}

std::vector<Case> cases() {
  const std::pair<int, const char*> types[] = {{Serial, "Serial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<Row> all = rows();
  for (const Row& r : rowsAtOlderVersions()) all.push_back(r);
  std::vector<Case> out;
  for (const auto& [type, name] : types)
    for (const Row& r : all) out.push_back({type, name, r});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.typeName) + "_" + info.param.row.name;
}

INSTANTIATE_TEST_SUITE_P(TestClock, StaleAnswer, ::testing::ValuesIn(cases()), caseName);

std::vector<PieceCase> pieceCases() {
  const std::pair<int, const char*> types[] = {{Serial, "Serial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<PieceCase> out;
  for (const auto& [type, name] : types)
    for (const PieceRow& r : pieceRows())
      if (!(r.beforeTake && r.merge) || type == Lan) out.push_back({type, name, r});  // one write: a LAN read
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, CompletedByAnotherAnswer, ::testing::ValuesIn(pieceCases()),
                         [](const ::testing::TestParamInfo<PieceCase>& info) {
                           return std::string(info.param.typeName) + "_" + info.param.row.name;
                         });

INSTANTIATE_TEST_SUITE_P(TestClock, StaleReadBack,
                         ::testing::Values(TypeCase{Serial, "Serial"}, TypeCase{Lan, "Lan"}, TypeCase{0, "Server"}),
                         [](const auto& info) { return std::string(info.param.typeName); });

// A first piece, and further pieces behind it, come while Incoming List (table 16, 350 bytes:
// 55 + 5 x 59) is asked for, right after Hunt (table 15, 1,040 bytes) was taken: the exchange
// begins an answer only for a request, and a new answer ends the one under way. Inside Incoming
// List's answer (the exchange broke it off after its first piece), a first piece ends that answer
// whatever its bytes: Hunt's (a repeat of Hunt answered late, whose pieces 1 to 5 would complete
// Incoming List at its size), or Assign Number's (table 13); Incoming List is asked for again.
// Its own first piece again (its repeated request answered too) is the same data, and its answer
// goes on from it. Hunt's first piece and pieces while Incoming List is awaited, before its answer
// begins, are the same data too. Each piece comes on the PC's OK of the one before, a LAN read
// each, or, on LAN, all in one write.
struct FirstPieceRow {
  std::string name;
  int from;       // the table whose first piece and pieces 1 to 5 come
  bool awaited;   // they come before Incoming List's first piece, not inside its answer
  bool oneWrite;  // in one write: one LAN read
  int asked;      // requests of Incoming List
};

using FirstPieceCase = TypedCase<FirstPieceRow>;

class FirstPieceInsideAnAnswer : public StaleTransfer, public ::testing::WithParamInterface<FirstPieceCase> {};

TEST_P(FirstPieceInsideAnAnswer, EndsThatAnswerUnlessItIsTheAnswersOwn) {
  const FirstPieceCase c = GetParam();
  const FirstPieceRow& r = c.row;
  SIMULATOR_ONLY(c.type, "its fault knobs");
  useType(c.type);
  if (HasFatalFailure()) return;
  constexpr int kVersion = 110, kTaken = 15, kAsked = 16, kPieces = 6;
  sim.setVersion(kVersion);
  fillExchange(kVersion);
  if (HasFatalFailure()) return;
  const QList<int> order = transfer::fetchedTables(kVersion);
  ASSERT_EQ(order.value(order.indexOf(kTaken) + 1), kAsked);
  ASSERT_EQ(records::TableLength(kAsked, kVersion), 55 + (kPieces - 1) * 59);
  ASSERT_GE(records::TableLength(r.from, kVersion), records::TableLength(kAsked, kVersion));
  for (int n = 0; r.from != kAsked && n < kPieces; ++n) ASSERT_NE(pieceOf(r.from, n).toHex(), pieceOf(kAsked, n).toHex()) << n;
  // Piece `n` of the answer of table `from`, from its code on.
  auto piece = [&](int n) {
    const int size = records::TableLength(r.from, kVersion);
    return n == 0 ? QByteArray(1, char(0x82)) + QByteArray::fromHex("00") + char(r.from) + char(0) + char(size & 0xFF) +
                        char(size >> 8) + pieceOf(r.from, 0)
                  : QByteArray(1, char(0x8E)) + char(n) + pieceOf(r.from, n);
  };
  auto send = [&](int n) { sim.sendReply(quint8(piece(n)[0]), piece(n).mid(1)); };

  pbxsim::Faults& f = sim.faults();
  int requests = 0, sent = 0;
  bool armed = false;
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &sim, [&](const pbxsim::Command& cmd) {
    if (cmd.code == 0x02 && cmd.payload.size() == 2 && quint8(cmd.payload[0]) == kAsked && ++requests == 1) {
      if (r.awaited) {
        // Before the answer to the request: the sim answers it after this.
        for (int n = 0; n < kPieces; ++n) send(n);
        sent = kPieces;
        return;
      }
      // The exchange's answer stops after its first piece; the pieces come on the PC's OKs.
      f.breakAfterPiece = 1;
      f.breakCount = 1;
      f.breakWithError = false;
      armed = true;
      return;
    }
    if (!armed) return;
    if (cmd.code != 0x80) {
      armed = false;  // another command breaks the answer off
      return;
    }
    if (r.oneWrite) {
      QByteArray rest;
      for (int n = 1; n < kPieces; ++n) rest += QByteArray::fromHex("210000") + piece(n);
      sim.sendReply(0x82, piece(0).mid(1) + rest);
      sent = kPieces;
    } else {
      send(sent++);
    }
    armed = sent < kPieces;
  });

  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();
  auto asked = [&](int code) {
    return static_cast<int>(log.count(QStringLiteral("\r\nGetting ") + records::GetTableName(code) + QStringLiteral("...")));
  };
  // A first piece that ends the answer under way has Incoming List asked for again: the probe
  // before that request breaks the pieces off, but the first piece and piece 1 came.
  if (r.asked == 1) {
    EXPECT_EQ(sent, kPieces);
  } else {
    EXPECT_GE(sent, 2);
  }
  EXPECT_EQ(asked(kAsked), r.asked) << why();
  for (int code : order) {
    if (code != kAsked) EXPECT_EQ(asked(code), 1) << "table " << code;
  }
  expectTheExchangesTables(kVersion, log);
}

std::vector<FirstPieceCase> firstPieceCases() {
  const FirstPieceRow rows[] = {
      {"TheTableTakensFirstPieceAndPieces", 15, false, false, 2},
      {"TheTableTakensFirstPieceAndPiecesInOneWrite", 15, false, true, 2},
      {"AnotherTablesFirstPieceAndPieces", 13, false, false, 2},
      {"AnotherTablesFirstPieceAndPiecesInOneWrite", 13, false, true, 2},
      {"TheAnswersOwnFirstPieceAndPiecesAgain", 16, false, false, 1},
      {"TheTableTakensFirstPieceAndPiecesWhileAwaited", 15, true, false, 1},
  };
  const std::pair<int, const char*> types[] = {{Serial, "Serial"}, {Lan, "Lan"}, {0, "Server"}};
  std::vector<FirstPieceCase> out;
  for (const auto& [type, name] : types)
    for (const FirstPieceRow& r : rows)
      if (!r.oneWrite || type == Lan) out.push_back({type, name, r});  // one write: a LAN read
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestClock, FirstPieceInsideAnAnswer, ::testing::ValuesIn(firstPieceCases()),
                         [](const ::testing::TestParamInfo<FirstPieceCase>& info) {
                           return std::string(info.param.typeName) + "_" + info.param.row.name;
                         });

}  // namespace
}  // namespace e2e
