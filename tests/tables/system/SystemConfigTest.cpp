// The system configuration window: day and night times per weekday, the voice-mail numbers,
// the music card and port, and the holiday list, through the command tree.
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include "SysWindowFixture.h"
#include "shell/Globals.h"
#include "tables/system/SystemConfigData.h"
#include "tables/system/frmSystemConfig.h"

namespace syswin {
namespace {

constexpr int kRow = 21;

// Each case feeds one key to TimeKey with the box text before it. passes says whether the key is
// let through, and after is the text that TimeKey leaves. The only change to the text is trimming:
// "24590" with '1' becomes "2459" and the key is refused. A first digit above 2 is refused, and so
// is an hour past 24 ("2" then "5"). A selected "0800" takes '9' because the selection is
// replaced.
TEST(SystemConfigKeys, TimeBoxTakesHoursUpTo24AndFourDigits) {
  const struct {
    const char* before;
    bool selected;
    char key;
    bool passes;
    const char* after;
  } cases[] = {
      {"", false, '2', true, ""},   {"", false, '3', false, ""},   {"2", false, '5', false, "2"},
      {"2", false, '4', true, "2"}, {"1", false, '9', true, "1"},  {"24", false, '5', true, "24"},
      {"24", false, '6', false, "24"}, {"245", false, '9', true, "245"}, {"2459", false, '1', false, "2459"},
      {"24590", false, '1', false, "2459"}, {"24590", false, '\b', true, "2459"}, {"0800", true, '9', true, "0800"},
      {"", false, 'a', false, ""},  {"08", false, '\r', true, "08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.key);
    QString text = QString::fromLatin1(c.before);
    bool marks = false;
    // marks is an output flag that TimeKey sets when the key marks the window changed.
    const int passed = tables::TimeKey(text, c.selected, c.key, marks);
    EXPECT_EQ(passed != 0, c.passes);
    EXPECT_EQ(text, QString::fromLatin1(c.after));
    EXPECT_EQ(marks, c.key != 'a');  // every key of the first step marks the window changed
  }
}

class SystemConfigTest : public SysWindowTest {
 protected:
  // EXPECT is used here because gtest's ASSERT only works in functions returning void; callers
  // ASSERT on the result.
  frmSystemConfig* openWindow() {
    auto* w = open<frmSystemConfig>(kRow);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Tabs are numbered from 1 (Monday) here and from 0 in the bar. tabBarClicked is emitted before
  // the index changes, which is the order a real click gives.
  void chooseTab(frmSystemConfig* w, int tab) {
    Q_EMIT w->tbsTimeZone->tabBarClicked(tab - 1);
    w->tbsTimeZone->setCurrentIndex(tab - 1);
  }
  // setCurrentItem alone emits no click signal, so itemClicked is emitted by hand.
  void selectHoliday(frmSystemConfig* w, int row) {
    QTreeWidgetItem* item = w->ListView1->topLevelItem(row);
    w->ListView1->setCurrentItem(item);
    Q_EMIT w->ListView1->itemClicked(item, 0);
  }
  // Each holiday is its two columns joined by a dash. Going by the expectations, a file value
  // "03|01" (month|day) shows as "01-03", day then month.
  QStringList holidays(frmSystemConfig* w) {
    QStringList out;
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
      out << w->ListView1->topLevelItem(i)->text(0) + QLatin1Char('-') + w->ListView1->topLevelItem(i)->text(1);
    return out;
  }
};

TEST_F(SystemConfigTest, EmptyFileShowsDefaultsAndWritesEveryKey) {
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmSystemConfig"));
  EXPECT_EQ(w->txtDayTime->text(), QStringLiteral("0000"));
  EXPECT_EQ(w->txtNightTime->text(), QStringLiteral("0000"));
  EXPECT_EQ(w->cmbCard->currentIndex(), -1);
  EXPECT_EQ(w->cmbPort->currentIndex(), -1);
  EXPECT_EQ(w->cmbCard->count(), 17);
  // The port list has no usable ninth entry, which matches port 9 showing nothing in the
  // out-of-range test.
  EXPECT_EQ(w->cmbPort->itemText(8), QString());
  EXPECT_EQ(w->cmbDay->currentText(), QStringLiteral("01"));
  EXPECT_EQ(w->cmbMonth->count(), 12);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  // The window has no OK button; its edits are saved by the shell when it closes.
  EXPECT_FALSE(w->cmdOK);
  snapshot(w, QStringLiteral("frmSystemConfig"));

  // Without DataChanged the close would not save, and none of the keys below would be written.
  DataChanged = true;  // saved as it stands
  closeThroughShell();
  for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
    EXPECT_EQ(read(QStringLiteral("SystemConfig"), QString::fromLatin1(day)), QStringLiteral("0000|0000")) << day;
  const QString text = QString::fromLatin1(fileBytes());
  // Empty values are still written as "key=" lines, including the first and last holiday slots W01
  // and W50.
  for (const char* key : {"port=\r\n", "card=\r\n", "VMNum=\r\n", "RecNum=\r\n", "W01=\r\n", "W50=\r\n"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(key))) << key;
}

TEST_F(SystemConfigTest, TimesFollowTheTabsAndReachTheFileOnSave) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("Mon=0700|1800"), QStringLiteral("Wed=12|1730"),
           QStringLiteral("VMNum=555"), QStringLiteral("[Other]"), QStringLiteral("Keep=1")});
  const QByteArray before = fileBytes();
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtDayTime->text(), QStringLiteral("0700"));
  w->txtDayTime->selectAll();
  type(w->txtDayTime, QStringLiteral("0830"));
  EXPECT_TRUE(DataChanged);
  chooseTab(w, 2);
  EXPECT_EQ(w->txtDayTime->text(), QStringLiteral("0000"));
  EXPECT_FALSE(w->txtNightTime->text().isEmpty());
  chooseTab(w, 1);
  EXPECT_EQ(w->txtDayTime->text(), QStringLiteral("0830"));
  // The typed 0830 lives only in the window; switching tabs writes nothing to the file until the
  // close saves.
  EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("Mon")), QStringLiteral("0700|1800"));

  // A time of three characters is kept as 0000; Wednesday's stored "12" is written as loaded.
  chooseTab(w, 5);
  w->txtNightTime->clear();
  type(w->txtNightTime, QStringLiteral("800"));
  w->txtVM->clear();
  type(w->txtVM, QStringLiteral("12345678"));
  // The voice-mail box takes at most six characters, so the last two of the eight typed are
  // dropped.
  EXPECT_EQ(w->txtVM->text(), QStringLiteral("123456"));
  closeThroughShell();
  const QStringList changes = diff(before, fileBytes());
  EXPECT_TRUE(changes.contains(QStringLiteral("+Mon=0830|1800")));
  EXPECT_TRUE(changes.contains(QStringLiteral("+Fri=0000|0000")));
  EXPECT_TRUE(changes.contains(QStringLiteral("+VMNum=123456")));
  EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("Wed")), QStringLiteral("12|1730"));
  EXPECT_EQ(read(QStringLiteral("Other"), QStringLiteral("Keep")), QStringLiteral("1"));
  // Every other change must be an added line (a key the file lacked) or the removal of one of the
  // two old lines replaced, Mon and VMNum. Wed, written as loaded, shows no removal.
  for (const QString& line : changes)
    EXPECT_TRUE(line.startsWith(QLatin1Char('+')) || line.startsWith(QStringLiteral("-Mon=")) ||
                line.startsWith(QStringLiteral("-VMNum=")))
        << line.toStdString();
}

