// Tables whose bytes hold what looks like a reply of the exchange (21 00, any byte, a reply
// code) at every offset of their pieces: a Load fetches each once and the file holds the
// exchange's tables, at every version; a verified Write reads each back once and finishes. On
// LAN, where one arrival carries no length, a piece is never taken apart at such bytes.
#include "WholeTransfer.h"

#include <QSet>
#include <string>

namespace e2e {
namespace {

using namespace pbxlink;

constexpr char kReplyCodes[] = {char(0x80), char(0x8F), char(0x8B), char(0x88), char(0x82),
                                char(0x8E), char(0x89), char(0x0D), char(0x84)};

struct Case {
  int type;
  const char* typeName;
  int version;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.typeName << " " << c.version; }

class ReplyHeadTables : public WholeTransfer {
 protected:
  // Writes every table of `version` into `path` from records full of replies' heads, back to
  // back (21 00 00 and a code), each table at another phase; where a table's builder does not
  // take such a record, the heads are spread further apart. What the builders then make of the
  // file is what the exchange holds.
  static void writeHeadedTables(const QString& path, int version) {
    for (int code : sentTables(version)) {
      const int len = records::TableLength(code, version);
      for (const int every : {4, 5, 7, 11, 0}) {
        QByteArray bytes(len, '\0');
        for (int at = every ? code % every : len, n = 0; at + 4 <= len; at += every, ++n) {
          bytes[at] = 0x21;
          bytes[at + 1] = 0;
          bytes[at + 2] = 0;
          bytes[at + 3] = kReplyCodes[(n + code) % sizeof kReplyCodes];
        }
        // Parsed, built and parsed again: what the builders make of the file is what they made
        // of it before (a record such as an account of no port is sent otherwise than it came).
        records::Built b = parseInto(path, code, version, bytes);
        if (b.ok()) b = parseInto(path, code, version, b.bytes);
        if (b.ok()) break;
      }
    }
  }

  // The offsets of the further pieces (from a piece's first byte, as it comes) at which one of
  // `tables`' pieces, as the exchange cuts them (55 bytes, then 59), holds a reply's head.
  static QSet<int> headOffsets(const QList<QByteArray>& tables) {
    QSet<int> offsets;
    for (const QByteArray& t : tables)
      for (int start = 55; start < t.size(); start += 59) {
        const QByteArray piece = t.mid(start, 59);
        for (int i = 0; i + 3 < piece.size(); ++i)
          if (piece[i] == 0x21 && piece[i + 1] == 0 &&
              QByteArrayView(kReplyCodes, sizeof kReplyCodes).contains(piece[i + 3]))
            offsets.insert(5 + i);
      }
    return offsets;
  }

  // Every offset of a further piece at which a reply could begin behind a piece: from behind
  // the shortest piece (a code, a number and a byte) to where a head still fits in a full one.
  static void expectHeadsAtEveryOffset(const QList<QByteArray>& tables) {
    const QSet<int> offsets = headOffsets(tables);
    for (int at = 6; at <= 60; ++at) EXPECT_TRUE(offsets.contains(at)) << "no table holds a reply at offset " << at;
  }
};

class ReplyHeadLoad : public ReplyHeadTables, public ::testing::WithParamInterface<Case> {};
class ReplyHeadWrite : public ReplyHeadTables, public ::testing::WithParamInterface<Case> {};

TEST_P(ReplyHeadLoad, FetchesEachTableOnce) {
  const Case c = GetParam();
  SIMULATOR_ONLY(c.type, "its tables");
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(c.version);
  const QString canon = dir.filePath(QStringLiteral("canon.tov"));
  writeHeadedTables(canon, c.version);
  QList<QByteArray> tables;
  for (int code : transfer::fetchedTables(c.version)) tables << built(canon, code, c.version);
  expectHeadsAtEveryOffset(tables);
  for (int code : sentTables(c.version)) ASSERT_TRUE(sim.exchange().setTable(code, built(canon, code, c.version))) << code;

  openRealWindow();
  dialogs.answers.push_back(platform::vbYes);
  transferWith(win->cmdLoad, false);
  const QString log = win->logText();
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
      << log.right(1500).toStdString();
  EXPECT_EQ(tablesOf(0x02), transfer::fetchedTables(c.version)) << log.right(1500).toStdString();
  for (int code : sentTables(c.version))
    EXPECT_EQ(built(config, code, c.version).toHex().toStdString(), sim.exchange().table(code).toHex().toStdString())
        << "table " << code;
}

// Against a peer the Write runs at the peer's own version: the verified send at 1.09 and 1.10.
TEST_P(ReplyHeadWrite, VerifiedReadsEachTableBackOnce) {
  const Case c = GetParam();
  if (externalPeer(c.type) && c.version != 110) GTEST_SKIP() << "the peer has one version";
  useType(c.type);
  if (HasFatalFailure()) return;
  sim.setVersion(c.version);
  writeHeadedTables(config, c.version);
  QList<QByteArray> tables;
  for (int code : sentTables(c.version)) tables << built(config, code, c.version);
  expectHeadsAtEveryOffset(tables);

  openRealWindow();
  transferWith(win->cmdWrite, true);
  const QString log = win->logText();
  const int version = exchangeVersion(log);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << log.right(1500).toStdString();
  if (version < 109) return;  // a peer of another version gets the plain send
  EXPECT_EQ(countIn(QStringLiteral(" for compare...")), sentTables(version).size()) << log.right(1500).toStdString();
  if (!simulator("its tables and its record of the commands")) return;
  EXPECT_EQ(tablesOf(0x01), sentTables(version));
  for (int code : sentTables(version))
    EXPECT_EQ(sim.exchange().table(code).toHex().toStdString(), built(config, code, version).toHex().toStdString())
        << "table " << code;
}

std::vector<Case> cases(int from) {
  std::vector<Case> out;
  for (const auto& [type, name] : {std::pair{int(Lan), "Lan"}, std::pair{int(Serial), "Serial"}})
    for (int version = from; version <= 110; ++version) out.push_back({type, name, version});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.typeName) + "_" + std::to_string(info.param.version);
}

INSTANTIATE_TEST_SUITE_P(Versions, ReplyHeadLoad, ::testing::ValuesIn(cases(100)), caseName);
INSTANTIATE_TEST_SUITE_P(Versions, ReplyHeadWrite, ::testing::ValuesIn(cases(109)), caseName);

}  // namespace
}  // namespace e2e
