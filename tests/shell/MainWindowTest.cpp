// The main window: start state, layout rules of the pane and the splitter, closing.
#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QMenu>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "ShellFixture.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"

namespace {
// The shell's twips-per-pixel factor. The layout tests turn twip limits into pixels with it.
constexpr int kTpp = MDIForm1::kTwipsPerPixel;

// Sends one synthetic event at x on w. A press reports the left button as pressed and as the
// cause, a release only as the cause, and a move reports no button, so a move reads as a plain
// hover.
void mouse(QWidget* w, QEvent::Type type, int x) {
  const QPointF pos(x, 2);
  QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}
}  // namespace

TEST_F(ShellTest, StartsWithTheRootAloneAndOnlyNewAndOpenEnabled) {
  EXPECT_EQ(main->windowTitle(), QStringLiteral(" --= Trellium 2.36 =-- "));
  ASSERT_EQ(main->tvCommand->topLevelItemCount(), 1);
  EXPECT_EQ(node(1)->text(0), QStringLiteral("Setup PBX"));
  EXPECT_EQ(node(1)->childCount(), 0);

  QStringList keys, captions;
  for (QAction* a : main->Toolbar1->actions()) {
    keys << a->objectName();
    captions << a->text();
  }
  // Toolbar keys and captions must come in exactly this order.
  EXPECT_EQ(keys, (QStringList{"new", "open", "close", "exit"}));
  EXPECT_EQ(captions, (QStringList{"New", "Open", "Close", "Exit"}));

  const struct {
    const char* menu;
    const char* button;
    bool enabled;
  } expected[] = {{"mnu_new", "new", true}, {"mnu_open", "open", true}, {"mnu_close", "close", false}};
  for (const auto& e : expected) {
    EXPECT_EQ(main->findChild<QAction*>(e.menu)->isEnabled(), e.enabled) << e.menu;
    EXPECT_EQ(main->Toolbar1->findChild<QAction*>(e.button)->isEnabled(), e.enabled) << e.button;
  }
  // A fresh window shows no recent entries and no mnu_dash3.
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(main->mnu_recent[k]->isVisible()) << k;
  EXPECT_FALSE(main->mnu_dash3->isVisible());
  EXPECT_TRUE(main->mnu_exit->isEnabled());
}

TEST_F(ShellTest, MenuEntriesComeInTheirOrder) {
  QStringList names;
  for (QAction* a : main->mnu_system->actions())
    names << (a->isSeparator() && a->objectName().isEmpty() ? QStringLiteral("-") : a->objectName());
  EXPECT_EQ(names, (QStringList{"mnu_new", "mnu_open", "-", "mnu_close", "-", "mnu_recent1",
                                "mnu_recent2", "mnu_recent3", "mnu_recent4", "mnu_recent5",
                                "mnu_dash3", "mnu_exit"}));
  EXPECT_EQ(main->mnu_system->title(), QStringLiteral("&PBX"));
}

TEST_F(ShellTest, TreeHeightFollowsTheWindowUnlessTooLowOrMinimized) {
  main->resize(800, 600);
  // Height less status bar less 1,350 twips, converted with integer division. At 600 pixels this
  // is the reference height for the rest of the test.
  const int fitted = 600 - main->StatusBar1->height() - 1350 / kTpp;
  EXPECT_EQ(main->tvCommand->height(), fitted);

  // Height less status bar less 1,350 twips at or below 0: the tree keeps its height.
  main->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  main->setMinimumSize(0, 0);
  main->resize(800, main->StatusBar1->height() + 1350 / kTpp);
  // The handler is called directly, so the rule runs even if no resize event arrives.
  main->MDIForm_Resize();
  EXPECT_EQ(main->tvCommand->height(), fitted);

  // While minimized, a resize must not change the tree.
  main->showMinimized();
  main->resize(800, 500);
  main->MDIForm_Resize();
  EXPECT_EQ(main->tvCommand->height(), fitted);
}

TEST_F(ShellTest, TreeFillsItsPaneLessFiftyTwips) {
  // Pane width less the tree's x gives the space in twips. Taking 50 off and rounding back to
  // pixels gives the tree's width.
  EXPECT_EQ(main->tvCommand->width(),
            qRound(((main->Picture1->width() - main->tvCommand->x()) * kTpp - 50) / double(kTpp)));
}

TEST_F(ShellTest, SplitterDragsWithinItsLimits) {
  main->resize(900, 600);
  QWidget* bar = main->Picture2;
  const int start = main->Picture1->width();

  // Moving without a press never moves the bar.
  mouse(bar, QEvent::MouseMove, 30);
  EXPECT_EQ(main->Picture1->width(), start);

  // Pressed, it follows the pointer; released, it stops.
  mouse(bar, QEvent::MouseButtonPress, 0);
  EXPECT_TRUE(main->isDragging());
  mouse(bar, QEvent::MouseMove, 30);
  // Moves are measured from the press at x 0, so the pane grows by 30 pixels.
  EXPECT_EQ(main->Picture1->width(), start + 30);
  mouse(bar, QEvent::MouseButtonRelease, 0);
  mouse(bar, QEvent::MouseMove, 30);
  EXPECT_EQ(main->Picture1->width(), start + 30);

  // Dragged narrower than 1,000 twips: the next move snaps it to 1,000 and ends the drag.
  mouse(bar, QEvent::MouseButtonPress, 0);
  // This move leaves the pane 20 pixels wide, below the limit. It applies as is, and only the next
  // move snaps back.
  mouse(bar, QEvent::MouseMove, -(start + 30 - 20));
  EXPECT_EQ(main->Picture1->width(), 20);
  mouse(bar, QEvent::MouseMove, -5);
  EXPECT_EQ(main->Picture1->width(), qRound(1000.0 / kTpp));
  EXPECT_FALSE(main->isDragging());

  // Dragged wider than the window less 1,500 twips: 50 twips back and the drag ends.
  mouse(bar, QEvent::MouseButtonPress, 0);
  // The right limit in pixels. The next move lands 10 pixels past it.
  const int limitPx = (main->width() * kTpp - 1500) / kTpp;
  mouse(bar, QEvent::MouseMove, limitPx + 10 - main->Picture1->width());
  const int wide = main->Picture1->width();
  ASSERT_GT(wide * kTpp, main->width() * kTpp - 1500);
  mouse(bar, QEvent::MouseMove, 40);
  // The pane loses 50 twips from its over-wide width and is rounded to pixels. It is not set to
  // the limit.
  EXPECT_EQ(main->Picture1->width(), qRound((wide * kTpp - 50) / double(kTpp)));
  EXPECT_FALSE(main->isDragging());
}

TEST_F(ShellTest, ClosingTheMainWindowSavesTheOpenTableWithoutAQuestion) {
  const QString path = configFile(QStringLiteral("a.tov"));
  openThroughMenu(path);
  clickNode(5);  // 4 - Boss and Secretary
  edit(QStringLiteral("4711"));
  // Closing saves the pending edit to the file, asks nothing and clears the current form.
  main->close();
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(stored(path), QStringLiteral("4711"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(CurrentForm, QString());
}