// However the user moves to another day (a click, the arrow keys on the tabs, the mouse wheel),
// the boxes show that day's times and what is typed there is kept for that day.
TEST_F(SystemConfigTest, TheTimesShownFollowTheDayChosen) {
  const struct {
    const char* how;
    std::function<void(QTabBar*)> toTuesday;
  } cases[] = {
      {"click", [](QTabBar* bar) { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center()); }},
      {"arrow key", [](QTabBar* bar) {
         bar->setFocus(Qt::TabFocusReason);
         QTest::keyClick(bar, Qt::Key_Right);
       }},
      {"wheel", [](QTabBar* bar) {
         // One wheel notch down (-120) over the first tab must move the bar to Tuesday, as the
         // assertion below checks.
         const QPointF at = bar->tabRect(0).center();
         QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(bar, &wheel);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The file is loaded again in each case because the previous case's close saved Tuesday's
    // night time as 1600.
    useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("Mon=0700|1800"), QStringLiteral("Tue=0900|1700")});
    frmSystemConfig* w = openWindow();
    ASSERT_NE(w, nullptr);
    c.toTuesday(w->tbsTimeZone);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->tbsTimeZone->currentIndex(), 1);
    EXPECT_EQ(w->txtDayTime->text(), QStringLiteral("0900"));
    EXPECT_EQ(w->txtNightTime->text(), QStringLiteral("1700"));
    w->txtNightTime->selectAll();
    type(w->txtNightTime, QStringLiteral("1600"));
    closeThroughShell();
    EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("Mon")), QStringLiteral("0700|1800"));
    EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("Tue")), QStringLiteral("0900|1600"));
  }
}

