// The grid frame as widgets, driven by object name in a window opened through the command
// tree: typing, list choice, block selection and Delete, sorting, the close with the save
// question. The window is a small grid of its own (Number digits, Name text, Type list) stored
// in section "Probe" as "number|name|type" rows.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "ScriptedDialogs.h"
#include "WindowFixture.h"
#include <QTest>
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/WindowRegistry.h"

namespace {

// Columns in grid numbering: 0 is "*", 1 is Number (digit keys, four typed, five at most), 2 is
// Name and 3 is Type, taken from list 0. The view shows grid column c as view column c - 1, which
// is how the width and geometry checks index it.
grid::GridConfig probeConfig() {
  using namespace grid;
  GridConfig s;
  s.rows = 9;
  ColumnConfig number = column(QStringLiteral("Number"), 1000, kText);
  number.keyClass = KeyClass::Digit;
  number.typedLimit = 4;
  number.maxLength = 5;
  ColumnConfig name = column(QStringLiteral("Name"), 1600, kText);
  name.typedLimit = 15;
  name.maxLength = 16;
  s.columns = {column(QStringLiteral("*"), 350), number, name, column(QStringLiteral("Type"), 1200, kList1)};
  s.lists[0].items = {QStringLiteral("Port"), QStringLiteral("Hunt")};
  s.sortButton = SortButton::Toggle;
  s.sort.mode = SortMode::Keys;
  return s;
}

}  // namespace

class ProbeGrid : public GridForm {
  Q_OBJECT

 public:
  explicit ProbeGrid(QWidget* parent = nullptr)
      : GridForm(QStringLiteral("frmVMCallBack"), QStringLiteral("Probe"), EditorTraits{}, probeConfig(), parent) {
    setObjectName(QStringLiteral("frmVMCallBack"));
  }

 protected:
  // Reads keys 1 to 8 of section Probe and splits each on '|' into the cells of one row. The test
  // file holds only keys 1 to 4.
  void Load_File() override {
    QList<QStringList> rows;
    for (int r = 1; r <= 8; ++r) {
      const QString rec = ReadKey(ConfigFilePath, QStringLiteral("Probe"), QString::number(r));
      rows << rec.split(u'|');
    }
    grid().loadRows(rows);
  }
  // Writes each row under its origin key, not its position, so a sorted table saves every record
  // back under the key it was loaded from.
  bool writeTables() override {
    for (int r = 1; r < table().rowCount(); ++r)
      WriteKey(ConfigFilePath, QStringLiteral("Probe"), QString::number(table().row(r).origin),
               table().cells(r).join(u'|'));
    return true;
  }
};

namespace {

class GridWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    shell::registerWindowClass<ProbeGrid>(QStringLiteral("frmVMCallBack"));
    // Key 3 is an empty record, so a descending sort by Number puts its row after 30, 12 and 7.
    useFile({"[Probe]", "1=12|Desk|Port", "2=7|Hall|Hunt", "3=||", "4=30|Pool|Port"});
    ASSERT_NE(openWindow<ProbeGrid>(QStringLiteral("frmVMCallBack")), nullptr);
  }
  QString stored(int r) const { return readKey(QStringLiteral("Probe"), QString::number(r)); }
};

}  // namespace

