// What the grid frame shows in the grid windows on the full-size configuration: Top Row and
// Last Row after the user scrolled away, which status labels are in view, the window caption.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "WindowFixture.h"
#include "shell/Globals.h"
#include "shell/WindowRegistry.h"
#include "tables/features/frmBoss.h"

namespace {

const char* const kGridForms[] = {"frmExtension",   "frmPortDef",    "frmBoss",        "frmLinkTrunk",
                                  "frmDialPhone",   "frmCallFW",     "frmVMBox",       "frmAccount",
                                  "frmIncomingLst", "frmRouteMap",   "frmRoute",       "frmE1Map",
                                  "frmE1Numbering", "frmDIDRedirect", "frmClassDigit", "frmCORGroup",
                                  "frmVMCallBack",  "frmMiniBar",    "frmSetRoute"};

class GridWindowsFrameTest : public WindowTest {
 protected:
  // The shell's fixture puts its probe window in the place of the boss window; take it back.
  void SetUp() override {
    WindowTest::SetUp();
    shell::registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  }

  // The current cell lies whole in the grid's view.
  bool currentInView() const {
    QTableView* v = form()->mgTest;
    const QRect cellRect = v->visualRect(v->model()->index(grid().row() - 1, grid().col() - 1));
    return v->viewport()->rect().contains(cellRect);
  }
};

// The buttons move to their row and bring it into view even when the current row already is
// that row and the user scrolled it out of sight.
TEST_F(GridWindowsFrameTest, TopRowAndLastRowBringTheirRowIntoViewAfterAScroll) {
  useFullFixture(6);
  int tried = 0;
  for (const char* name : kGridForms) {
    SCOPED_TRACE(name);
    ASSERT_NE(openWindow<GridForm>(QString::fromLatin1(name)), nullptr);
    if (!window()->findChild<QPushButton*>(QStringLiteral("cmdTopRow"))) continue;
    QScrollBar* bar = form()->mgTest->verticalScrollBar();
    if (bar->maximum() == 0) continue;  // every row in view
    ++tried;
    const int last = grid().rows() - 1;
    struct Case {
      const char* button;
      int row;
      int scrollTo;
    } cases[] = {{"cmdTopRow", 1, bar->maximum()}, {"cmdLastRow", last, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.button);
      clickButton(QString::fromLatin1(c.button));
      EXPECT_EQ(grid().row(), c.row);
      EXPECT_TRUE(currentInView());
      bar->setValue(c.scrollTo);  // the user drags the scroll bar away
      EXPECT_FALSE(currentInView());
      clickButton(QString::fromLatin1(c.button));
      EXPECT_EQ(grid().row(), c.row);
      EXPECT_TRUE(currentInView()) << "the row stays out of sight";
    }
  }
  EXPECT_GE(tried, 4);
}

// The frame's status labels (Label1 to Label6: anchor, selection end, "Enter cell", the block
// flag) are in view only in the E1 mapping and PBX link table windows; the changed-flag label
// Label7 is in view nowhere, yet its timer keeps writing the flag where the window has it.
TEST_F(GridWindowsFrameTest, StatusLabelsShowOnlyWhereTheWindowPutsThemInView) {
  useFullFixture(6);
  const QStringList shownIn = {QStringLiteral("frmE1Map"), QStringLiteral("frmSetRoute")};
  const QStringList flagIn = {QStringLiteral("frmRouteMap"), QStringLiteral("frmRoute"),
                              QStringLiteral("frmIncomingLst")};
  for (const char* name : kGridForms) {
    const QString form = QString::fromLatin1(name);
    SCOPED_TRACE(name);
    ASSERT_NE(openWindow<GridForm>(form), nullptr);
    clickCell(1, 1);
    QStringList inView;
    for (int i = 1; i <= 7; ++i) {
      auto* label = window()->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
      if (label && label->isVisible()) inView << label->objectName();
    }
    if (shownIn.contains(form)) {
      EXPECT_EQ(inView, (QStringList{"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}));
      EXPECT_EQ(control<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("Enter cell"));
    } else {
      EXPECT_EQ(inView, QStringList());
    }
    if (flagIn.contains(form)) {
      EXPECT_NE(window()->findChild<QLabel*>(QStringLiteral("Label7")), nullptr);
      auto* timer = window()->findChild<QTimer*>(QStringLiteral("Timer1"));
      ASSERT_NE(timer, nullptr);
      EXPECT_TRUE(timer->isActive());
    }
  }
}

// A grid window opens with its own caption; in the windows whose caption follows the entered
// cell, entering a data cell makes the cell's text the caption.
TEST_F(GridWindowsFrameTest, CaptionAtOpeningAndAfterEnteringACell) {
  useFullFixture(6);
  const struct {
    const char* form;
    const char* opening;
    bool follows;
  } cases[] = {
      {"frmE1Map", "Form1", true},
      {"frmE1Numbering", "E1 Numbering", true},
      {"frmDIDRedirect", "DID Redirect", true},
      {"frmVMBox", "Voice Mail Box", true},
      {"frmCallFW", "Call Forward", true},
      {"frmBoss", "Boss and Secretary", true},
      {"frmRouteMap", "Route Map Digit", true},
      {"frmRoute", "Route List", true},
      {"frmAccount", "Account", false},
      {"frmIncomingLst", "Incoming List", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    ASSERT_NE(openWindow<GridForm>(QString::fromLatin1(c.form)), nullptr);
    const QString opening = QString::fromLatin1(c.opening);
    EXPECT_EQ(window()->windowTitle(), opening);
    int row = 2;  // not the current cell: a click on it enters nothing
    while (row < grid().rows() - 1 && cell(row, 1).isEmpty()) ++row;
    const QString text = cell(row, 1);
    ASSERT_FALSE(text.isEmpty());
    clickCell(row, 1);
    EXPECT_EQ(window()->windowTitle(), c.follows ? text : opening);
  }
}

}  // namespace
