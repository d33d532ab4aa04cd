// The establish exchange and the system file's "establish" key, on virtual time.

#include "LinkFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace testlink {
namespace {

class EstablishTest : public LinkTest {
 protected:
  // Points the system folder at an empty temporary directory and switches to virtual time, so the
  // three-second wait of SendEstablish passes without real waiting.
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    setSystemFolder(dir.path());
    virtualTime();
  }
  void TearDown() override {
    setSystemFolder(QString());
    LinkTest::TearDown();
  }
  void writeSystemFile(const QByteArray& text) {
    QFile f(dir.filePath(QStringLiteral("system.qxr")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir dir;
};

TEST_F(EstablishTest, PeerAcknowledgementEstablishesAtOnce) {
  openWindow(Serial);
  dataLink().ResetLink(1, 0);
  bool ok = false;
  const qint64 took = timed([&] { ok = dataLink().SendEstablish(); });
  EXPECT_TRUE(ok);
  EXPECT_LT(took, 3000);
  // The establish frame carries the single byte 1, and its sum is 0x13 + 1 + 1 = 0x15.
  EXPECT_EQ(serial.writes.first(), bytes({0x10, 2, 1, 0x10, 3, 0x15}));
  EXPECT_EQ(peer->establishes, 1);
  // The first packet after the establish is confirmed by Ack1.
  EXPECT_EQ(dataLink().TxFrameCount, 1);
}

TEST_F(EstablishTest, ExchangeEstablishFrameAlsoEstablishes) {
  openWindow(Serial);
  peer->silent = true;
  dataLink().ResetLink(1, 0);
  // At 500 ms the exchange sends a frame whose only byte is 0x10, doubled on the wire, with the
  // sum 0x13 + 1 + 0x10 = 0x24.
  timeline.at(clk::nowMs() + 500, [] { receiveSerialBytes(bytes({0x10, 2, 0x10, 0x10, 0x10, 3, 0x24})); });
  EXPECT_TRUE(dataLink().SendEstablish());
  EXPECT_EQ(dataLink().TxFrameCount, 0);
}

TEST_F(EstablishTest, SilenceFailsAfterThreeSecondsUnlessTheSystemFileSaysGoOn) {
  struct Case {
    const char* name;
    QByteArray file;
    bool result;
  };
  const Case cases[] = {
      {"no system file", {}, false},
      {"key 1 between blanks", "[Chk_Tovrin]\r\nestablish=  1  \r\n", true},
      {"key 0", "[Chk_Tovrin]\r\nestablish=0\r\n", false},
      {"key in another section", "[Other]\r\nestablish=1\r\n", false},
  };
  for (const Case& c : cases) {
    QFile::remove(dir.filePath(QStringLiteral("system.qxr")));
    if (!c.file.isEmpty()) writeSystemFile(c.file);
    openWindow(Serial);
    peer->silent = true;
    dataLink().ResetLink(1, 0);
    // Starts from the wrong answer, so a call that never sets ok still fails.
    bool ok = !c.result;
    const qint64 took = timed([&] { ok = dataLink().SendEstablish(); });
    EXPECT_EQ(ok, c.result) << c.name;
    // Every case waits the full three seconds and stays unestablished. Only establish=1 in section
    // Chk_Tovrin, blanks trimmed, turns the result into success.
    EXPECT_GE(took, 3000) << c.name;
    EXPECT_FALSE(dataLink().Established) << c.name;
  }
}

}  // namespace
}  // namespace testlink
