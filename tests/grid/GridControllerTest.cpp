// The grid frame without widgets: cell entry and the overlay editors, mouse and block
// selections, keys on the grid and in the editors, list editors, Delete, rows and sorting.
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "grid/GridController.h"
#include "shell/Globals.h"

using namespace grid;

namespace {

// Card and Channel digits, Type from a list, a free Name, Expand from a fixed list.
GridConfig testConfig() {
  // Column 0 holds the row numbers, and row 0 holds the titles: text(0, 2) reads "Channel",
  // text(3, 0) reads "3", and rows() counts the title row, so it reports 11.
  GridConfig s;
  s.rows = 11;
  ColumnConfig number = column(QStringLiteral("*"), 350);
  ColumnConfig card = column(QStringLiteral("Card"), 500, kText);
  card.keyClass = KeyClass::Digit;
  card.typedLimit = 2;
  card.maxLength = 3;
  // Channel copies Card, so it keeps the same digit-only key class and length rules, and only its
  // title changes.
  ColumnConfig channel = card;
  channel.title = QStringLiteral("Channel");
  ColumnConfig type = column(QStringLiteral("Type"), 1300, kList3);
  ColumnConfig name = column(QStringLiteral("Name"), 1600, kText);
  name.typedLimit = 15;
  name.maxLength = 16;
  ColumnConfig expand = column(QStringLiteral("Expand T"), 800, kList1);
  s.columns = {number, card, channel, type, name, expand};
  // lists[2] backs the Type column's kList3 editor and lists[0] the Expand column's kList1 editor.
  // Expand's blank first item lets a cell be chosen back to empty.
  s.lists[2].items = {QStringLiteral("SLIC"), QStringLiteral("TRUNK 16")};
  s.lists[0].items = {QString(), QStringLiteral("USE")};
  s.lists[0].rebuildOnShow = true;
  s.lists[0].defaultItem = QString();
  s.lists[0].blockClick = true;
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  return s;
}

class GridControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataChanged = false;
    FormClosing = false;
    // The five loaded rows fill data rows 1 to 5, starting at column 1. Row 4 is blank, and row 5
    // holds "X" and "ODD", which fit neither the digit rule nor the Type list.
    g.loadRows({{"1", "1", "SLIC", "Room", ""},
                {"1", "2", "SLIC", "", "USE"},
                {"2", "1", "TRUNK 16", "", ""},
                {"", "", "", "", ""},
                {"X", "", "ODD", "", ""}});
  }
  void press(int r, int c) {
    // The same cell for down and up makes a plain click with no drag.
    g.mouseDown(1, r, c);
    g.mouseUp(r, c);
  }
  void typeGrid(const QString& keys) {
    for (const QChar ch : keys) {
      // The first key goes to the grid, which opens the text editor. Every later key then goes to
      // that editor, as typing by hand would.
      if (g.focus() == kText) g.editorKeyPress(ch);
      else g.gridKeyPress(ch);
    }
  }

  ScriptedDialogs dialogs;
  // Declared after dialogs, so it is built after the scripted dialogs and destroyed before them.
  GridController g{testConfig()};
};

}  // namespace

