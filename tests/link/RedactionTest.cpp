// No password byte reaches "send.log": the check-password payload and the level-password
// tables 29-31 are written as "*" on every connection type and in every trace line.

#include "LinkFixture.h"

namespace testlink {
namespace {

class RedactionTest : public LinkTest {
 protected:
  // True when the log holds the password bytes in any of the forms a line could carry them.
  bool leaks() const {
    const QString all = log.all();
    return all.contains(QStringLiteral("34h")) || all.contains(QStringLiteral("34H")) ||
           all.contains(QStringLiteral("-52-")) || all.contains(QStringLiteral("56h")) ||
           all.contains(QStringLiteral("56H")) || all.contains(QStringLiteral("-86-"));
  }
};

TEST_F(RedactionTest, PasswordIsStarredOnEveryConnectionType) {
  for (const int type : {int(Serial), int(LanToSerial), int(Lan), 0}) {
    for (const int piece : {0, 1}) {
      SetUp();
      TraceOn = true;
      WritePieceSize = static_cast<quint8>(piece);
      openWindow(type);
      dataLink().ResetLink(1, 0);
      EXPECT_TRUE(commandLayerFor(type).CheckPassword({0x12, 0x34, 0x56}, 15, 15)) << type;
      EXPECT_FALSE(leaks()) << type << "\n" << log.all().toStdString();
      EXPECT_TRUE(peer->packets.contains(bytes({0x12, 0xFF, 0, 0x0C, 0x12, 0x34, 0x56}))) << type;
    }
  }
  EXPECT_TRUE(log.has(QStringLiteral("Data Out = 18-255-0-12-*-*-*-")));
}

TEST_F(RedactionTest, SerialTraceLinesShowStars) {
  TraceOn = true;
  openWindow(Serial);
  EXPECT_TRUE(l3Serial().CheckPassword({0x12, 0x34, 0x56}, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("DLS SEND: 12h FFh 0h Ch *h *h *h ")));
  EXPECT_TRUE(log.has(QStringLiteral("10H 2H 1H 12H FFH 0H CH *H *H *H 10H 3H *H ")));
}

TEST_F(RedactionTest, LevelPasswordTablesAreStarredBothWays) {
  for (const int type : {int(Serial), 0}) {
    SetUp();
    TraceOn = true;
    openWindow(type);
    peer->tables[30] = bytes({0x34, 0x56, 0x34});
    CommandLayer& layer = commandLayerFor(type);
    EXPECT_TRUE(layer.SendConfig(bytes({0x34, 0x56, 0x56}), 3, 30, 15, 15));
    EXPECT_TRUE(layer.GetConfig(30, 15, 15));
    ASSERT_TRUE(clk::pumpUntil([] { return transfer().DataArrived; }, 3000));
    EXPECT_EQ(transfer().receivedTable(), bytes({0x34, 0x56, 0x34}));
    EXPECT_FALSE(leaks()) << type << "\n" << log.all().toStdString();
  }
  EXPECT_TRUE(log.has(QStringLiteral("Data Out = 18-255-0-1-0-30-0-3-0-*-*-*-")));
  // Other tables are traced in full.
  SetUp();
  TraceOn = true;
  openWindow(Serial);
  EXPECT_TRUE(l3Serial().SendConfig(bytes({0x34}), 1, 28, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("DLS SEND: 12h FFh 0h 1h 0h 1Ch 0h 1h 0h 34h ")));
}

}  // namespace
}  // namespace testlink