TEST_F(SystemConfigTest, TypedTimesKeepTheirLimits) {
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  // Each case types its keys into the emptied day box. Refused keys are skipped and later keys
  // still go in. For example, "1960" keeps 1 and 9, refuses 6 as a tens-of-minutes digit (above
  // 5), then takes 0, giving "190".
  const std::pair<const char*, const char*> cases[] = {
      {"25", "2"}, {"2459", "2459"}, {"2400", "2400"}, {"3", ""}, {"1960", "190"}, {"08a00", "0800"}, {"123456", "1234"}};
  for (const auto& [keys, shown] : cases) {
    SCOPED_TRACE(keys);
    w->txtDayTime->clear();
    type(w->txtDayTime, QString::fromLatin1(keys));
    EXPECT_EQ(w->txtDayTime->text(), QString::fromLatin1(shown));
  }
}

// A refused digit still marks the window, which agrees with TimeKey setting marks for every key
// except a letter.
TEST_F(SystemConfigTest, KeysThatMarkTheWindowChanged) {
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* what;
    std::function<void()> act;
    bool marks;
  } cases[] = {
      {"tab switch", [&] { chooseTab(w, 3); }, false},
      {"letter", [&] { type(w->txtRecord, QStringLiteral("x")); }, false},
      {"day choice", [&] { choose(w->cmbDay, 4); }, false},
      {"Enter", [&] { press(w->txtRecord, Qt::Key_Return); }, true},
      {"Delete", [&] { press(w->txtNightTime, Qt::Key_Delete); }, true},
      {"refused digit", [&] { w->txtDayTime->clear(); type(w->txtDayTime, QStringLiteral("9")); }, true},
      {"card", [&] { choose(w->cmbCard, 2); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag is cleared before each case so that each act is judged on its own.
    DataChanged = false;
    c.act();
    EXPECT_EQ(DataChanged, c.marks);
  }
}

// port and card are 1-based in the file and 0-based in the lists. A value outside its list, or one
// that is not a number, selects nothing and is written back empty. Card 16 survives as 16, port 9
// and card 17 are dropped, and port "01" is written back as "1".
TEST_F(SystemConfigTest, PortAndCardOutOfRangeShowNothingAndAreWrittenEmpty) {
  const struct {
    const char* port;
    const char* card;
    int portIndex, cardIndex;
  } cases[] = {{"9", "16", -1, 15}, {"0", "17", -1, -1}, {"8", "1", 7, 0}, {"01", "x", 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("port=") + QLatin1String(c.port),
             QStringLiteral("card=") + QLatin1String(c.card)});
    frmSystemConfig* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbPort->currentIndex(), c.portIndex);
    EXPECT_EQ(w->cmbCard->currentIndex(), c.cardIndex);
    DataChanged = true;
    closeThroughShell();
    EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("port")),
              c.portIndex < 0 ? QString() : QString::number(c.portIndex + 1));
    EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("card")),
              c.cardIndex < 0 ? QString() : QString::number(c.cardIndex + 1));
  }
}

