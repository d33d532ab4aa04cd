// The run script and IP PBX windows: seven script identifiers, and the exchange's address.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "SysWindowFixture.h"
#include "shell/Globals.h"
#include "tables/system/frmRunScript.h"
#include "tables/system/frmSetIP.h"

namespace syswin {
namespace {

// Tree row 26 opens the run script window.
class RunScriptTest : public SysWindowTest {
 protected:
  frmRunScript* openWindow() {
    auto* w = open<frmRunScript>(26);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

// The stored value has seven fields, each followed by "|", and "F" loads as an empty box. The
// typed values are saved as follows: "7" as 007, an empty box as F and "0" as 000. Both 510 and
// 999 become 510. "12a" keeps "12" and is saved as 012, and "5" as 005.
TEST_F(RunScriptTest, IdentifiersAreWrittenInThreeDigitsUpTo510) {
  useFile({QStringLiteral("[RunScript]"), QStringLiteral("data=F|012|F|F|F|F|F|"), QStringLiteral("[X]"),
           QStringLiteral("y=1")});
  const QByteArray before = fileBytes();
  frmRunScript* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtRunScript[1]->text(), QStringLiteral("012"));
  for (int i : {0, 2, 3, 4, 5, 6}) EXPECT_EQ(w->txtRunScript[i]->text(), QString()) << i;
  snapshot(w, QStringLiteral("frmRunScript"));
  const char* typed[7] = {"7", "", "0", "510", "999", "12a", "5"};
  for (int i = 0; i < 7; ++i) {
    w->txtRunScript[i]->clear();
    type(w->txtRunScript[i], QString::fromLatin1(typed[i]));
  }
  EXPECT_EQ(w->txtRunScript[5]->text(), QStringLiteral("12"));
  closeThroughShell();
  EXPECT_EQ(read(QStringLiteral("RunScript"), QStringLiteral("data")), QStringLiteral("007|F|000|510|510|012|005|"));
  // Two changed lines in the diff mean the removed and added data line only, so the other sections
  // are untouched.
  EXPECT_EQ(diff(before, fileBytes()).size(), 2);
}

// When all seven boxes are empty, the value is written as nothing at all, not as seven "F" fields.
// Reopening then loads seven empty boxes.
TEST_F(RunScriptTest, AllEmptyWritesAnEmptyValueAndLoadsEmpty) {
  useFile({QStringLiteral("[RunScript]"), QStringLiteral("data=1|2|3|4|5|6|7|")});
  frmRunScript* w = openWindow();
  ASSERT_NE(w, nullptr);
  for (QLineEdit* box : w->txtRunScript) box->clear();
  DataChanged = true;
  closeThroughShell();
  EXPECT_TRUE(QString::fromLatin1(fileBytes()).contains(QStringLiteral("\r\ndata=\r\n")));
  w = openWindow();
  for (QLineEdit* box : w->txtRunScript) EXPECT_EQ(box->text(), QString());
}

// A letter is dropped without marking the window, while Return, Escape and Delete each mark it. A
// box keeps three characters, so "1234" shows "123".
TEST_F(RunScriptTest, KeysThatMarkTheWindowAndTheLengthLimit) {
  frmRunScript* w = openWindow();
  ASSERT_NE(w, nullptr);
  const struct {
    Qt::Key key;
    bool marks;
  } cases[] = {{Qt::Key_A, false}, {Qt::Key_Return, true}, {Qt::Key_Escape, true}, {Qt::Key_Delete, true}};
  for (const auto& c : cases) {
    DataChanged = false;
    press(w->txtRunScript[0], c.key);
    EXPECT_EQ(DataChanged, c.marks) << c.key;
  }
  type(w->txtRunScript[0], QStringLiteral("1234"));
  EXPECT_EQ(w->txtRunScript[0]->text(), QStringLiteral("123"));
  press(w->txtRunScript[0], Qt::Key_Backspace);
  EXPECT_EQ(w->txtRunScript[0]->text(), QStringLiteral("12"));
  // Pasted text goes through the same filter.
  QGuiApplication::clipboard()->setText(QStringLiteral("4x56"));
  w->txtRunScript[1]->setFocus();
  QTest::keyClick(w->txtRunScript[1], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w->txtRunScript[1]->text(), QStringLiteral("456"));
}

// A save that cannot be written says so and keeps the window open with its edits.
TEST_F(RunScriptTest, AFailedWriteIsReported) {
  frmRunScript* w = openWindow();
  ASSERT_NE(w, nullptr);
  type(w->txtRunScript[0], QStringLiteral("5"));
  const QByteArray before = fileBytes();
  // The file is made read-only for the save and made writable again before any ASSERT. An early
  // return from the test would otherwise leave it read-only.
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  cancel(platform::vbYes);
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The first box is the save question. The second is the critical report naming the file, after
  // which the window, its DataChanged flag and the file bytes all stay as they were.
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_TRUE(dialogs.boxes[1].text.startsWith(QStringLiteral("Cannot write file ") + file));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmRunScript"));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(fileBytes(), before);
}

// Tree row 28 opens the IP PBX window.
class SetIPTest : public SysWindowTest {
 protected:
  frmSetIP* openWindow() {
    auto* w = open<frmSetIP>(28);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

// Without an IP section the boxes are empty, and a forced save writes zeros: two MAC fields and
// four address fields, each followed by "|".
TEST_F(SetIPTest, WithoutTheSectionSavesZeros) {
  frmSetIP* w = openWindow();
  ASSERT_NE(w, nullptr);
  for (QLineEdit* box : w->txtIP_Port) EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(w->Label1->text(), QStringLiteral("02 - 00 - 00 - 00 -"));
  DataChanged = true;
  closeThroughShell();
  EXPECT_EQ(read(QStringLiteral("IP"), QStringLiteral("MAC")), QStringLiteral("0|0|"));
  EXPECT_EQ(read(QStringLiteral("IP"), QStringLiteral("IP")), QStringLiteral("0|0|0|0|"));
}

TEST_F(SetIPTest, ADottedAddressRunsThroughTheBoxes) {
  // In this window the two MAC boxes are txtRunScript[0] and [1], loaded here from "1A" and "0".
  useFile({QStringLiteral("[IP]"), QStringLiteral("MAC=1A|0|"), QStringLiteral("IP=10|0|0|1|")});
  const QByteArray before = fileBytes();
  frmSetIP* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtRunScript[0]->text(), QStringLiteral("1A"));
  EXPECT_EQ(w->txtRunScript[1]->text(), QStringLiteral("0"));
  snapshot(w, QStringLiteral("frmSetIP"));

  w->txtIP_Port[0]->setFocus();
  w->txtIP_Port[0]->selectAll();
  // Keys go to whichever box has focus, so the '.' typed after an octet moves on to the next box.
  // processEvents lets that focus change happen before the next key is sent.
  for (QChar c : QStringLiteral("192.168.1.300")) {
    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(w->txtIP_Port[0]->text(), QStringLiteral("192"));
  EXPECT_EQ(w->txtIP_Port[1]->text(), QStringLiteral("168"));
  EXPECT_EQ(w->txtIP_Port[2]->text(), QStringLiteral("1"));
  // The box shows "300" as typed, but the save writes it as 254.
  EXPECT_EQ(w->txtIP_Port[3]->text(), QStringLiteral("300"));

  w->txtRunScript[0]->clear();
  // "ag" keeps only "a", since "g" is not a hex digit. The saved MAC turns "a" into "A" and the
  // typed "ff" into "FE". Both the MAC and IP lines change, giving four lines in the diff.
  type(w->txtRunScript[0], QStringLiteral("ag"));
  w->txtRunScript[1]->clear();
  type(w->txtRunScript[1], QStringLiteral("ff"));
  EXPECT_EQ(w->txtRunScript[0]->text(), QStringLiteral("a"));
  closeThroughShell();
  EXPECT_EQ(read(QStringLiteral("IP"), QStringLiteral("MAC")), QStringLiteral("A|FE|"));
  EXPECT_EQ(read(QStringLiteral("IP"), QStringLiteral("IP")), QStringLiteral("192|168|1|254|"));
  EXPECT_EQ(diff(before, fileBytes()).size(), 4);
}

// "010" stays as typed in the box and in the saved value, so octets are not reformatted on save.
// Return in an octet box moves focus to the next box and marks the window. In a MAC box, Return
// leaves focus where it is.
TEST_F(SetIPTest, EnterMovesOnInAnOctetBoxButNotInAMacBox) {
  useFile({QStringLiteral("[IP]"), QStringLiteral("IP=010|1|2|3|")});
  frmSetIP* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtIP_Port[0]->text(), QStringLiteral("010"));
  press(w->txtIP_Port[0], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w->txtIP_Port[1]);
  EXPECT_TRUE(DataChanged);
  press(w->txtRunScript[0], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w->txtRunScript[0]);
  DataChanged = false;
  type(w->txtRunScript[1], QStringLiteral("z"));
  EXPECT_TRUE(DataChanged);  // every key marks the window, also a dropped one
  closeThroughShell();
  EXPECT_EQ(read(QStringLiteral("IP"), QStringLiteral("IP")), QStringLiteral("010|1|2|3|"));
}

}  // namespace
}  // namespace syswin
