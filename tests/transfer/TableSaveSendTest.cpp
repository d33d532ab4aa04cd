// After the Port Define and Setup Number saves have moved ports and numbers, the whole
// configuration still goes to the exchange: the send-all finishes and every table arrives as
// the builders make it.

#include "TransferFixture.h"

#include "FullFixture.h"
#include "platform/ProfileFile.h"
#include "tables/numbers/NumberTable.h"
#include "tables/numbers/PortTable.h"

namespace transfertest {
namespace {

class TableSaveSendTest : public TransferTest {};

TEST_F(TableSaveSendTest, SendAllAfterPortAndNumberSaves) {
  ASSERT_TRUE(fixture::WriteFullFixture(configPath, 4).written);
  {
    platform::ProfileBatch batch;
    tables::PortTable ports = tables::readPortTable(configPath);
    // A card replaced by a smaller one, another cleared, a number retyped.
    const QString first = ports.rows[0].cell[tables::kPortCard];
    tables::insertCard(ports.rows, first, QStringLiteral("E & M"), [] { return true; });
    const QString cleared = ports.rows[100].cell[tables::kPortCard];
    for (tables::PortRow& r : ports.rows)
      if (r.cell[tables::kPortCard] == cleared) r.cell[tables::kPortCard].clear(), r.cell[tables::kPortChannel].clear(), r.cell[tables::kPortType].clear();
    ports.rows[200].cell[tables::kPortNumber] = QStringLiteral("777");
    tables::savePortTable(configPath, ports);
    ASSERT_TRUE(batch.commit());
  }
  {
    platform::ProfileBatch batch;
    tables::NumberTable numbers = tables::readNumberTable(configPath);
    std::swap(numbers.rows[3], numbers.rows[40]);
    numbers.rows[5].cell[tables::kNumNumber].clear();
    numbers.rows[6].cell[tables::kNumType] = QStringLiteral("Boss Number");
    numbers.rows[6].cell[tables::kNumValue] = QStringLiteral("3");
    tables::saveNumberTable(configPath, numbers);
    ASSERT_TRUE(batch.commit());
  }
  platform::ProfileFile::dropCache();

  open(Lan, fixture::kFullFixtureVersion);
  transfer::SendData_All(host, fixture::kFullFixtureVersion);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << host.log.toStdString();
  for (int code : {4, 11, 13, 14, 15, 16, 17, 18, 20, 45})
    EXPECT_EQ(sim.exchange().table(code), built(configPath, code, fixture::kFullFixtureVersion)) << "table " << code;
}

}  // namespace
}  // namespace transfertest