TEST_F(SystemConfigTest, HolidaysAddApplyAndRemove) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("W01=03|01"), QStringLiteral("W02=01|01")});
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(holidays(w), (QStringList{QStringLiteral("01-01"), QStringLiteral("01-03")}));

  // Apply on 01|01 with month 05 and day 05: in place, not sorted again.
  selectHoliday(w, 0);
  choose(w->cmbMonth, 4);
  choose(w->cmbDay, 4);
  // Choosing a month and a day does not mark the window; only Apply does.
  EXPECT_FALSE(DataChanged);
  click(w->cmdHApply);
  EXPECT_EQ(holidays(w), (QStringList{QStringLiteral("05-05"), QStringLiteral("01-03")}));
  EXPECT_TRUE(DataChanged);

  // Adding 12|25 twice: the second is refused.
  choose(w->cmbMonth, 11);
  choose(w->cmbDay, 24);
  click(w->cmdHAdd);
  click(w->cmdHAdd);
  // Only the duplicate raises a box; the first add goes in without one, making three rows.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Day already in list"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbInformation);
  EXPECT_EQ(holidays(w).size(), 3);

  // Remove names the holiday day first; No keeps it, Yes removes it.
  selectHoliday(w, 2);
  // Both answers are queued up front and used one per question.
  dialogs.answers = {platform::vbNo, platform::vbYes};
  click(w->cmdHRemove);
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Do you want to remove '25-12' ?"));
  EXPECT_EQ(dialogs.boxes.back().style, platform::vbYesNo);
  EXPECT_EQ(holidays(w).size(), 3);
  selectHoliday(w, 2);
  click(w->cmdHRemove);
  EXPECT_EQ(holidays(w).size(), 2);

  closeThroughShell();
  // Holidays are written in list order, not sorted, so the applied 05|05 stays first as W01. Slots
  // past the end of the list are written empty, W03 included.
  EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("W01")), QStringLiteral("05|05"));
  EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("W02")), QStringLiteral("03|01"));
  EXPECT_EQ(read(QStringLiteral("SystemConfig"), QStringLiteral("W03")), QString());

  // The next load sorts them.
  w = openWindow();
  EXPECT_EQ(holidays(w), (QStringList{QStringLiteral("01-03"), QStringLiteral("05-05")}));
}

TEST_F(SystemConfigTest, TheFiftyFirstHolidayIsRefused) {
  QStringList lines{QStringLiteral("[SystemConfig]")};
  // Month 01 holds days 1 to 28 for n = 1 to 28, and n = 29 to 50 fall in month 02, e.g. n = 29
  // gives W29=02|01.
  for (int n = 1; n <= 50; ++n) lines << QStringLiteral("W%1=%2|%3").arg(n, 2, 10, QLatin1Char('0')).arg((n - 1) / 28 + 1, 2, 10, QLatin1Char('0')).arg((n - 1) % 28 + 1, 2, 10, QLatin1Char('0'));
  useFile(lines);
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  // No stored date is in December, so the refusal can only come from the count of fifty.
  choose(w->cmbMonth, 11);
  click(w->cmdHAdd);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Over limit weekend"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 50);
  EXPECT_FALSE(DataChanged);
}

// With no current row, Apply and Remove do nothing: no question, no box and no mark.
TEST_F(SystemConfigTest, ApplyAndRemoveNeedASelectedRow) {
  useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("W01=03|01")});
  frmSystemConfig* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->ListView1->clearSelection();
  w->ListView1->setCurrentItem(nullptr);
  click(w->cmdHApply);
  click(w->cmdHRemove);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(DataChanged);
}

}  // namespace
}  // namespace syswin