TEST_F(GridControllerTest, EnteringACellLaysItsEditorOverIt) {
  const struct {
    int row, col, editor;
  } cases[] = {{2, 1, kText}, {3, 3, kList3}, {2, 4, kText}, {2, 5, kList1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    g.setCurrent(c.row, c.col);
    EXPECT_EQ(g.shownEditor(), c.editor);
    EXPECT_EQ(g.editorRow(), c.row);
    EXPECT_EQ(g.editorCol(), c.col);
    EXPECT_EQ(g.entryText(), g.text(c.row, c.col));
    EXPECT_EQ(g.anchorRow(), c.row);
    // Entering a data cell clears any row selection, so Del Row stays off.
    EXPECT_FALSE(g.delRowEnabled());
  }
  g.setCurrent(3, 3);
  // The list's index follows the cell's text when the cell is entered.
  EXPECT_EQ(g.list(kList3).index, 1);  // "TRUNK 16"
  g.setCurrent(5, 3);
  EXPECT_EQ(g.list(kList3).index, -1);  // "ODD" is no item: nothing selected, the cell kept
  EXPECT_EQ(g.text(5, 3), QStringLiteral("ODD"));
  EXPECT_FALSE(DataChanged);
}

TEST_F(GridControllerTest, RowNumberPressSelectsTheRowAndEnablesDelRow) {
  // A press on row 5's number selects the whole row: rowSel 5 and colSel 5 are its far corner in
  // the last column, and no editor is shown.
  press(5, 0);
  EXPECT_TRUE(g.blockSelected());
  EXPECT_TRUE(g.delRowEnabled());
  EXPECT_EQ(g.shownEditor(), kNoEditor);
  EXPECT_EQ(g.rowSel(), 5);
  EXPECT_EQ(g.colSel(), 5);
  press(2, 2);
  EXPECT_FALSE(g.delRowEnabled());
  EXPECT_EQ(g.shownEditor(), kText);
}

TEST_F(GridControllerTest, DragAndShiftSelections) {
  // mouseDown takes a button, a row and a column, while mouseMove and mouseUp take the row and
  // column only. This drag starts at (2,1).
  g.mouseDown(1, 2, 1);
  g.mouseMove(2, 3);
  g.mouseMove(2, 4);
  EXPECT_TRUE(g.blockSelected());
  EXPECT_EQ(g.shownEditor(), kNoEditor);
  g.mouseMove(2, 1);  // back to the starting cell
  EXPECT_FALSE(g.blockSelected());
  EXPECT_EQ(g.shownEditor(), kText);
  EXPECT_EQ(g.editorRow(), 2);
  g.mouseUp(2, 1);

  // gridKeyDown(0, 1) is no key with the shift state set, so the following press extends the block
  // from the anchor (2,1) to (4,3).
  g.gridKeyDown(0, 1);  // Shift alone
  g.mouseDown(1, 4, 3);
  g.mouseUp(4, 3);
  g.gridKeyUp(0);
  EXPECT_EQ(g.anchorRow(), 2);
  EXPECT_EQ(g.anchorCol(), 1);
  EXPECT_EQ(g.shownEditor(), kNoEditor);
  EXPECT_EQ(g.rowSel(), 4);
  EXPECT_EQ(g.colSel(), 3);
}

TEST_F(GridControllerTest, ClearCellBlanksTheOrderedBlockOnly) {
  for (int r = 1; r < g.rows(); ++r)
    for (int c = 1; c < g.cols(); ++c) g.table().setText(r, c, QStringLiteral("v"));
  // The drag runs backward, from (6,4) to (2,2). ClearCell puts the corners in order and clears
  // rows 2 to 6, columns 2 to 4, and nothing else.
  g.mouseDown(1, 6, 4);
  g.mouseMove(2, 2);
  g.mouseUp(2, 2);
  g.ClearCell();
  for (int r = 1; r < g.rows(); ++r)
    for (int c = 1; c < g.cols(); ++c)
      EXPECT_EQ(g.text(r, c).isEmpty(), r >= 2 && r <= 6 && c >= 2 && c <= 4) << r << "," << c;
  EXPECT_EQ(g.text(3, 0), QStringLiteral("3"));
  EXPECT_EQ(g.text(0, 2), QStringLiteral("Channel"));
  EXPECT_FALSE(DataChanged);  // its caller marks the table

  // After a press on a row number, ClearCell blanks every data cell of row 8 but keeps its number.
  press(8, 0);
  g.ClearCell();
  for (int c = 1; c < g.cols(); ++c) EXPECT_EQ(g.text(8, c), QString());
  EXPECT_EQ(g.text(8, 0), QStringLiteral("8"));
}

TEST_F(GridControllerTest, TypingOnTheGridStartsANewText) {
  press(1, 1);
  // The first typed key replaces the old "1" instead of adding to it, so "45" ends as the whole
  // text.
  typeGrid(QStringLiteral("45"));
  EXPECT_EQ(g.text(1, 1), QStringLiteral("45"));
  EXPECT_EQ(g.textEditor().text, QStringLiteral("45"));
  EXPECT_TRUE(DataChanged);

  DataChanged = false;
  press(1, 2);
  g.gridKeyPress(u'a');  // refused on a digit column: the text is selected, nothing changes
  EXPECT_EQ(g.text(1, 2), QStringLiteral("1"));
  // A selection length of 1 covers the whole of "1": the refused key only selects the cell's text.
  EXPECT_EQ(g.textEditor().selLength, 1);
  EXPECT_FALSE(DataChanged);

  press(1, 4);
  // The Name column drops "|", so "Desk|7" ends as "Desk7".
  typeGrid(QStringLiteral("Desk|7"));
  EXPECT_EQ(g.text(1, 4), QStringLiteral("Desk7"));
}

TEST_F(GridControllerTest, FirstKeyAndZeroKeyOptions) {
  const struct {
    bool firstKey, zeroKey;
    QChar key;
    const char* cell;
    bool changed;
  } cases[] = {
      {false, false, u'0', "0", true},
      {false, true, u'0', "0", false},
      {true, false, u'0', "1", true},  // first digits 1-9: the cell keeps its text, the table is marked
      {true, false, u'7', "7", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.toLatin1());
    GridConfig s = testConfig();
    s.firstKeyChecksFirstDigits = c.firstKey;
    s.zeroKeyLeavesUnchanged = c.zeroKey;
    s.columns[1].firstLo = u'1';
    GridController h(s);
    h.loadRows({{"1"}});
    // Reset after loading so that only the key press can set the flag.
    DataChanged = false;
    h.mouseDown(1, 1, 1);
    h.gridKeyPress(c.key);
    EXPECT_EQ(h.text(1, 1), QString::fromLatin1(c.cell));
    EXPECT_EQ(DataChanged, c.changed);
  }
}

TEST_F(GridControllerTest, EditorEndsByEnterEscUpDown) {
  press(1, 1);
  typeGrid(QStringLiteral("45"));
  // Esc drops the typed "45" and gives the old "1" back to the cell.
  g.editorKeyPress(kEscape);
  EXPECT_EQ(g.text(1, 1), QStringLiteral("1"));
  EXPECT_EQ(g.focus(), kFocusGrid);

  press(1, 1);
  typeGrid(QStringLiteral("9"));
  // Enter writes "9" and moves down a row, and Up in the editor moves back up.
  g.editorKeyPress(kEnter);
  EXPECT_EQ(g.row(), 2);
  EXPECT_EQ(g.text(1, 1), QStringLiteral("9"));
  g.editorKeyDown(kKeyUp);
  EXPECT_EQ(g.row(), 1);

  g.lastRow();
  // rows() - 1 is the last data row, and Enter there stays where it is.
  g.gridKeyPress(kEnter);
  EXPECT_EQ(g.row(), g.rows() - 1);  // Enter on the last row stays
  g.topRow();
  EXPECT_EQ(g.row(), 1);
}

TEST_F(GridControllerTest, DeleteAndBackspaceOnTheGrid) {
  press(2, 1);
  g.gridKeyDown(kKeyDelete, 0);
  EXPECT_EQ(g.text(2, 1), QString());
  EXPECT_TRUE(DataChanged);

  DataChanged = false;
  press(2, 3);
  g.gridKeyDown(kKeyDelete, 0);  // a list column: only the Edit menu's Delete clears it
  EXPECT_EQ(g.text(2, 3), QStringLiteral("SLIC"));
  g.mouseDown(1, 3, 1);
  g.mouseMove(3, 2);
  g.mouseUp(3, 2);
  g.gridKeyDown(kKeyDelete, 0);  // a block: nothing
  EXPECT_EQ(g.text(3, 1), QStringLiteral("2"));
  EXPECT_FALSE(DataChanged);

  press(1, 4);
  // Scrolling hides the editor, yet Backspace still trims "Room" to "Roo".
  g.scroll();
  EXPECT_EQ(g.shownEditor(), kNoEditor);
  g.gridKeyPress(kBackspace);  // trims the cell with the editor hidden
  EXPECT_EQ(g.text(1, 4), QStringLiteral("Roo"));
  EXPECT_EQ(g.focus(), kFocusGrid);
  g.gridKeyPress(u'x');  // no editor shown: a typed key does nothing
  EXPECT_EQ(g.text(1, 4), QStringLiteral("Roo"));
}

TEST_F(GridControllerTest, FirstKeyAfterABlockReturnsToTheAnchor) {
  g.mouseDown(1, 2, 1);
  g.mouseMove(4, 3);
  g.mouseUp(4, 3);
  // The block is dropped and the editor opens at the anchor (2,1). The cell keeps "1" because the
  // key itself is not typed in.
  g.gridKeyPress(u'7');
  EXPECT_EQ(g.row(), 2);
  EXPECT_EQ(g.col(), 1);
  EXPECT_EQ(g.shownEditor(), kText);
  EXPECT_FALSE(g.blockSelected());
  EXPECT_EQ(g.text(2, 1), QStringLiteral("1"));  // the key itself is not entered
}

TEST_F(GridControllerTest, ListChoicesMarkOnlyRealChanges) {
  press(1, 3);
  // Choosing the item the cell already holds leaves the data unmarked.
  g.listChoose(kList3, 0);  // "SLIC" again
  EXPECT_FALSE(DataChanged);
  g.listChoose(kList3, 1);
  EXPECT_EQ(g.text(1, 3), QStringLiteral("TRUNK 16"));
  EXPECT_TRUE(DataChanged);

  // Block click: a choice equal to the cell marks the table while a block is selected.
  DataChanged = false;
  // A shift-press from (2,5) to (3,5) makes a block. With blockClick set, choosing "USE", which
  // row 2 already holds, still marks the table.
  press(2, 5);
  g.gridKeyDown(0, 1);
  g.mouseDown(1, 3, 5);
  g.gridKeyUp(0);
  g.selChange();
  g.listChoose(kList1, 1);  // "USE", as row 2 holds
  EXPECT_TRUE(DataChanged);
}

TEST_F(GridControllerTest, ListEnterAndEscNeverWriteAnotherItem) {
  // The cell holds "ODD", no item: Enter leaves it, Esc puts the entry text back.
  press(5, 3);
  // With no item selected, Enter keeps "ODD" and moves down. Esc after a choice writes back the
  // entry text and clears the selection.
  g.listKeyPress(kList3, kEnter);
  EXPECT_EQ(g.text(5, 3), QStringLiteral("ODD"));
  EXPECT_EQ(g.row(), 6);
  press(5, 3);
  g.listChoose(kList3, 0);
  EXPECT_EQ(g.text(5, 3), QStringLiteral("SLIC"));
  g.listKeyPress(kList3, kEscape);
  EXPECT_EQ(g.text(5, 3), QStringLiteral("ODD"));
  EXPECT_EQ(g.list(kList3).index, -1);
  EXPECT_EQ(g.focus(), kFocusGrid);
  // Enter after a choice writes the chosen item and moves on.
  press(4, 3);
  g.listChoose(kList3, 1);
  g.listKeyPress(kList3, kEnter);
  EXPECT_EQ(g.text(4, 3), QStringLiteral("TRUNK 16"));
  EXPECT_EQ(g.row(), 5);
}

TEST_F(GridControllerTest, DeleteCommandAsksThenClears) {
  press(2, 5);  // Expand list shows "USE"
  // The first answer is No, so nothing changes, but the question is still recorded. That is why
  // the Yes question is boxes[1].
  dialogs.answers = {platform::vbNo};
  g.deleteCommand();
  EXPECT_EQ(g.text(2, 5), QStringLiteral("USE"));
  EXPECT_FALSE(DataChanged);

  dialogs.answers = {platform::vbYes};
  g.deleteCommand();
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Do you want to delete?"));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbYesNo);
  EXPECT_EQ(dialogs.boxes[1].title, QStringLiteral("Trellium"));
  EXPECT_EQ(g.text(2, 5), QString());
  EXPECT_EQ(g.list(kList1).index, -1);
  EXPECT_TRUE(DataChanged);

  // A whole row after a press on its number; empty cells still mark the table.
  DataChanged = false;
  press(4, 0);
  dialogs.answers = {platform::vbYes};
  g.deleteCommand();
  EXPECT_TRUE(DataChanged);
  // Deleting a row clears its cells but keeps the row, so the count stays 11.
  EXPECT_EQ(g.rows(), 11);
}

TEST_F(GridControllerTest, SortButtonAlternatesStartingDescending) {
  press(1, 1);
  // The caption names the next direction. The first press sorts descending with the blank card
  // last, and row 1's origin is 5, the loaded row that held "X".
  EXPECT_EQ(g.sortCaption(), QStringLiteral("&Sort Desc"));
  g.sortButton();
  EXPECT_EQ(g.sortCaption(), QStringLiteral("&Sort Asc"));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(g.shownEditor(), kNoEditor);
  QStringList cards;
  for (int r = 1; r <= 5; ++r) cards << g.text(r, 1);
  EXPECT_EQ(cards, (QStringList{"X", "2", "1", "1", ""}));
  EXPECT_EQ(g.table().row(1).origin, 5);
  g.sortButton();
  EXPECT_EQ(g.sortCaption(), QStringLiteral("&Sort Desc"));
  EXPECT_EQ(g.text(1, 1), QStringLiteral("1"));
  EXPECT_EQ(g.text(1, 2), QStringLiteral("1"));
}

TEST_F(GridControllerTest, PasteIntoTheEditorIsFilteredAndMarksChanged) {
  press(3, 2);
  // The editor holds "1" and the paste arrives at position 1. "a" and "|" are dropped, and only
  // "9" fits within the column's typed limit of two digits, giving "19".
  g.syncTextEditor({QStringLiteral("1"), 1, 0});
  g.editorPaste(QStringLiteral("a9|8"));
  EXPECT_EQ(g.text(3, 2), QStringLiteral("19"));
  EXPECT_TRUE(DataChanged);

  DataChanged = false;
  press(3, 4);
  g.syncTextEditor({QString(), 0, 0});
  // A paste left empty after filtering changes nothing and does not mark the table.
  g.editorPaste(QStringLiteral("\r\n|"));
  EXPECT_EQ(g.text(3, 4), QString());
  EXPECT_FALSE(DataChanged);
}

TEST_F(GridControllerTest, CopyCutAndBlockPaste) {
  g.mouseDown(1, 1, 1);
  g.mouseMove(2, 4);
  g.mouseUp(2, 4);
  // Copied rows end in CRLF and cells are split by tabs, and an empty last cell keeps its tab.
  EXPECT_EQ(g.copyText(), QStringLiteral("1\t1\tSLIC\tRoom\r\n1\t2\tSLIC\t"));
  g.setCurrent(6, 1);
  // Each pasted value is filtered by its column, starting at (6,1): "3a" becomes "3", "N|x"
  // becomes "Nx", and "BAD", which is no list item, becomes blank. The second line goes to row 7.
  g.pasteBlock(QStringLiteral("3a\t4\tBAD\tN|x\r\n7\t8\tSLIC"));
  EXPECT_EQ(g.text(6, 1), QStringLiteral("3"));
  EXPECT_EQ(g.text(6, 3), QString());  // "BAD" is no item of the list
  EXPECT_EQ(g.text(6, 4), QStringLiteral("Nx"));
  EXPECT_EQ(g.text(7, 3), QStringLiteral("SLIC"));
  EXPECT_TRUE(DataChanged);
}

TEST_F(GridControllerTest, FormClosingStopsCellEntry) {
  // While a form is closing, entering a cell shows no editor. The global flag is reset so later
  // tests are not affected.
  FormClosing = true;
  g.setCurrent(3, 1);
  EXPECT_EQ(g.shownEditor(), kNoEditor);
  FormClosing = false;
}

// The options in which grid windows differ, each against the frame's default.
TEST_F(GridControllerTest, WindowOptions) {
  {
    SCOPED_TRACE("Esc in a list editor with a blank entry text");
    for (const ListEscape rule : {ListEscape::SelectEntry, ListEscape::KeepWhenBlank}) {
      GridConfig s = testConfig();
      s.listEscape = rule;
      GridController h(s);
      h.loadRows({{"1", "1", ""}});
      h.setCurrent(1, 3);
      h.listChoose(kList3, 1);
      // After Esc the cell is blank under both rules. SelectEntry also clears the list selection
      // to -1, while KeepWhenBlank keeps index 1.
      h.listKeyPress(kList3, kEscape);
      EXPECT_EQ(h.text(1, 3), QString());
      EXPECT_EQ(h.list(kList3).index, rule == ListEscape::SelectEntry ? -1 : 1);
    }
  }
  {
    SCOPED_TRACE("Shift+press on a data cell");
    for (const bool blocks : {false, true}) {
      GridConfig s = testConfig();
      s.shiftPressBlocks = blocks;
      GridController h(s);
      h.mouseDown(1, 1, 1);
      h.mouseUp(1, 1);
      h.gridKeyDown(0, 1);
      h.mouseDown(1, 3, 2);
      // Shift+press from (1,1) to (3,2) makes a block only when shiftPressBlocks is set. No editor
      // is shown either way.
      EXPECT_EQ(h.blockSelected(), blocks);
      EXPECT_EQ(h.shownEditor(), kNoEditor);
    }
  }
  {
    SCOPED_TRACE("scrolling hides only the editors named");
    GridConfig s = testConfig();
    // scrollHides is a bit mask of editors. With only kList1 set, the text editor stays on screen
    // after scrolling and the list editor hides.
    s.scrollHides = 1u << kList1;
    GridController h(s);
    h.mouseDown(1, 1, 1);
    h.mouseUp(1, 1);
    h.scroll();
    EXPECT_EQ(h.shownEditor(), kText);
    h.setCurrent(1, 5);
    h.scroll();
    EXPECT_EQ(h.shownEditor(), kNoEditor);
  }
  {
    SCOPED_TRACE("Delete of the current cell only");
    GridConfig s = testConfig();
    s.deleteCurrentOnly = true;
    GridController h(s);
    h.loadRows({{"1", "2"}, {"3", "4"}});
    h.mouseDown(1, 1, 1);
    h.mouseMove(2, 2);
    h.mouseUp(2, 2);
    dialogs.answers = {platform::vbYes};
    h.deleteCommand();
    // The block spans (1,1) to (2,2), but only the current cell (1,1) is cleared.
    EXPECT_EQ(h.table().cells(1).mid(0, 2), (QStringList{"", "2"}));
    EXPECT_EQ(h.table().cells(2).mid(0, 2), (QStringList{"3", "4"}));
  }
  {
    SCOPED_TRACE("Up and Down hide the text editor first");
    for (const bool hides : {false, true}) {
      GridConfig s = testConfig();
      s.upDownHidesEditor = hides;
      s.columns[1].editor = kText;
      GridController h(s);
      h.setCurrent(2, 1);
      h.scroll();  // editor hidden; Up enters the row above, which shows it again either way
      h.editorKeyDown(kKeyUp);
      EXPECT_EQ(h.row(), 1);
      EXPECT_EQ(h.shownEditor(), kText);
    }
  }
  {
    SCOPED_TRACE("no typing on the grid");
    GridConfig s = testConfig();
    s.typingOnGrid = false;
    GridController h(s);
    h.loadRows({{"1"}});
    h.mouseDown(1, 1, 1);
    h.mouseUp(1, 1);
    DataChanged = false;
    // With typingOnGrid off, digits and Backspace leave the cell as it is, while Enter still moves
    // down a row.
    h.gridKeyPress(u'5');
    h.gridKeyPress(kBackspace);
    EXPECT_EQ(h.text(1, 1), QStringLiteral("1"));
    h.gridKeyPress(kEnter);
    EXPECT_EQ(h.row(), 2);
    EXPECT_FALSE(DataChanged);
  }
}

// A list whose box also takes typed values (a time-out with its "No Limit" item).
TEST_F(GridControllerTest, EditableListTakesFilteredTextAndItems) {
  GridConfig s = testConfig();
  // An editable Expand list with a "No Limit" item that also takes typed numbers: up to three
  // digits, not starting with 0.
  s.lists[0].editable = true;
  s.lists[0].items = {QStringLiteral("No Limit")};
  s.lists[0].rebuildOnShow = false;
  s.lists[0].defaultItem.reset();
  s.columns[5].keyClass = KeyClass::Digit;
  s.columns[5].typedLimit = 3;
  s.columns[5].firstLo = u'1';
  GridController h(s);
  h.loadRows({{"", "", "", "", "30"}});
  h.mouseDown(1, 1, 5);
  h.mouseUp(1, 5);
  // The box shows the cell's "30" even though it is not an item.
  EXPECT_EQ(h.list(kList1).text(), QStringLiteral("30"));
  DataChanged = false;

  // listKeyAccepted tells whether the box takes a key, given its text and a position and length.
  // "a" is refused without marking anything, and a leading "0" is refused but still marks the
  // table.
  EXPECT_FALSE(h.listKeyAccepted(kList1, {QString(), 0, 0}, u'a'));
  EXPECT_FALSE(DataChanged);
  EXPECT_FALSE(h.listKeyAccepted(kList1, {QString(), 0, 0}, u'0'));  // no leading zero
  EXPECT_TRUE(DataChanged);
  // "254" already holds three digits, so a fourth is refused, while "25" still takes its third.
  EXPECT_FALSE(h.listKeyAccepted(kList1, {QStringLiteral("254"), 3, 0}, u'1'));
  EXPECT_TRUE(h.listKeyAccepted(kList1, {QStringLiteral("25"), 2, 0}, u'4'));

  // Typed text goes straight into the cell. A choice replaces it, and Esc restores the entry text
  // "30" in both the cell and the box.
  h.listTextEdited(kList1, QStringLiteral("254"));
  EXPECT_EQ(h.text(1, 5), QStringLiteral("254"));
  h.listChoose(kList1, 0);
  EXPECT_EQ(h.text(1, 5), QStringLiteral("No Limit"));
  h.listKeyPress(kList1, kEscape);
  EXPECT_EQ(h.text(1, 5), QStringLiteral("30"));
  EXPECT_EQ(h.list(kList1).text(), QStringLiteral("30"));

  dialogs.answers = {platform::vbYes};
  // Delete clears both the cell and the box's own text.
  h.deleteCommand();
  EXPECT_EQ(h.text(1, 5), QString());
  EXPECT_EQ(h.list(kList1).text(), QString());
}

// A window learns which item was picked, also when the item reads like the cell (two items may
// stand for two rows with one number); a list left without a pick reports nothing.
TEST(GridListPickTest, EveryPickIsReportedWithItsItem) {
  struct Hooks : GridHooks {
    QList<std::pair<int, int>> picks;  // (editor, index)
    // Records each pick as its list editor and the index of the chosen item.
    void afterListPick(int list, int, int, int index) override { picks.append({list, index}); }
  } hooks;
  GridConfig s;
  s.rows = 3;
  s.columns = {column(QStringLiteral("*"), 350), column(QStringLiteral("Num"), 1000, kList1)};
  // "2001" appears twice, at index 0 and index 2, so only the index tells the two apart.
  s.lists[0].items = {QStringLiteral("2001"), QStringLiteral("2002"), QStringLiteral("2001")};
  GridController g(s, &hooks);
  g.loadRows({{"2001"}, {""}});
  g.mouseDown(1, 1, 1);
  g.mouseUp(1, 1);
  // Choosing index 2 and then pressing Enter gives two reports with index 2, even though the
  // cell's text does not change. Row 2 has no selection, so its Enter reports nothing.
  g.listChoose(kList1, 2);  // the second "2001": the cell does not change
  g.listKeyPress(kList1, kEnter);
  g.mouseDown(1, 2, 1);
  g.mouseUp(2, 1);
  g.listKeyPress(kList1, kEnter);  // nothing selected: no pick
  using P = std::pair<int, int>;
  EXPECT_EQ(hooks.picks, (QList<P>{P{kList1, 2}, P{kList1, 2}}));
  EXPECT_EQ(g.text(1, 1), QStringLiteral("2001"));
  EXPECT_EQ(g.text(2, 1), QString());
}
