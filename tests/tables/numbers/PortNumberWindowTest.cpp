// The Port Define and Setup Number windows opened through the command tree on the full-size
// configuration, driven by object name, with the file compared before and after.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include "../common/FileView.h"
#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"
#include "tables/numbers/frmExtension.h"
#include "tables/numbers/frmPortSys_Def.h"

using namespace tables;
using namespace tables::test;

namespace {

class PortNumberWindowTest : public WindowTest {
 protected:
  // Writes the shared full-size fixture, built from seed 5, into the test's temporary folder and
  // makes it the file the windows open. Each test calls this before opening a window.
  void openFixture() {
    const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 5);
    ASSERT_TRUE(f.written);
    useFixture(f.path);
  }
  // Finds the combo box by its object name and selects the entry whose text matches. The assertion
  // prints the missing text. The index is set directly, so the grid's overlay editors are not
  // involved.
  void pick(const char* box, const QString& text) {
    auto* c = control<QComboBox>(QString::fromLatin1(box));
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
  }
  // The Yes answer is queued before the click because the save question appears while Cancel is
  // handled. The tests that call this then expect the form closed and the file rewritten.
  void saveThroughCancel() {
    answerNext(platform::vbYes);
    clickButton(QStringLiteral("cmdCancel"));
  }
  // Starts at row 1 because row 0 is the title row (cell(0, 1) is "Card"). Returns the first row
  // whose cell in `col` passes `test`, or -1; callers assert the result is above 0.
  int rowWhere(int col, const std::function<bool(const QString&)>& test) {
    for (int r = 1; r < grid().rows(); ++r)
      if (test(cell(r, col))) return r;
    return -1;
  }
};

