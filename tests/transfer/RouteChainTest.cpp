// A group emptied in the outgoing trunk groups window travels through the exchange and back:
// its route entries are cleared at the save, a send-all carries them as entries without a
// group, a get-all drops them (leaving gaps inside the lists), and the route lists window then
// shows and saves every remaining entry of every list, in order.
#include "TransferFixture.h"

#include "FullFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "tables/routing/RouteListFile.h"
#include "tables/routing/RouteText.h"
#include "tables/routing/frmGroupOut.h"
#include "tables/routing/frmRoute.h"

namespace transfertest {
namespace {

constexpr int kVersion = fixture::kFullFixtureVersion;

class RouteChainTest : public TransferTest {};

TEST_F(RouteChainTest, EmptiedGroupThroughSendAllAndGetAllLosesNoOtherEntry) {
  const fixture::FullFixture f = fixture::WriteFullFixture(configPath, 4);
  ASSERT_TRUE(f.written);
  const tables::RouteLists original = tables::readRouteLists(configPath);

  // The group named by an entry that has others after it in its list.
  int group = 0, list = 0;
  for (int n = 0; n < tables::kRouteLists && !group; ++n)
    for (int e = 0; e + 1 < original.lists[n].size() && !group; ++e)
      if (tables::groupNumber(original.lists[n][e][0]) > 0) {
        group = tables::groupNumber(original.lists[n][e][0]);
        list = n;
      }
  ASSERT_GT(group, 0);
  const QString name = tables::groupName(group);
  std::array<QList<tables::RouteEntry>, tables::kRouteLists> expected;
  int named = 0;
  for (int n = 0; n < tables::kRouteLists; ++n)
    for (const tables::RouteEntry& e : original.lists[n]) {
      if (e[0] == name) ++named;
      else expected[n] << e;
    }
  ASSERT_GT(named, 1);

  {
    frmGroupOut w;
    w.show();
    w.lsGroup->setCurrentRow(group - 1);
    ASSERT_GT(w.lvMember->topLevelItemCount(), 0);
    w.lvMember->selectAll();
    QTest::mouseClick(w.cmdDel, Qt::LeftButton);
    EXPECT_EQ(w.lvMember->topLevelItemCount(), 0);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
  }
  int cleared = 0;
  for (int k = 1; k <= tables::kRouteCapacity; ++k) {
    const QString rec = ReadKey(configPath, QStringLiteral("Route"), tables::threeDigits(k));
    EXPECT_NE(GetField(rec, 1), tables::twoDigits(group)) << k;
    cleared += GetField(rec, 1) == QLatin1String("F") ? 1 : 0;
  }
  EXPECT_EQ(cleared, named);  // every entry that named it

  CurrentForm = pbxlink::windows::kConnect;
  open(Lan, kVersion);
  transfer::SendData_All(host, kVersion);
  ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << host.log.toStdString();
  ASSERT_TRUE(commandLayerFor(Lan).SendSetMode(ModeConfig, 15, 15));  // send-all left normal mode
  dialogs.boxes.clear();
  dialogs.answers.push_back(platform::vbYes);
  getAll(kVersion);
  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QLatin1Char('|')).toStdString();
  host.close();

  // The entries without a group came back as gaps inside their lists.
  int present = 0;
  for (int k = 1; k <= tables::kRouteCapacity; ++k)
    present += ReadKey(configPath, QStringLiteral("Route"), tables::threeDigits(k)).isEmpty() ? 0 : 1;
  EXPECT_EQ(present, tables::kRouteCapacity - named);

  {
    frmRoute w;
    w.show();
    // The list of the emptied group shows its remaining entries in their order, a blank row
    // where each dropped entry stood.
    w.lsRoute->setCurrentRow(list);
    QList<tables::RouteEntry> shown;
    for (int r = 1; r < w.grid().rows(); ++r)
      if (tables::entryFilled(w.grid().table().cells(r))) shown << w.grid().table().cells(r);
    EXPECT_EQ(shown, expected[list]);
    w.lsRoute->setCurrentRow(0);
    DataChanged = true;  // a save as after any edit
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
  }
  const tables::RouteLists after = tables::readRouteLists(configPath);
  for (int n = 0; n < tables::kRouteLists; ++n) EXPECT_EQ(after.lists[n], expected[n]) << "list " << n + 1;
  EXPECT_EQ(ReadKey(configPath, QStringLiteral("Route"), tables::threeDigits(tables::kRouteCapacity - named + 1)), QString());
  // What these windows repair holds; other tables' references to the emptied group (keys,
  // for one) are their own windows' business.
  for (const QString& line : fixture::BrokenReferences(configPath))
    EXPECT_FALSE(line.startsWith(QLatin1String("Route")) || line.startsWith(QLatin1String("DIDRedirect")))
        << line.toStdString();
}

}  // namespace
}  // namespace transfertest
