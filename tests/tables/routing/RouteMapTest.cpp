// The route map digit window ("13 - Route Map Digit"): 200 rows shown from "Route_Map_Digit",
// the route list choices, the keys of each column, the Timeout box, Delete, the pack, the save.
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include "FullFixture.h"
#include "SectionDiff.h"
#include "WindowFixture.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/routing/RouteText.h"
#include "tables/routing/frmRouteMap.h"

using tables::threeDigits;

class RouteMapTest : public WindowTest {
 protected:
  frmRouteMap* open() {
    auto* w = openWindow<frmRouteMap>(QStringLiteral("frmRouteMap"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  QString row(int r) const { return readKey(QStringLiteral("Route_Map_Digit"), threeDigits(r)); }
  void mgTestFocus() const { control<QWidget>(QStringLiteral("mgTest"))->setFocus(); }
  QLineEdit* timeoutBox() const { return list(QStringLiteral("cmbMask3"))->lineEdit(); }
};

TEST_F(RouteMapTest, AnEmptySectionShows200BlankRowsAndSavesThemAll) {
  useFile({"[Route_List]", "Max=50", "01=0", "02=3", "03=3", "04=5"});
  frmRouteMap* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(grid().rows(), 201);
  const QStringList titles{"", "Digit", "Send Number", "Route List", "Release CO", "Timeout"};
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(cell(0, c), titles[c]);
  EXPECT_EQ(cell(200, 0), QStringLiteral("200"));
  EXPECT_EQ(items("cmbMask"), (QStringList{"DID Grp", "DID Ext"}));
  EXPECT_EQ(items("cmbMask2"), (QStringList{"Extension", "List 2", "List 4"}));
  EXPECT_EQ(items("cmbMask3"), QStringList{"No Limit"});
  EXPECT_EQ(control<QPushButton>("cmdSort")->text(), QStringLiteral("&Sort"));
  EXPECT_EQ(control<QPushButton>("cmdOK")->text(), QStringLiteral("Save"));
  EXPECT_FALSE(DataChanged);
  clickCell(1, 1, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{"Delete"});
  clickButton(QStringLiteral("cmdSort"));  // the pack marks the table changed
  EXPECT_TRUE(DataChanged);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  for (int r : {1, 100, 200}) EXPECT_EQ(row(r), QStringLiteral("F|F|F|F|0"));
  EXPECT_EQ(readKey(QStringLiteral("Route_Map_Digit"), QStringLiteral("Max")), QString());
}

TEST_F(RouteMapTest, FilledRowsCloseUpInTheirOrder) {
  useFile({"[Route_Map_Digit]", "003=9|1|05|1|255", "007=8|0|101|0|12", "009=F|F|F|F|40"});
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(cell(3, 3), QStringLiteral("List 5"));
  EXPECT_EQ(cell(3, 5), QStringLiteral("No Limit"));
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("9"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("8"));
  EXPECT_EQ(cell(3, 5), QStringLiteral("40"));  // a Timeout alone fills a row
  EXPECT_EQ(cell(4, 1), QString());
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(row(1), QStringLiteral("9|1|05|1|255"));
  EXPECT_EQ(row(2), QStringLiteral("8|0|101|0|12"));
  EXPECT_EQ(row(3), QStringLiteral("F|F|F|F|40"));
  EXPECT_EQ(row(7), QStringLiteral("F|F|F|F|0"));
}

TEST_F(RouteMapTest, TextColumnKeys) {
  useFile({});
  ASSERT_NE(open(), nullptr);
  clickCell(1, 1);
  typeKeys(QStringLiteral("x9zu#"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("X9ZU#"));
  EXPECT_EQ(textEditor()->text(), QStringLiteral("X9ZU#"));
  typeKeys(QStringLiteral("ab"));  // no pattern keys
  EXPECT_EQ(cell(1, 1), QStringLiteral("X9ZU#"));
  typeKeys(QStringLiteral("12345678901234"));
  EXPECT_EQ(cell(1, 1).size(), 19);
  textEditor()->setSelection(0, 3);
  typeKeys(QStringLiteral("7"));  // the limit holds over a selection too
  EXPECT_EQ(cell(1, 1).size(), 19);
  key(Qt::Key_Backspace);
  EXPECT_EQ(cell(1, 1).size(), 16);

  clickCell(2, 4);
  DataChanged = false;
  typeKeys(QStringLiteral("2"));  // refused as a first key: the text is selected
  EXPECT_EQ(cell(2, 4), QString());
  EXPECT_EQ(focused(), textEditor());
  typeKeys(QStringLiteral("1"));
  EXPECT_EQ(cell(2, 4), QStringLiteral("1"));
  typeKeys(QStringLiteral("0"));  // one character only
  EXPECT_EQ(cell(2, 4), QStringLiteral("1"));
  DataChanged = false;
  textEditor()->selectAll();
  typeKeys(QStringLiteral("9"));  // a pattern key, dropped, yet the table is marked
  EXPECT_EQ(cell(2, 4), QStringLiteral("1"));
  EXPECT_TRUE(DataChanged);
  textEditor()->selectAll();
  typeKeys(QStringLiteral("0"));
  EXPECT_EQ(cell(2, 4), QStringLiteral("0"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(row(1), QStringLiteral("U#12345678901234|F|F|F|0"));  // Backspace took the selection
  EXPECT_EQ(row(2), QStringLiteral("F|F|F|0|0"));
}

TEST_F(RouteMapTest, TimeoutBox) {
  useFile({"[Route_Map_Digit]", "001=5|1|F|0|255"});
  ASSERT_NE(open(), nullptr);
  clickCell(2, 5);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask3"));
  typeKeys(QStringLiteral("0"));  // only gives the box the focus
  EXPECT_EQ(cell(2, 5), QString());
  typeKeys(QStringLiteral("25"));
  EXPECT_EQ(cell(2, 5), QStringLiteral("25"));
  typeKeys(QStringLiteral("5"));
  EXPECT_EQ(cell(2, 5), QStringLiteral("25"));
  typeKeys(QStringLiteral("4"));
  EXPECT_EQ(cell(2, 5), QStringLiteral("254"));
  key(Qt::Key_Escape);  // back to the text the cell had when it was entered
  EXPECT_EQ(cell(2, 5), QString());
  EXPECT_EQ(timeoutBox()->text(), QString());

  // A digit typed over "No Limit" replaces it.
  clickCell(1, 5);
  EXPECT_EQ(timeoutBox()->text(), QStringLiteral("No Limit"));
  typeKeys(QStringLiteral("7"));
  EXPECT_EQ(cell(1, 5), QStringLiteral("7"));
  timeoutBox()->setFocus();
  timeoutBox()->end(false);
  typeKeys(QStringLiteral("0"));
  EXPECT_EQ(cell(1, 5), QStringLiteral("70"));
  key(Qt::Key_Return);
  EXPECT_EQ(grid().row(), 2);
  clickCell(3, 5);
  choose(QStringLiteral("cmbMask3"), QStringLiteral("No Limit"));
  EXPECT_EQ(cell(3, 5), QStringLiteral("No Limit"));
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(3, 5), QString());
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(row(1), QStringLiteral("5|1|F|0|70"));
  EXPECT_EQ(row(2), QStringLiteral("F|F|F|F|0"));
}

TEST_F(RouteMapTest, ListColumnsAndDelete) {
  useFile({"[Route_List]", "Max=50", "05=4", "[Route_Map_Digit]", "001=1|1|05|1|0", "002=2|0|07|0|0", "003=3|0|101|0|0"});
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(cell(2, 3), QStringLiteral("List 7"));  // a list without entries keeps its place
  clickCell(3, 3);
  choose(QStringLiteral("cmbMask2"), QStringLiteral("List 5"));
  clickCell(1, 2);
  choose(QStringLiteral("cmbMask"), QStringLiteral("DID Grp"));
  clickCell(1, 3);
  mgTestFocus();
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(1, 3), QString());
  EXPECT_EQ(list(QStringLiteral("cmbMask2"))->currentIndex(), -1);
  // Delete on a text column with a block selected empties the whole block, list columns too.
  dragCells(2, 1, 3, 2);
  mgTestFocus();
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(2, 1), QString());
  EXPECT_EQ(cell(3, 2), QString());
  EXPECT_EQ(cell(3, 3), QStringLiteral("List 5"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(row(1), QStringLiteral("1|0|F|1|0"));
  EXPECT_EQ(row(2), QStringLiteral("F|F|07|0|0"));
  EXPECT_EQ(row(3), QStringLiteral("F|F|05|0|0"));
}

TEST_F(RouteMapTest, FullSizeFileSavesUnchangedAndPicture) {
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 3);
  ASSERT_TRUE(f.written);
  useFixture(f.path);
  const fixture::Sections before = fixture::ReadSections(file);
  ASSERT_NE(open(), nullptr);
  clickCell(2, 3);
  EXPECT_EQ(items("cmbMask2").size(), 51);
  EXPECT_FALSE(screenshot(QStringLiteral("frmRouteMap")).isEmpty());
  clickButton(QStringLiteral("cmdSort"));
  clickButton(QStringLiteral("cmdOK"));
  // Every row is filled, so none moves. The window has no choice for a Send Number other than
  // "0" and "1" (written "F") nor for a Release CO other than "1" (written "0"); all else stays.
  fixture::Sections after = fixture::ReadSections(file);
  const auto rowsBefore = before.value(QStringLiteral("Route_Map_Digit"));
  const auto rowsAfter = after.take(QStringLiteral("Route_Map_Digit"));
  fixture::Sections rest = before;
  rest.remove(QStringLiteral("Route_Map_Digit"));
  EXPECT_EQ(changedKeys(rest, after), "");
  ASSERT_EQ(rowsAfter.keys(), rowsBefore.keys());
  for (const QString& k : rowsBefore.keys()) {
    if (k == QLatin1String("Max")) continue;
    const QStringList a = rowsBefore[k].split(u'|'), b = rowsAfter[k].split(u'|');
    ASSERT_EQ(b.size(), 5) << k.toStdString();
    for (int f : {0, 2, 4}) EXPECT_EQ(b[f], a[f]) << k.toStdString();
    EXPECT_EQ(b[1], a[1] == QLatin1String("0") || a[1] == QLatin1String("1") ? a[1] : QStringLiteral("F"));
    EXPECT_EQ(b[3], a[3] == QLatin1String("1") || a[3] == QLatin1String("F") ? a[3] : QStringLiteral("0"));
  }
}

// The route list choices are the lists the route lists window reads with entries, all 50 of
// them, whatever "Route_List" "Max" says (missing, or smaller than the lists in use).
TEST_F(RouteMapTest, RouteListChoicesAreTheListsWithEntriesWhateverMaxSays) {
  useFullFixture(3);
  QStringList all{QStringLiteral("Extension")};
  for (int n = 1; n <= 50; ++n) all << QStringLiteral("List %1").arg(n);
  for (const char* max : {static_cast<const char*>(nullptr), "3", "0"}) {
    SCOPED_TRACE(max ? max : "(missing)");
    if (max) WriteKey(file, QStringLiteral("Route_List"), QStringLiteral("Max"), QString::fromLatin1(max));
    else DeleteKey(file, QStringLiteral("Route_List"), QStringLiteral("Max"));
    ASSERT_NE(open(), nullptr);
    clickCell(5, 3);
    EXPECT_EQ(items(QStringLiteral("cmbMask2")), all);
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(CurrentForm, QString());
  }
}
