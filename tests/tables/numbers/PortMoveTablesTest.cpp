// A Port Define save that moves ports, then the incoming list, E1 mapping, E1 numbering and DID
// redirection windows: they show the moved ports and keep every reference on the next save.
#include "WindowFixture.h"
#include "platform/ProfileFile.h"
#include "shell/Globals.h"
#include "tables/incoming/frmDIDRedirect.h"
#include "tables/incoming/frmE1Map.h"
#include "tables/incoming/frmE1Numbering.h"
#include "tables/incoming/frmIncomingLst.h"
#include "tables/numbers/PortTable.h"
#include "tables/numbers/TableRows.h"

using namespace tables;

// portKey scans Port_Def keys 001 to 008, matching Max=8 in the file the test writes. It returns
// an empty string when no port has that card and channel.
class PortMoveTablesTest : public WindowTest {
 protected:
  // The key of the port on card/channel, as the file holds it now.
  QString portKey(const char* card, const char* channel) const {
    for (int p = 1; p <= 8; ++p) {
      const QString rec = readKey(QStringLiteral("Port_Def"), key3(p));
      if (field(rec, 1) == QLatin1String(card) && field(rec, 2) == QLatin1String(channel)) return key3(p);
    }
    return QString();
  }
};

TEST_F(PortMoveTablesTest, WindowsFollowPortsMovedByAPortDefineSave) {
  // Both ports are on card 2. Port 001 refers to incoming lists 003 and 005, port 002 to list 003,
  // and E1Map 01 spans ports 001 to 002.
  useFile({"[Port_Def]", "Max=8", "Now=8", "001=2|1|6|F|F|F|003|005|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
           "002=2|2|6|F|F|F|F|003|F|F|F|F|F|F|F|F|F|F|F|F|F|F|F", "[Incoming_List]", "Max=5",
           "03=Day|1000|F|F|F", "05=Night|2000|F|F|F", "[E1Map]", "Max=2", "01=001|002|1", "[DIDRedirect]",
           "Max=2", "001=1|100|199|3|F", "[E1Number]", "Max=1", "01=01|5|F"});
  {
    // Port Define's save: card 1 goes in before card 2, whose ports move up.
    PortTable t = readPortTable(file);
    // Inserting card 1 ahead of card 2 pushes card 2's ports to higher keys. The callback answers
    // false to any question the insert asks.
    ASSERT_EQ(insertCard(t.rows, QStringLiteral("1"), QStringLiteral("E & M"), [] { return false; }).result,
              CardInsert::Inserted);
    platform::ProfileBatch batch;
    savePortTable(file, t);
  }
  const QString start = portKey("2", "1"), end = portKey("2", "2");
  ASSERT_NE(start, QStringLiteral("001"));
  // The save rewrites E1Map to the new keys of the span and keeps its flag 1.
  ASSERT_EQ(readKey(QStringLiteral("E1Map"), QStringLiteral("01")), start + u'|' + end + QStringLiteral("|1"));

  ASSERT_NE(openWindow<frmE1Map>(QStringLiteral("frmE1Map")), nullptr);
  EXPECT_EQ(cell(1, 1), QStringLiteral("2/1"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("2/2"));
  clickCell(1, 3);
  choose(QStringLiteral("cmbMask2"), QStringLiteral("Local"));
  clickButton(QStringLiteral("cmdOK"));
  // Choosing Local writes 0 as the flag. The DIDRedirect and E1Number records stay as they were.
  EXPECT_EQ(readKey(QStringLiteral("E1Map"), QStringLiteral("01")), start + u'|' + end + QStringLiteral("|0"));
  EXPECT_EQ(readKey(QStringLiteral("DIDRedirect"), QStringLiteral("001")), QStringLiteral("1|100|199|3|F"));
  EXPECT_EQ(readKey(QStringLiteral("E1Number"), QStringLiteral("01")), QStringLiteral("01|5|F"));

  ASSERT_NE(openWindow<frmIncomingLst>(QStringLiteral("frmIncomingLst")), nullptr);
  // Sorting the incoming lists renumbers lists 03 and 05 to 01 and 02. The port fields that name
  // them follow: 003 becomes 001 and 005 becomes 002.
  clickButton(QStringLiteral("cmdSort"));
  clickButton(QStringLiteral("cmdOK"));
  const QString moved = readKey(QStringLiteral("Port_Def"), start);
  EXPECT_EQ(field(moved, 7), QStringLiteral("001"));
  EXPECT_EQ(field(moved, 8), QStringLiteral("002"));
  EXPECT_EQ(field(readKey(QStringLiteral("Port_Def"), end), 8), QStringLiteral("001"));

  ASSERT_NE(openWindow<frmE1Numbering>(QStringLiteral("frmE1Numbering")), nullptr);
  clickCell(1, 1);
  // After the move, the list holds only "1".
  EXPECT_EQ(items(QStringLiteral("cmbMask")), QStringList{"1"});
  clickButton(QStringLiteral("cmdCancel"));

  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  // The DID record's first field "1" still shows, and the list holds only "1".
  EXPECT_EQ(cell(1, 1), QStringLiteral("1"));
  clickCell(1, 1);
  EXPECT_EQ(items(QStringLiteral("cmbMask")), QStringList{"1"});
  clickButton(QStringLiteral("cmdCancel"));
}
