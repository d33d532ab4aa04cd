// The account code window opened through the command tree: digits typed by object name, the
// number, profile and tenant lists, the repeat check, the sorts, the masked passwords and the
// save, with the file compared before and after.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <cstring>

#include "FeatureWindowTest.h"
#include "tables/features/frmAccount.h"

using namespace tables;
using namespace tables::test;

namespace {

class AccountWindowTest : public FeatureWindowTest {
 protected:
  frmAccount* open() { return openWindow<frmAccount>(QStringLiteral("frmAccount")); }
  QStringList listed(QListWidget* l) const {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  QString shownText(int r, int c) const {
    auto* view = control<QTableView>(QStringLiteral("mgTest"));
    return view->model()->index(r - 1, c - 1).data().toString();
  }
};

TEST_F(AccountWindowTest, LoadShowsPortsAsNumbersAndListsAsLoaded) {
  useFile(smallPorts() << "[Account]" << "001=9|1234|003|1|2|30" << "002=F|55|F|F|F|F" << "003=100|F|004|21|17|F"
                       << "004=7|F|77|0|F|F");
  frmAccount* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(grid().rows(), 201);
  const QStringList titles{"Account", "Password", "Number", "Config", "Tenan", "Time (sec)"};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(cell(0, c), titles[c - 1]);
  EXPECT_FALSE(control(QStringLiteral("cmdOK"))->isVisible());
  EXPECT_FALSE(w->frameChk->isVisible());
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSort"))->text(), QStringLiteral("&Sort Desc"));
  EXPECT_EQ(items(QStringLiteral("cmbMask")), (QStringList{"201", "202", "201"}));
  const struct {
    int row;
    QStringList cells;
  } rows[] = {{1, {"9", "1234", "201", "1", "2", "30"}},
              {2, {"", "55", "", "", "", ""}},
              {3, {"100", "", "", "21", "17", ""}},  // a port without a number, values out of the lists
              {4, {"7", "", "", "0", "", ""}}};      // a port beyond the table
  for (const auto& r : rows)
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(cell(r.row, c), r.cells[c - 1]) << r.row << "/" << c;
  // Passwords are masked in the grid and never reach the caption.
  EXPECT_EQ(shownText(1, 2), QStringLiteral("****"));
  EXPECT_EQ(shownText(1, 1), QStringLiteral("9"));
  clickCell(1, 2);
  EXPECT_NE(window()->windowTitle(), QStringLiteral("1234"));
  // Config 21 and Tenan 17 open their lists without a selection; Enter keeps the cell.
  const struct {
    int col;
    int count;
  } lists[] = {{4, 20}, {5, 16}};
  for (const auto& l : lists) {
    clickCell(3, l.col);
    EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
    EXPECT_EQ(items(QStringLiteral("cmbMask2")).size(), l.count);
    EXPECT_EQ(list(QStringLiteral("cmbMask2"))->currentIndex(), -1);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(3, l.col), l.col == 4 ? QStringLiteral("21") : QStringLiteral("17"));
  }
  EXPECT_FALSE(DataChanged);
}

TEST_F(AccountWindowTest, TypedLimitsAndTheDeleteKey) {
  useFile(smallPorts());
  ASSERT_NE(open(), nullptr);
  const struct {
    int col;
    const char* typed;
    const char* kept;
  } cases[] = {{1, "1234567", "123456"}, {2, "98765", "9876"}, {6, "12a345", "1234"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    clickCell(5, c.col);
    typeKeys(QString::fromLatin1(c.typed));
    EXPECT_EQ(cell(5, c.col), QString::fromLatin1(c.kept));
    EXPECT_EQ(textEditor()->maxLength(), static_cast<int>(strlen(c.kept)));
    key(Qt::Key_Backspace);
    EXPECT_EQ(cell(5, c.col), QString::fromLatin1(c.kept).chopped(1));
  }
  // A password is never copied out of its editor, and nothing is pasted into it.
  clickCell(5, 2);
  key(Qt::Key_F2);
  QApplication::clipboard()->setText(QStringLiteral("old"));
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("old"));
  QApplication::clipboard()->setText(QStringLiteral("42"));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cell(5, 2), QStringLiteral("987"));
  // Pasted into the Account editor, text is filtered like typed text.
  clickCell(6, 1);
  key(Qt::Key_F2);
  QApplication::clipboard()->setText(QStringLiteral("12|3\r\n4"));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(cell(6, 1).contains(u'|'));
  EXPECT_FALSE(cell(6, 1).contains(u'\n'));
  // The Delete key clears a text cell, and does nothing in a list column.
  clickCell(5, 1);
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(5, 1), QString());
  clickCell(5, 3);
  choose(QStringLiteral("cmbMask"), QStringLiteral("202"));
  key(Qt::Key_Delete);
  EXPECT_EQ(cell(5, 3), QStringLiteral("202"));
}

