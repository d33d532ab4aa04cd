// The tenant matrix window opened through the command tree: cells, line buttons, Set All and
// Clear All, scrolling and the two plans, with the 128 keys checked after the save.
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "FeatureWindowTest.h"
#include "tables/features/frmTenan.h"

using namespace tables;
using namespace tables::test;

namespace {

class TenantWindowTest : public FeatureWindowTest {
 protected:
  frmTenan* open() {
    auto* w = qobject_cast<frmTenan*>(openWidget(QStringLiteral("frmTenan")));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void click(const QString& name) { clickButton(name); }
  static QString sixteen(int setPosition = 0) {
    QString s(16, u'0');
    if (setPosition > 0) s[setPosition - 1] = u'1';
    return s;
  }
};

TEST_F(TenantWindowTest, OneCellSavesAllKeys) {
  useFile({});
  frmTenan* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(w->Frame1->title(), QStringLiteral("Setup Tenan -- ( Day )"));
  EXPECT_EQ(w->cmdRow[15]->text(), QStringLiteral("16"));
  EXPECT_EQ(w->Image1[0]->property("Tag").toString(), QStringLiteral("0"));
  click(QStringLiteral("Image1_17"));  // row 2, column 2
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(w->Image1[17]->property("Tag").toString(), QStringLiteral("1"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
  for (const char* plan : {"1", "2", "3", "4"})
    for (int r = 1; r <= 32; ++r) {
      const QString k = QString::fromLatin1(plan) + key2(r);
      EXPECT_EQ(readKey("Tenan", k), k == "102" ? sixteen(15) : sixteen()) << k.toStdString();
    }
}

TEST_F(TenantWindowTest, LinesScrollingAndPlans) {
  useFile({"[Tenan]", "101=1000000000000000", "201=0000000000000001"});
  frmTenan* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->matrix().isSet(0, 1, 16));
  EXPECT_EQ(w->Image1[15]->property("Tag").toString(), QStringLiteral("1"));
  // A column button sets, then clears, all 32 rows of its column.
  click(QStringLiteral("cmdRow_2"));
  for (int r = 1; r <= 32; ++r) EXPECT_TRUE(w->matrix().isSet(0, r, 3)) << r;
  click(QStringLiteral("cmdRow_2"));
  for (int r = 1; r <= 32; ++r) EXPECT_FALSE(w->matrix().isSet(0, r, 3)) << r;
  // Scrolled to 16/16: captions 17..32 and the top-left cell is column 17 of row 17.
  w->HScroll1->setValue(16);
  w->VScroll1->setValue(16);
  EXPECT_EQ(w->cmdRow[0]->text(), QStringLiteral("17"));
  EXPECT_EQ(w->cmdCol[15]->text(), QStringLiteral("32"));
  click(QStringLiteral("Image1_0"));
  EXPECT_TRUE(w->matrix().isSet(0, 17, 17));
  // After Set All the first line click clears; after a plan switch it sets again.
  click(QStringLiteral("cmdSetAll"));
  click(QStringLiteral("cmdCol_0"));
  EXPECT_FALSE(w->matrix().isSet(0, 17, 1));
  w->TabStrip1->setCurrentIndex(1);
  EXPECT_EQ(w->Frame1->title(), QStringLiteral("Setup Tenan -- ( Night )"));
  EXPECT_FALSE(w->matrix().isSet(1, 17, 5));
  click(QStringLiteral("cmdCol_0"));
  EXPECT_TRUE(w->matrix().isSet(1, 17, 5));
  click(QStringLiteral("cmdClearAll"));
  EXPECT_FALSE(w->matrix().isSet(1, 1, 1));
  w->TabStrip1->setCurrentIndex(0);
  EXPECT_TRUE(w->matrix().isSet(0, 1, 1));  // the Day plan kept its edits
  EXPECT_FALSE(screenshot(QStringLiteral("frmTenan")).isEmpty());
  saveThroughCancel();
  EXPECT_EQ(readKey("Tenan", "101"), QString(16, u'1'));
  EXPECT_EQ(readKey("Tenan", "117"), sixteen());  // row 17 cleared by its row button
  EXPECT_EQ(readKey("Tenan", "317"), sixteen());
  EXPECT_EQ(readKey("Tenan", "332"), QString(16, u'1'));
  EXPECT_EQ(readKey("Tenan", "201"), sixteen());
}

}  // namespace
