// Esc in the editor laid over a cell, in every grid window on the full-size configuration: with
// nothing changed it changes nothing, so Cancel asks no question and the file stays as it was.
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "shell/WindowRegistry.h"
#include "tables/features/frmBoss.h"

namespace {

class GridEscapeTest : public WindowTest {
 protected:
  // The shell's fixture puts its probe window in the place of the boss window; take it back.
  void SetUp() override {
    WindowTest::SetUp();
    shell::registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  }
};

TEST_F(GridEscapeTest, EscWithNothingChangedLeavesTheWindowUnchanged) {
  useFullFixture(6);
  const QByteArray before = fileBytes();
  const char* const forms[] = {"frmExtension", "frmPortDef",     "frmBoss",        "frmLinkTrunk",   "frmDialPhone",
                               "frmCallFW",    "frmVMBox",       "frmAccount",     "frmIncomingLst", "frmRouteMap",
                               "frmRoute",     "frmE1Map",       "frmE1Numbering", "frmDIDRedirect", "frmClassDigit",
                               "frmCORGroup",  "frmVMCallBack",  "frmMiniBar",     "frmSetRoute"};
  int windows = 0;
  for (const char* name : forms) {
    SCOPED_TRACE(name);
    ASSERT_NE(openWindow<GridForm>(QString::fromLatin1(name)), nullptr);
    ++windows;
    for (int col = 1; col < grid().cols(); ++col) {
      SCOPED_TRACE(col);
      clickCell(1, col);
      if (shownOverlay().isEmpty()) continue;
      key(Qt::Key_F2);
      key(Qt::Key_Escape);
      EXPECT_FALSE(DataChanged) << "after Esc on " << shownOverlay().toStdString();
    }
    const size_t boxes = dialogs.boxes.size();
    answerNext(platform::vbNo);
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(dialogs.boxes.size(), boxes);  // no save question
    dialogs.answers.clear();
    EXPECT_EQ(CurrentForm, QString());
    EXPECT_EQ(fileBytes(), before);
  }
  EXPECT_EQ(windows, static_cast<int>(std::size(forms)));
}

}  // namespace