TEST_F(PortNumberWindowTest, PortDefineShowsEveryPortAndReplacesACard) {
  openFixture();
  auto* w = openWindow<frmPortSys_Def>(QStringLiteral("frmPortDef"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmPortDef"));
  // 501 rows: the title row plus 500 ports, the full-size fixture filling the table.
  EXPECT_EQ(grid().rows(), 501);
  EXPECT_EQ(cell(0, 1), QStringLiteral("Card"));
  EXPECT_EQ(cell(0, 11), QStringLiteral("Expand T"));
  EXPECT_EQ(w->cmbType->count(), 15);
  EXPECT_EQ(w->cmbCard->count(), 16);
  EXPECT_EQ(items(QStringLiteral("cmbMask3")).size(), 15);
  EXPECT_FALSE(DataChanged);
  EXPECT_FALSE(control(QStringLiteral("cmdOK"))->isVisible());

  // A declined replacement changes nothing but marks the window changed.
  const QString card = cell(1, 1);
  // Taken before any edit so the final comparison shows the Cancel save wrote the file.
  const QByteArray before = fileBytes();
  pick("cmbCard", card);
  pick("cmbType", QStringLiteral("E & M"));
  // No to the replace question, so this insert leaves the card as it was; the assertion only
  // checks that a box was shown.
  answerNext(platform::vbNo);
  clickButton(QStringLiteral("cmbInsert"));
  ASSERT_FALSE(dialogs.boxes.empty());
  // A card that needs more rows than the table has free is refused.
  pick("cmbType", QStringLiteral("E1 (2) 60"));
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmbInsert"));
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Cannot insert more card"));
  // Row 1 still shows the type decoded from field 3 of Port_Def key 001 on row 1's channel, so the
  // refusal changed nothing.
  EXPECT_EQ(cell(1, 3), portTypeText(field(readKey(QStringLiteral("Port_Def"), QStringLiteral("001")), 3), cell(1, 2)));
  pick("cmbType", QStringLiteral("E & M"));
  answerNext(platform::vbNo);
  clickButton(QStringLiteral("cmbInsert"));
  // The question names the card being replaced and breaks its two lines with CR LF.
  EXPECT_EQ(dialogs.boxes.back().text,
            QStringLiteral("Card \"%1\" already inserted.\r\nDo you want to replace?").arg(card));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(cell(1, 1), card);

  // Yes: the card becomes 4 E & M ports (the table is full: a card only fits in the rows of the
  // one it replaces), standing together in channel order.
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmbInsert"));
  QStringList channels;
  // Collects the channels of every row now holding the card; each must be E & M with its number
  // column (9) emptied.
  for (int r = 1; r < grid().rows(); ++r)
    if (cell(r, 1) == card) {
      channels << cell(r, 2);
      EXPECT_EQ(cell(r, 3), QStringLiteral("E & M"));
      EXPECT_TRUE(cell(r, 9).isEmpty());
    }
  EXPECT_EQ(channels.join(','), QStringLiteral("1,2,3,4"));
  screenshot(QStringLiteral("frmPortSys_Def"));

  saveThroughCancel();
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_NE(fileBytes(), before);
  int ports = 0;
  for (int p = 1; p <= 500; ++p)
    if (const QString rec = readKey(QStringLiteral("Port_Def"), key3(p)); field(rec, 1) == card) {
      ++ports;
      EXPECT_EQ(field(rec, 3), QStringLiteral("5"));
    }
  EXPECT_EQ(ports, 4);
  // Neither check may report a problem after the save: no broken key references and no refused
  // tables.
  EXPECT_EQ(brokenByKey(file), QStringList());
  EXPECT_EQ(refusedTables(file), QString());
}

TEST_F(PortNumberWindowTest, PortDefineNumberTypedIsBoundToItsPort) {
  openFixture();
  ASSERT_NE(openWindow<frmPortSys_Def>(QStringLiteral("frmPortDef")), nullptr);
  // The first port row whose number column (9) is not empty; the edit below changes that number.
  const int r = rowWhere(9, [](const QString& t) { return !t.isEmpty(); });
  ASSERT_GT(r, 0);
  clickCell(r, 9);
  EXPECT_EQ(shownOverlay(), QStringLiteral("txtMask"));
  // One Backspace then "9" replaces the last character of the shown number through the txtMask
  // editor.
  key(Qt::Key_Backspace);
  typeKeys(QStringLiteral("9"));
  const QString typed = cell(r, 9);
  EXPECT_NE(typed, QString());
  EXPECT_TRUE(DataChanged);
  saveThroughCancel();
  EXPECT_EQ(CurrentForm, QString());
  // Rows did not move (the file is in card and channel order), so the port kept its key.
  const QString f16 = field(readKey(QStringLiteral("Port_Def"), key3(r)), 16);
  const QString entry = readKey(QStringLiteral("Assign"), f16);
  EXPECT_EQ(field(entry, 1), typed);
  EXPECT_EQ(field(entry, 3), key3(r));
  EXPECT_EQ(brokenByKey(file), QStringList());
}

TEST_F(PortNumberWindowTest, SetupNumberRepeatQuestionDeclinedKeepsTheWindowAndItsEdits) {
  openFixture();
  auto* w = openWindow<frmExtension>(QStringLiteral("frmExtension"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(grid().rows(), 501);
  EXPECT_EQ(cell(0, 2), QStringLiteral("Type"));
  EXPECT_EQ(items(QStringLiteral("cmbMask")).first(), QStringLiteral("Port"));
  EXPECT_FALSE(DataChanged);

  // Row 1 takes row 2's number.
  const QString second = cell(2, 1);
  // Eight Backspaces clear row 1's number before row 2's number is typed, so the two rows end up
  // equal.
  clickCell(1, 1);
  for (int i = 0; i < 8; ++i) key(Qt::Key_Backspace);
  typeKeys(second);
  ASSERT_EQ(cell(1, 1), second);
  const QByteArray before = fileBytes();

  // Two answers are queued in the order the boxes appear: Yes to saving, then No to saving despite
  // repeats.
  answerNext(platform::vbYes);  // save?
  answerNext(platform::vbNo);   // repeats: do not save
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("There are repeat numbers. Do you still want to save?"));
  // Declining the repeat question keeps the window open with the edit intact, and the file is not
  // written.
  EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
  EXPECT_EQ(cell(1, 1), second);
  EXPECT_EQ(fileBytes(), before);

  // cmdCheck shows frameChk listing the repeated numbers: one entry, row 2's number. cmdChk_port
  // replaces the list with the port check's result, and cmdClose hides the frame.
  clickButton(QStringLiteral("cmdCheck"));
  EXPECT_TRUE(w->frameChk->isVisible());
  EXPECT_EQ(w->Label8->text(), QStringLiteral("Show repeat number :"));
  ASSERT_EQ(w->List1->count(), 1);
  EXPECT_EQ(w->List1->item(0)->text(), second);
  clickButton(QStringLiteral("cmdChk_port"));
  EXPECT_EQ(w->List1->item(0)->text(), QStringLiteral("No repeat port"));
  clickButton(QStringLiteral("cmdClose"));
  EXPECT_FALSE(w->frameChk->isVisible());

  // Switching to another command saves without the save question; No to the repeats stops the
  // switch and nothing is lost.
  const std::size_t boxes = dialogs.boxes.size();
  answerNext(platform::vbNo);
  clickNode(3);  // 2 - Port Define
  ASSERT_EQ(dialogs.boxes.size(), boxes + 1);
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("There are repeat numbers. Do you still want to save?"));
  EXPECT_EQ(CurrentForm, QStringLiteral("frmExtension"));
  EXPECT_EQ(cell(1, 1), second);
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(PortNumberWindowTest, SetupNumberTypeAndValueEditorsThenSave) {
  openFixture();
  auto* w = openWindow<frmExtension>(QStringLiteral("frmExtension"));
  ASSERT_NE(w, nullptr);
  // The first row whose Type column (2) reads "Port"; its Value column (3) then holds a port
  // label.
  const int port = rowWhere(2, [](const QString& t) { return t == QLatin1String("Port"); });
  ASSERT_GT(port, 0);
  const QString number = cell(port, 1);
  clickCell(port, 3);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
  EXPECT_EQ(items(QStringLiteral("cmbMask2")).size(), 500);  // every port has a label
  EXPECT_EQ(list(QStringLiteral("cmbMask2"))->currentText(), cell(port, 3));

  clickCell(port, 2);
  choose(QStringLiteral("cmbMask"), QStringLiteral("Hunt ACD"));
  EXPECT_EQ(cell(port, 2), QStringLiteral("Hunt ACD"));
  // Changing the type away from "Port" empties the value cell before a new value is chosen.
  EXPECT_EQ(cell(port, 3), QString());  // leaving "Port" clears the port
  clickCell(port, 3);
  // For "Hunt ACD" the value editor offers 20 entries instead of the 500 port labels.
  EXPECT_EQ(items(QStringLiteral("cmbMask2")).size(), 20);
  choose(QStringLiteral("cmbMask2"), QStringLiteral("7"));
  screenshot(QStringLiteral("frmExtension"));

  saveThroughCancel();
  EXPECT_EQ(CurrentForm, QString());
  bool found = false;
  // The save may reorder the number rows, so the edited row is found by its number. "Hunt ACD" is
  // saved as kind "6" in field 2, with the chosen value in field 3.
  for (int j = 1; j <= 500; ++j) {
    const QString rec = readKey(QStringLiteral("Assign"), key3(j));
    if (field(rec, 1) != number) continue;
    found = true;
    EXPECT_EQ(field(rec, 2), QStringLiteral("6"));
    EXPECT_EQ(field(rec, 3), QStringLiteral("7"));
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(brokenByKey(file), QStringList());
  EXPECT_EQ(refusedTables(file), QString());
}

}  // namespace
