// After the extension feature tables were saved (hunt groups, boss and secretary, account
// codes, tenants, the voice-mail and call-forward fields of the ports), send-all builds every
// table for the exchange, and a get-all back gives the windows the same values to show.

#include "TransferFixture.h"

#include "FullFixture.h"
#include "link/CommandLayer.h"
#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "tables/features/FeatureFile.h"
#include "tables/features/PortFeatureFile.h"

namespace transfertest {
namespace {

using namespace tables;

// What the feature windows show of a file, in one list of lines.
QStringList shown(const QString& path) {
  // Lists what each feature reader yields, in a fixed order, so that two states of the file can be
  // compared line by line. The lines hold the hunt members per group, the boss|secretary pairs,
  // the account cells after the first, both tenant plans as rows of 0 and 1, and fields 9 to 22 of
  // each port.
  QStringList out;
  const HuntTable hunt = readHuntTable(path);
  for (int g = 0; g < kHuntGroups; ++g)
    for (const HuntMember& m : huntMembers(hunt, g)) out << QStringLiteral("hunt %1 %2").arg(g).arg(m.number);
  const BossTable boss = readBossTable(path);
  for (const BossPair& p : boss.pairs) out << QStringLiteral("boss %1|%2").arg(p.boss.shown, p.secretary.shown);
  for (const AccountRow& a : readAccountTable(path).rows) {
    QStringList cells(a.cell.begin() + 1, a.cell.end());
    out << QStringLiteral("account ") + cells.join(u'|');
  }
  const TenantMatrix t = readTenantMatrix(path);
  for (int plan = 0; plan < 2; ++plan)
    for (int r = 1; r <= kTenants; ++r) {
      QString line;
      for (int c = 1; c <= kTenants; ++c) line += t.isSet(plan, r, c) ? u'1' : u'0';
      out << QStringLiteral("tenant %1 %2 ").arg(plan).arg(r) + line;
    }
  for (const PortFeatureRow& p : readPortFeatures(path)) {
    QStringList f;
    for (int k = 9; k <= 22; ++k) f << p.field[static_cast<size_t>(k)];
    out << QStringLiteral("port %1 %2 ").arg(p.key, p.number) + f.join(u'|');
  }
  return out;
}

class FeatureSaveSendTest : public TransferTest {};

TEST_F(FeatureSaveSendTest, SendAllAndGetAllAfterFeatureSaves) {
  ASSERT_TRUE(fixture::WriteFullFixture(configPath, 4).written);
  {
    platform::ProfileBatch batch;
    HuntTable hunt = readHuntTable(configPath);
    // Group 0 loses its first member and gains number 5.
    removeHuntMember(hunt, 0, hunt.members[0].first());
    addHuntMember(hunt, 0, 5);
    ASSERT_TRUE(writeHuntTable(configPath, hunt));

    const BossTable boss = readBossTable(configPath);
    QList<BossRow> pairs;
    for (const BossPair& p : boss.pairs) pairs << BossRow{p, p.boss.shown, p.secretary.shown};
    // Pair 2 takes secretary choice 9, and pair 3 loses its boss.
    pairs[2].secretary = boss.secretaryChoices.at(9);
    pairs[3].boss.clear();
    ASSERT_TRUE(writeBossTable(configPath, boss, pairs));

    const AccountTable accounts = readAccountTable(configPath);
    QList<AccountRow> rows = accounts.rows;
    rows[0].cell[kAccCode] = QStringLiteral("4321");
    rows[1].cell[kAccNumber] = accounts.numberChoices.at(3);
    rows[2].cell[kAccTime] = QStringLiteral("90");
    sortAccounts(rows, true);
    ASSERT_TRUE(writeAccountTable(configPath, accounts, rows));

    TenantMatrix tenants = readTenantMatrix(configPath);
    // Each tenant edit flips one cell, so it is a change whatever the fixture had set there.
    tenants.set(0, 3, 30, !tenants.isSet(0, 3, 30));
    tenants.set(1, 32, 1, !tenants.isSet(1, 32, 1));
    ASSERT_TRUE(writeTenantMatrix(configPath, tenants));

    const QList<PortFeatureRow> ports = readPortFeatures(configPath);
    for (int i = 0; i < ports.size(); ++i) {
      // Only three ports get a changed field; returning nullopt keeps a field as it was read. The
      // ring time goes through ringTimeStored to reach the form the file holds.
      const QString record = portFeatureRecord(ports[i], [i](int field) -> std::optional<QString> {
        if (i == 10 && field == 19) return QStringLiteral("3");          // a language
        if (i == 11 && field == 12) return QStringLiteral("20123");      // a forward destination
        if (i == 12 && field == 15) return ringTimeStored(QStringLiteral("255"));
        return std::nullopt;
      });
      ASSERT_TRUE(WriteKey(configPath, QStringLiteral("Port_Def"), ports[i].key, record));
    }
    ASSERT_TRUE(batch.commit());
  }
  platform::ProfileFile::dropCache();
  // The edits must leave no reference that points at a missing entry.
  EXPECT_EQ(fixture::BrokenReferences(configPath), QStringList());
  const QStringList before = shown(configPath);

  open(Lan, fixture::kFullFixtureVersion);
  transfer::SendData_All(host, fixture::kFullFixtureVersion);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << host.log.toStdString();
  // Each of these tables must match, byte for byte, what the builder makes from the saved file.
  for (int code : {4, 12, 13, 15, 17, 45})
    EXPECT_EQ(sim.exchange().table(code), built(configPath, code, fixture::kFullFixtureVersion)) << "table " << code;

  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));
  dialogs.boxes.clear();
  // One Yes is queued, and the get-all must raise exactly one box.
  dialogs.answers.push_back(platform::vbYes);
  const QByteArray sent = fileBytes(configPath);
  getAll(fixture::kFullFixtureVersion);
  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(u'|').toStdString();
  platform::ProfileFile::dropCache();
  // The file now differs in bytes, so it was rewritten from the exchange.
  ASSERT_NE(fileBytes(configPath), sent);  // the file is the exchange's copy now
  const QStringList after = shown(configPath);
  // Sizes are checked first, so that the loop below can compare line by line and report each
  // mismatch on its own.
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
}

}  // namespace
}  // namespace transfertest
