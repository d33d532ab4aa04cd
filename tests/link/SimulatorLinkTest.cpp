// The link layers against the exchange simulator on every connection type: a whole session
// (establish, idle, modes, login, version, clock, a table each way, mini-bar, billing) and the
// establish answers.

#include "SimFixture.h"

namespace testlink {
namespace {

TEST_P(SimLinkPerType, WholeSession) {
  ASSERT_TRUE(open(GetParam()));
  CommandLayer& l3 = layer();

  EXPECT_TRUE(l3.SendIdle(kPid, kCid));
  ASSERT_TRUE(l3.SendSetMode(ModeConfig, kPid, kCid));
  EXPECT_EQ(sim->exchange().mode(), 1);

  // A wrong password is refused with an error reply; the right one is taken.
  PasswordDialogOpen = true;
  EXPECT_FALSE(l3.CheckPassword({0x65, 0x43, 0x21}, kPid, kCid));
  EXPECT_FALSE(sim->exchange().loggedIn());
  EXPECT_EQ(transfer().ErrorCount, 1);
  EXPECT_TRUE(l3.CheckPassword({0x12, 0x34, 0x56}, kPid, kCid));
  PasswordDialogOpen = false;
  EXPECT_TRUE(sim->exchange().loggedIn());

  EXPECT_TRUE(l3.GetVersion(kPid, kCid));
  EXPECT_EQ(transfer().ConfigVersion, 110);

  const QByteArray clock = QByteArray::fromHex("1234021506" "24");
  EXPECT_TRUE(l3.SendSetTime(clock, kPid, kCid));
  EXPECT_EQ(sim->exchange().clock(), clock);

  // Table 4 (27,500 bytes, hundreds of pieces) each way, every byte value in it.
  const QByteArray stored = pattern(27500, 3);
  ASSERT_TRUE(sim->exchange().setTable(4, stored));
  ASSERT_TRUE(getTable(4));
  EXPECT_EQ(transfer().TableCounter, 4);
  EXPECT_EQ(transfer().TableSize, 27500);
  EXPECT_TRUE(transfer().receivedTable() == stored);

  const QByteArray sent = pattern(27500, 91);
  EXPECT_TRUE(l3.SendConfig(sent, sent.size(), 4, kPid, kCid));
  EXPECT_TRUE(sim->exchange().table(4) == sent);
  EXPECT_EQ(received(0x01), 1);

  // Mini-bar: an item sent in mini-bar mode reads back as its name and price.
  ASSERT_TRUE(l3.SendSetMode(ModeMiniBar, kPid, kCid));
  QByteArray block = QByteArray("Cola").leftJustified(20, '\0');
  block.append(char(25)).append(char(1)).append(QByteArray(10, '\0'));
  EXPECT_TRUE(l3.SendMiniBar(block, 32, 300, kPid, kCid));
  EXPECT_EQ(sim->exchange().miniBar(300), block);
  EXPECT_TRUE(l3.GetMiniBar(300, kPid, kCid));
  EXPECT_EQ(transfer().TableCounter, 300);
  EXPECT_EQ(transfer().MiniBarName, QStringLiteral("Cola"));
  EXPECT_EQ(transfer().MiniBarValue, 256 + 25);

  // Billing: one full sector of table 0 in billing mode.
  ASSERT_TRUE(l3.SendSetMode(ModeBilling, kPid, kCid));
  const QByteArray sector = pattern(512, 17);
  EXPECT_TRUE(l3.SendBillingTable(sector, sector.size(), 0, 0, kPid, kCid));
  EXPECT_EQ(sim->exchange().billingTable(0), sector);

  EXPECT_TRUE(l3.SendSetMode(ModeNormal, kPid, kCid));
  EXPECT_EQ(sim->exchange().mode(), 0);
  EXPECT_EQ(transfer().ErrorCount, 1);
  if (usesDataLink()) {
    EXPECT_FALSE(dataLink().LinkFailed);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, SimLinkPerType, ::testing::Values(int(Serial), int(LanToSerial), int(Lan), 0),
                         paramTypeName);

// The exchange may answer the PC's establish with Ack0 or with its own establish frame, which
// resets both counters; either way the commands after it are acknowledged in step.
TEST_F(SimLinkTest, EstablishAnswers) {
  struct Case {
    const char* name;
    pbxsim::EstablishAnswer answer;
    bool established;
  };
  const Case cases[] = {
      {"ack0", pbxsim::EstablishAnswer::Ack0, true},
      {"own establish", pbxsim::EstablishAnswer::OwnEstablish, true},
      {"silent", pbxsim::EstablishAnswer::Silent, false},
  };
  for (const int type : {int(Serial), int(LanToSerial)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(typeName(type) + " " + c.name);
      TearDown();
      SetUp();
      sim->faults().establish = c.answer;
      EXPECT_EQ(open(type), c.established);
      if (!c.established) continue;
      EXPECT_TRUE(layer().SendIdle(kPid, kCid));
      EXPECT_TRUE(login());
      EXPECT_TRUE(layer().GetVersion(kPid, kCid));
      EXPECT_TRUE(dataLink().AckReceived);
      EXPECT_EQ(received(0x0A), 1);
    }
  }
}

}  // namespace
}  // namespace testlink