TEST_F(GridWindowTest, TypingGoesThroughTheColumnFilter) {
  clickCell(1, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("txtMask"));
  EXPECT_EQ(textEditor()->text(), QStringLiteral("12"));
  // The click selected "12", so typing replaces it. 'a' and '|' are dropped, and the typed limit
  // of 4 refuses the fifth digit, 5.
  typeKeys(QStringLiteral("9a8|765"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("9876"));
  EXPECT_EQ(textEditor()->text(), QStringLiteral("9876"));
  EXPECT_TRUE(DataChanged);
  screenshot(QStringLiteral("gridFrame"));
  // Escape drops the edit and restores the text the cell had before it.
  key(Qt::Key_Escape);
  EXPECT_EQ(cell(1, 1), QStringLiteral("12"));

  clickCell(2, 2);
  typeKeys(QStringLiteral("Gate|"));
  // Return keeps "Gate", moves down to row 3 and leaves the text editor shown there.
  key(Qt::Key_Return);
  EXPECT_EQ(cell(2, 2), QStringLiteral("Gate"));
  EXPECT_EQ(grid().row(), 3);
  EXPECT_EQ(shownOverlay(), QStringLiteral("txtMask"));

  // Pasted text is filtered like typed text and marks the table.
  DataChanged = false;
  clickCell(3, 1);
  key(Qt::Key_F2);
  // The letter, the bar and the line break are dropped, so the empty cell gets 456.
  QApplication::clipboard()->setText(QStringLiteral("4x|5\r\n6"));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cell(3, 1), QStringLiteral("456"));
  EXPECT_TRUE(DataChanged);

  // Text dropped on the editor as well.
  clickCell(4, 2);
  QMimeData mime;
  // The bar and the tab are dropped but the space stays, and the dropped text goes after "Pool"
  // rather than replacing it.
  mime.setText(QStringLiteral(" A|B\tC"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(textEditor(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(textEditor(), &drop);
  EXPECT_EQ(cell(4, 2), QStringLiteral("Pool ABC"));
}

TEST_F(GridWindowTest, EditingInsideTheTextKeepsTheCaret) {
  clickCell(1, 2);
  // After F2 the whole text is selected. Home and then Delete remove the "D" and mark the table.
  key(Qt::Key_F2);
  EXPECT_EQ(textEditor()->selectedText(), QStringLiteral("Desk"));
  key(Qt::Key_Home);
  key(Qt::Key_Delete);
  EXPECT_TRUE(DataChanged);
  typeKeys(QStringLiteral("B"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("Besk"));
  // Down leaves row 1 holding "Besk" and loads row 2's text into the same editor.
  key(Qt::Key_Down);
  EXPECT_EQ(grid().row(), 2);
  EXPECT_EQ(textEditor()->text(), QStringLiteral("Hall"));
}

TEST_F(GridWindowTest, ListChoiceWritesTheItem) {
  clickCell(2, 3);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  EXPECT_EQ(list(QStringLiteral("cmbMask"))->currentText(), QStringLiteral("Hunt"));
  EXPECT_EQ(items(QStringLiteral("cmbMask")), (QStringList{"Port", "Hunt"}));
  // Choosing the item already shown changes nothing and does not mark the table.
  choose(QStringLiteral("cmbMask"), QStringLiteral("Hunt"));
  EXPECT_FALSE(DataChanged);
  choose(QStringLiteral("cmbMask"), QStringLiteral("Port"));
  EXPECT_EQ(cell(2, 3), QStringLiteral("Port"));
  EXPECT_TRUE(DataChanged);
  // Escape takes the list cell back to the text it had before the choice.
  key(Qt::Key_Escape);
  EXPECT_EQ(cell(2, 3), QStringLiteral("Hunt"));
}

TEST_F(GridWindowTest, BlockSelectionAndDelete) {
  auto* delRow = control<QPushButton>(QStringLiteral("cmdDelRow"));
  EXPECT_FALSE(delRow->isEnabled());
  // Only a row-number click enables cmdDelRow, and it shows no editor. A cell click at the end
  // disables the button again.
  clickRowNumber(2);
  EXPECT_TRUE(delRow->isEnabled());
  EXPECT_EQ(shownOverlay(), QString());
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdDelRow"));
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Do you want to delete?"));
  // The row's three data cells are cleared, but its number stays.
  EXPECT_EQ(grid().table().cells(2), (QStringList{"", "", ""}));
  EXPECT_EQ(cell(2, 0), QStringLiteral("2"));

  // A block over rows 1 to 4 and columns 1 and 2.
  dragCells(4, 1, 1, 2);
  EXPECT_EQ(shownOverlay(), QString());
  EXPECT_TRUE(grid().blockSelected());
  key(Qt::Key_Delete);  // the Delete key clears no block
  EXPECT_EQ(cell(1, 1), QStringLiteral("12"));
  clickCell(1, 1, {}, Qt::RightButton);
  EXPECT_EQ(popupItems(), QStringList{"Delete"});
  answerNext(platform::vbYes);
  // With Yes, the popup's Delete clears only the block, so Type keeps "Port".
  triggerPopupItem(QStringLiteral("mnu_delete"));
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(cell(r, 1), QString()) << r;
    EXPECT_EQ(cell(r, 2), QString()) << r;
  }
  EXPECT_EQ(cell(1, 3), QStringLiteral("Port"));
  clickCell(1, 1);
  EXPECT_FALSE(delRow->isEnabled());
}

TEST_F(GridWindowTest, SortButtonSortsDescendingFirst) {
  auto* sort = control<QPushButton>(QStringLiteral("cmdSort"));
  // The toggle starts on descending, and after each sort the label names the other direction.
  EXPECT_EQ(sort->text(), QStringLiteral("&Sort Desc"));
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(sort->text(), QStringLiteral("&Sort Asc"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("30"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("12"));
  EXPECT_EQ(cell(3, 1), QStringLiteral("7"));
  EXPECT_EQ(cell(4, 1), QString());
  EXPECT_TRUE(DataChanged);
  clickButton(QStringLiteral("cmdSort"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("7"));
  // The saved rows keep the keys they were loaded from.
  answerNext(platform::vbYes);
  // The save writes each row under its origin key, so the sorts change no stored record.
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(stored(1), QStringLiteral("12|Desk|Port"));
  EXPECT_EQ(stored(2), QStringLiteral("7|Hall|Hunt"));
  EXPECT_EQ(stored(4), QStringLiteral("30|Pool|Port"));
}

TEST_F(GridWindowTest, SaveButtonSavesAndCloses) {
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdOK"))->text(), QStringLiteral("Save"));
  clickCell(2, 1);
  // The click selected "7", so typing puts "8" in its place.
  typeKeys(QStringLiteral("8"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(stored(2), QStringLiteral("8|Hall|Hunt"));
  EXPECT_EQ(CurrentForm, QString());
  // The next grid window enters cells again although the save set FormClosing.
  ASSERT_NE(openWindow<ProbeGrid>(QStringLiteral("frmVMCallBack")), nullptr);
  clickCell(1, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("txtMask"));
}

// A window that shows other rows (a list switch) keeps its column widths and lays its editor
// over the cell.
TEST_F(GridWindowTest, ReloadedRowsKeepTheColumns) {
  const int width = form()->mgTest->columnWidth(1);
  QList<QStringList> rows;
  for (int r = 1; r <= 20; ++r) rows << QStringList{QString::number(r), QStringLiteral("n%1").arg(r), QString()};
  // Twenty rows, more than the nine configured, replace the shown rows without resetting the
  // column widths.
  grid().loadRows(rows);
  EXPECT_EQ(form()->mgTest->model()->rowCount(), 20);
  EXPECT_EQ(form()->mgTest->columnWidth(1), width);
  clickCell(20, 2);
  EXPECT_EQ(textEditor()->text(), QStringLiteral("n20"));
  // Grid cell (20, 2) is model index (19, 1). The editor's top lies one pixel below the top of
  // that cell's rectangle.
  EXPECT_EQ(textEditor()->geometry().top() - 1,
            form()->mgTest->visualRect(form()->mgTest->model()->index(19, 1)).top());
}

TEST_F(GridWindowTest, CloseAsksAndSavesOnlyOnYes) {
  const QByteArray before = fileBytes();
  clickCell(1, 2);
  typeKeys(QStringLiteral("Lobby"));
  // No closes the window without writing, and the file stays byte for byte as it was.
  answerNext(platform::vbNo);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(dialogs.boxes.back().text,
            QStringLiteral("Data was change if you closed this windows data may be lost. \r\nDo you want to save?"));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QString());

  ASSERT_NE(openWindow<ProbeGrid>(QStringLiteral("frmVMCallBack")), nullptr);
  clickCell(1, 2);
  typeKeys(QStringLiteral("Lobby"));
  // Yes writes the edited row and clears DataChanged.
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(stored(1), QStringLiteral("12|Lobby|Port"));
  EXPECT_FALSE(DataChanged);
}

#include "GridWindowTest.moc"

// The box of an editable list takes only the column's keys and writes every change.
TEST(GridFrameTest, EditableListBoxFiltersTypedKeys) {
  ScriptedDialogs dialogs;
  // DataChanged and FormClosing are globals that no fixture resets here, so this test clears them
  // itself.
  DataChanged = false;
  FormClosing = false;
  grid::GridConfig s = probeConfig();
  s.lists[0].editable = true;
  s.lists[0].items = {QStringLiteral("No Limit")};
  // The editable Type box now takes digits only, three typed at most.
  s.columns[3].keyClass = grid::KeyClass::Digit;
  s.columns[3].typedLimit = 3;
  grid::GridController g(s);
  grid::GridFrame frame(g);
  frame.resize(500, 300);
  frame.show();
  g.loadRows({{"1", "a", "12"}});
  g.mouseDown(1, 1, 3);
  g.mouseUp(1, 3);
  // Lets the frame show its overlay before the box is checked.
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame.cmbMask->isVisible());
  QLineEdit* edit = frame.cmbMask->lineEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("12"));
  edit->setFocus();
  // The caret moves to the end, so the typed keys add to "12".
  edit->end(false);
  QTest::keyClicks(edit, QStringLiteral("x|5"));
  // 'x' and '|' are dropped and 5 goes through. The cell already holds 125 before any commit.
  EXPECT_EQ(g.text(1, 3), QStringLiteral("125"));
  QTest::keyClick(edit, Qt::Key_Escape);
  // Escape restores "12", but DataChanged stays set by the typed key.
  EXPECT_EQ(g.text(1, 3), QStringLiteral("12"));
  EXPECT_TRUE(DataChanged);
}

// Every column is wide enough, in the grid's font, for the longest value it takes: five digits
// in Number, a name of sixteen characters, the longest list item, whatever width the window
// gave it.
TEST_F(GridWindowTest, ColumnsHoldTheLongestValueTheyTake) {
  QTableView* v = form()->mgTest;
  const QFontMetrics fm = v->fontMetrics();
  // Each side gets the focus-frame margin plus one pixel.
  const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
  const struct {
    int column;
    const char* longest;
  } cases[] = {{0, "80808"}, {1, "RECEPTION DESK 1"}, {2, "Port"}};
  for (const auto& c : cases)
    EXPECT_GE(v->columnWidth(c.column), fm.horizontalAdvance(QLatin1String(c.longest)) + margin) << c.longest;
  // No horizontal scroll bar shows, so the widths also fit inside the window.
  EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
}