TEST_F(AccountWindowTest, RepeatsSortsAndTheSave) {
  useFile(smallPorts() << "[Account]" << "001=100|F|F|F|F|F" << "002=20|F|F|F|F|F" << "003=100|F|F|F|F|F"
                       << "004=9|1111|003|F|F|F" << "005=100|F|F|F|F|F" << "006=F|55|F|F|F|F" << "150=F|F|F|F|F|F");
  frmAccount* w = open();
  ASSERT_NE(w, nullptr);
  clickButton(QStringLiteral("cmdCheck"));
  EXPECT_TRUE(w->frameChk->isVisible());
  EXPECT_EQ(listed(w->List1), (QStringList{"100", "100"}));
  clickButton(QStringLiteral("cmdClose"));
  EXPECT_FALSE(w->frameChk->isVisible());

  clickButton(QStringLiteral("cmdSort"));  // first press: Z-A
  EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSort"))->text(), QStringLiteral("&Sort Asc"));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ((QStringList{cell(1, 1), cell(2, 1), cell(3, 1), cell(6, 1)}), (QStringList{"9", "20", "100", ""}));
  EXPECT_EQ(cell(1, 3), QStringLiteral("201"));  // the number moves with its row

  // Declined at the repeat question: nothing written, the window and its edits stay.
  const QByteArray before = fileBytes();
  answerNext(platform::vbYes);
  answerNext(platform::vbNo);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("There are repeat Account. Do you still want to save?"));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmAccount"));
  EXPECT_TRUE(DataChanged);

  clickCell(3, 1);
  typeKeys(QStringLiteral("1"));  // 100 -> 1
  clickCell(4, 1);
  typeKeys(QStringLiteral("2"));
  answerNext(platform::vbYes);
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  const QStringList expected{"1|F|F|F|F|F", "100|F|F|F|F|F", "2|F|F|F|F|F", "20|F|F|F|F|F", "9|1111|003|F|F|F",
                             "F|55|F|F|F|F"};
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(readKey("Account", key3(i + 1)), expected[i]) << i;
  EXPECT_EQ(readKey("Account", "007"), QString());
  EXPECT_FALSE(fileBytes().contains("150="));
}

TEST_F(AccountWindowTest, FullConfigurationKeepsEveryBindingItDidNotTouch) {
  openFixture();
  const fixture::Sections before = fixture::ReadSections(fixturePath);
  frmAccount* w = open();
  ASSERT_NE(w, nullptr);
  clickCell(1, 6);
  typeKeys(QStringLiteral("77"));
  clickCell(2, 2);
  EXPECT_FALSE(screenshot(QStringLiteral("frmAccount")).isEmpty());
  answerNext(platform::vbYes);
  answerNext(platform::vbYes);  // the fixture may hold repeated codes
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  const fixture::Sections after = fixture::ReadSections(fixturePath);
  expectOnlySectionChanged(before, after, QStringLiteral("Account"));
  // Every stored record is still there (in account order), each with its own port key.
  QStringList a = before.value("Account").values(), b = after.value("Account").values();
  QStringList bindingsBefore, bindingsAfter;
  // The port key is written with three digits ("005" for a stored "5").
  auto binding = [](const QString& r) { return GetField(r, 1) + "/" + QString::number(leadingNumber(GetField(r, 3))); };
  for (const QString& r : a) bindingsBefore << binding(r);
  for (const QString& r : b) bindingsAfter << binding(r);
  bindingsBefore.sort();
  bindingsAfter.sort();
  EXPECT_EQ(bindingsAfter, bindingsBefore);
  EXPECT_EQ(fixture::BrokenReferences(fixturePath), QStringList());
}

}  // namespace
