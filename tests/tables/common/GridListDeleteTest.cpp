// The Edit menu's Delete on a list cell, in every grid window whose list choice changes more
// than the cell, on the full-size configuration: the cell goes blank, its row's other cells
// stay or go as that window's choice rule says, and where they stay, choosing the old item
// again and saving gives the file back as it was.
#include "../routing/SectionDiff.h"
#include "WindowFixture.h"
#include "shell/Globals.h"

namespace {

class GridListDeleteTest : public WindowTest {
 protected:
  // The first data row whose cell in `col` reads `text` ("" for any text).
  int firstRowWith(int col, const QString& text) const {
    for (int r = 1; r < grid().rows(); ++r)
      if (text.isEmpty() ? !cell(r, col).isEmpty() : cell(r, col) == text) return r;
    return 0;
  }
  void deleteFromMenu(int row, int col) {
    clickCell(row, col, {}, Qt::RightButton);
    answerNext(platform::vbYes);
    triggerPopupItem(QStringLiteral("mnu_delete"));
  }
  // Save, or Cancel answered Yes where the window has no Save button.
  void save() {
    auto* ok = window()->findChild<QWidget*>(QStringLiteral("cmdOK"));
    if (ok && ok->isVisible()) {
      clickButton(QStringLiteral("cmdOK"));
    } else {
      answerNext(platform::vbYes);
      clickButton(QStringLiteral("cmdCancel"));
    }
    EXPECT_EQ(CurrentForm, QString()) << "the window stayed open";
  }
};

TEST_F(GridListDeleteTest, DeleteBlanksTheListCellAndLeavesTheRowToTheWindowsRule) {
  const struct {
    const char* form;
    int col;           // the list cell deleted
    const char* text;  // the row taken: the first whose cell reads so ("" for any text)
    int other;         // another cell of the row
    bool otherGoes;    // blanked with it
    int dragTo;        // 0: the one cell; else a block dragged from col to this column
  } cases[] = {
      // DID Redirect: a Map Type cleared keeps its Map Number; picked again, the row is as it was.
      {"frmDIDRedirect", 4, "Number", 5, false, 0},
      {"frmDIDRedirect", 4, "Route List", 5, false, 0},
      {"frmDIDRedirect", 5, "", 4, false, 0},
      {"frmDIDRedirect", 1, "", 4, false, 0},
      {"frmDIDRedirect", 4, "Number", 5, true, 5},  // a dragged block blanks both
      // Setup Number: a type that leaves "Port" takes the port with it; other types keep the Value.
      {"frmExtension", 2, "Port", 3, true, 0},
      {"frmExtension", 2, "Call Group", 3, false, 0},
      {"frmExtension", 3, "", 2, false, 0},
      // E1 Mapping and Incoming List note the row of each picked item.
      {"frmE1Map", 1, "", 2, false, 0},
      {"frmE1Map", 3, "", 1, false, 0},
      {"frmIncomingLst", 2, "", 3, false, 0},
  };
  useFullFixture(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " column " + std::to_string(c.col) + " " + c.text);
    // A save without an edit first (Setup Number writes its rows in its own order), so the file
    // compared below differs only by what the Delete and the pick did.
    ASSERT_NE(openWindow<GridForm>(QString::fromLatin1(c.form)), nullptr);
    DataChanged = true;
    save();
    const fixture::Sections before = fixture::ReadSections(file);
    ASSERT_NE(openWindow<GridForm>(QString::fromLatin1(c.form)), nullptr);
    const int row = firstRowWith(c.col, QString::fromLatin1(c.text));
    ASSERT_GT(row, 0);
    const QString old = cell(row, c.col), other = cell(row, c.other);
    ASSERT_FALSE(other.isEmpty());
    clickCell(row, c.col);
    const QString list = shownOverlay();
    ASSERT_TRUE(list.startsWith(QStringLiteral("cmbMask"))) << list.toStdString();
    if (c.dragTo) dragCells(row, c.col, row, c.dragTo);
    deleteFromMenu(row, c.col);
    EXPECT_TRUE(DataChanged);
    EXPECT_EQ(cell(row, c.col), QString());
    EXPECT_EQ(cell(row, c.other), c.otherGoes ? QString() : other);

    if (!c.otherGoes) {
      clickCell(row, c.col);
      choose(list, old);
      EXPECT_EQ(cell(row, c.col), old);
      save();
      const fixture::Sections after = fixture::ReadSections(file);
      EXPECT_TRUE(after == before) << changedKeys(before, after);
    } else {
      answerNext(platform::vbNo);
      clickButton(QStringLiteral("cmdCancel"));
    }
    dialogs.answers.clear();
  }
}

}  // namespace
