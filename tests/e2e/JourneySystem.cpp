// The job's system steps: the system configuration, the billing mode percentages, mini-bar items
// and a key programme, each typed into its window as the technician does and looked for again
// by what the window shows.
#include "Journey.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "ScriptedDialogs.h"
#include "shell/Globals.h"
#include "shell/ShellOps.h"
#include "tables/keys/KeyValueEntry.h"
#include "tables/keys/frmSetupKey.h"
#include "tables/system/MiniBarData.h"
#include "tables/system/NumEditSlot.h"
#include "tables/system/SystemConfigData.h"
#include "tables/system/frmBillingMode.h"
#include "tables/system/frmMiniBar.h"
#include "tables/system/frmSystemConfig.h"

namespace journey {
namespace {

// ---- what the steps enter ----

// Day and night times of the working week, Monday first as the window's tabs.
struct DayTimes {
  int tab;  // 0 = Monday
  const char* day;
  const char* night;
};
constexpr DayTimes kTimes[] = {{0, "0800", "1730"}, {1, "0800", "1730"}, {2, "0800", "1730"}, {3, "0800", "1730"},
                               {4, "0800", "1700"}, {5, "0900", "1200"}};
// A holiday of a day no generated file uses (they keep to days 1 .. 28): New Year's Eve.
constexpr const char* kHolidayDay = "31";
constexpr const char* kHolidayMonth = "12";
// The music card and port, as the lists show them.
constexpr const char* kMusicCard = "2";
constexpr const char* kMusicPort = "3";

// The four percentage charges in the order of frmBillingMode::MaskEdNum (long distance, mobile,
// oversea, area): the keys typed, and what the control shows for them.
struct Percent {
  const char* typed;
  const char* shown;
};
constexpr Percent kPercents[] = {{"7.5", "7.50"}, {"12.25", "12.25"}, {"15", "15.00"}, {"3.5", "3.50"}};
constexpr int kSaveOutGoing = 2;  // Check1(2), "Save Out Going"

struct Item {
  const char* name;
  const char* price;
};
constexpr Item kItems[] = {{"Mineral Water", "15"}, {"Cashew Nuts", "120"}, {"Orange Juice", "45"}};

// The key group programmed, and an outside number on its second key.
constexpr int kKeyGroup = 1;
constexpr const char* kOutsideNumber = "021234567";
constexpr int kDssKeys = 4;  // DSS keys 1 .. 4 take the job's first numbers

QString text(const char* s) { return QString::fromLatin1(s); }

// The numbers the steps use: the voice-mail number is the job's last number, the record number
// the one before it (the first when there is only one).
QString voiceMailNumber(const Job& job) { return job.extensionNumbers.value(job.extensionNumbers.size() - 1); }
QString recordNumber(const Job& job) {
  return job.extensionNumbers.value(std::max<qsizetype>(0, job.extensionNumbers.size() - 2));
}

// ---- driving controls as a user does ----

// Into a text box: the caret to the end, everything selected back to the start, the new text
// typed over it.
void retype(QLineEdit* box, const QString& keys) {
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClicks(box, keys);
  QCoreApplication::processEvents();
}

void clickOn(QWidget* w) {
  const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(6, w->height() / 2) : w->rect().center());
  QCoreApplication::processEvents();
}

void clickTab(QTabBar* bar, int index) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  QCoreApplication::processEvents();
}

// Picks the item with this text in a drop-down list (as with the mouse).
void pick(QComboBox* list, const QString& item) {
  const int index = list->findText(item, Qt::MatchExactly);
  ASSERT_GE(index, 0) << "no item " << item.toStdString() << " in " << list->objectName().toStdString();
  list->setFocus(Qt::MouseFocusReason);
  list->setCurrentIndex(index);
  Q_EMIT list->activated(index);
  QCoreApplication::processEvents();
}

void clickListRow(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  QCoreApplication::processEvents();
}

void clickTreeRow(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  QCoreApplication::processEvents();
}

template <class T>
T* child(QObject* parent, const QString& name) {
  T* c = parent->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
  return c;
}

// The rows of the holiday list as it shows them ("31-12").
QStringList holidays(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    out << list->topLevelItem(i)->text(0) + QLatin1Char('-') + list->topLevelItem(i)->text(1);
  return out;
}

}  // namespace

// ---- 21 - System Configuration ----

void Journey::enterSystemConfig(const Job& job) {
  ASSERT_FALSE(job.extensionNumbers.isEmpty());
  auto* w = openWindow<frmSystemConfig>(QStringLiteral("frmSystemConfig"));
  ASSERT_NE(w, nullptr);
  const size_t boxes = dialogs.boxes.size();

  for (const DayTimes& t : kTimes) {
    clickTab(w->tbsTimeZone, t.tab);
    ASSERT_EQ(w->tbsTimeZone->currentIndex(), t.tab);
    retype(w->txtDayTime, text(t.day));
    retype(w->txtNightTime, text(t.night));
  }
  retype(w->txtVM, voiceMailNumber(job));
  retype(w->txtRecord, recordNumber(job));
  pick(w->cmbCard, text(kMusicCard));
  pick(w->cmbPort, text(kMusicPort));

  // The holiday: added, or put in the place of the last one when the list is full.
  pick(w->cmbDay, text(kHolidayDay));
  pick(w->cmbMonth, text(kHolidayMonth));
  const QString holiday = text(kHolidayDay) + QLatin1Char('-') + text(kHolidayMonth);
  if (!holidays(w->ListView1).contains(holiday)) {
    const int count = w->ListView1->topLevelItemCount();
    if (count < tables::SystemConfigData::kMaxHolidays) {
      clickOn(w->cmdHAdd);
    } else {
      clickTreeRow(w->ListView1, w->ListView1->topLevelItem(count - 1));
      pick(w->cmbDay, text(kHolidayDay));  // the click showed the chosen row's day and month
      pick(w->cmbMonth, text(kHolidayMonth));
      clickOn(w->cmdHApply);
    }
  }
  EXPECT_TRUE(holidays(w->ListView1).contains(holiday));
  EXPECT_EQ(dialogs.boxes.size(), boxes) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  saveThroughCancel();
}

void Journey::checkSystemConfig(const Job& job) {
  auto* w = openWindow<frmSystemConfig>(QStringLiteral("frmSystemConfig"));
  ASSERT_NE(w, nullptr);
  for (const DayTimes& t : kTimes) {
    SCOPED_TRACE(w->tbsTimeZone->tabText(t.tab).toStdString());
    clickTab(w->tbsTimeZone, t.tab);
    EXPECT_EQ(w->txtDayTime->text(), text(t.day));
    EXPECT_EQ(w->txtNightTime->text(), text(t.night));
  }
  EXPECT_EQ(w->txtVM->text(), voiceMailNumber(job));
  if (carries(109, "the record number")) {
    EXPECT_EQ(w->txtRecord->text(), recordNumber(job));
  }
  if (carries(104, "the music card and port")) {
    EXPECT_EQ(w->cmbCard->currentText(), text(kMusicCard));
    EXPECT_EQ(w->cmbPort->currentText(), text(kMusicPort));
  }
  EXPECT_TRUE(holidays(w->ListView1).contains(text(kHolidayDay) + QLatin1Char('-') + text(kHolidayMonth)))
      << holidays(w->ListView1).join(QLatin1Char(' ')).toStdString();
  closeUnchanged();
}

// ---- 24 - Billing Mode ----

void Journey::enterBillingMode(const Job&) {
  auto* w = openWindow<frmBillingMode>(QStringLiteral("frmBillingMode"));
  ASSERT_NE(w, nullptr);
  const size_t boxes = dialogs.boxes.size();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    tables::NumEditSlot* slot = w->MaskEdNum[static_cast<size_t>(i)];
    // The control the window created by its identifier, not the read-only stand-in.
    ASSERT_TRUE(slot->live()) << slot->createError().toStdString();
    auto* field = child<QLineEdit>(slot->widget(), QStringLiteral("txtNumber"));
    ASSERT_NE(field, nullptr);
    // Tabbing into the field selects all of it; the keys replace it. (A click would only put
    // the caret between the digits, and the keys would overwrite them one by one.)
    if (field->hasFocus()) field->clearFocus();
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClicks(field, text(kPercents[i].typed));
    QCoreApplication::processEvents();
    EXPECT_EQ(slot->text().trimmed(), text(kPercents[i].shown));
  }
  if (!w->Check1[kSaveOutGoing]->isChecked()) clickOn(w->Check1[kSaveOutGoing]);
  EXPECT_TRUE(w->Check1[kSaveOutGoing]->isChecked());
  EXPECT_EQ(dialogs.boxes.size(), boxes) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  saveThroughCancel();
}

void Journey::checkBillingMode(const Job&) {
  auto* w = openWindow<frmBillingMode>(QStringLiteral("frmBillingMode"));
  ASSERT_NE(w, nullptr);
  // The fourth percentage comes back from 1.07 on.
  const int percents = carries(107, "the fourth percentage") ? 4 : 3;
  for (int i = 0; i < percents; ++i) {
    tables::NumEditSlot* slot = w->MaskEdNum[static_cast<size_t>(i)];
    EXPECT_TRUE(slot->live()) << slot->createError().toStdString();
    EXPECT_EQ(slot->text().trimmed(), text(kPercents[i].shown)) << i;
  }
  EXPECT_TRUE(w->Check1[kSaveOutGoing]->isChecked());
  closeUnchanged();
}

// ---- 25 - Mini Bar ----

// The items go into the first rows that show no item (the top rows when every row has one).
void Journey::enterMiniBar(const Job&) {
  auto* w = openWindow<frmMiniBar>(QStringLiteral("frmMiniBar"));
  ASSERT_NE(w, nullptr);
  const size_t boxes = dialogs.boxes.size();
  QList<int> rows;
  for (int r = 1; r <= tables::kMiniBarRows && rows.size() < int(std::size(kItems)); ++r)
    if (cell(r, 1).isEmpty() && cell(r, 2).isEmpty()) rows << r;
  for (int r = 1; rows.size() < int(std::size(kItems)); ++r) rows << r;
  for (size_t i = 0; i < std::size(kItems); ++i) {
    const int r = rows[static_cast<qsizetype>(i)];
    clickCell(r, 1);
    typeKeys(text(kItems[i].name));
    clickCell(r, 2);
    typeKeys(text(kItems[i].price));
    clickCell(r, 1);  // leaves the price cell
    EXPECT_EQ(cell(r, 1), text(kItems[i].name));
    EXPECT_EQ(cell(r, 2), text(kItems[i].price));
  }
  EXPECT_EQ(dialogs.boxes.size(), boxes) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  saveThroughCancel();
}

// Each item is looked for by its name, wherever its row is.
void Journey::checkMiniBar(const Job&) {
  auto* w = openWindow<frmMiniBar>(QStringLiteral("frmMiniBar"));
  ASSERT_NE(w, nullptr);
  for (const Item& item : kItems) {
    QStringList prices;
    for (int r = 1; r <= tables::kMiniBarRows; ++r)
      if (cell(r, 1) == text(item.name)) prices << cell(r, 2);
    EXPECT_EQ(prices, QStringList{text(item.price)}) << item.name;
  }
  closeUnchanged();
}

// ---- 29 - Setup Key Config ----

// Key 1 of the group calls the job's first number, key 2 an outside number; DSS keys 1 .. 4
// reach the job's first numbers by their port.
void Journey::enterKeyProgramme(const Job& job) {
  ASSERT_FALSE(job.extensionNumbers.isEmpty());
  auto* w = openWindow<frmSetupKey>(QStringLiteral("frmSetupKey"));
  ASSERT_NE(w, nullptr);
  const size_t boxes = dialogs.boxes.size();
  clickListRow(w->lsGrp, kKeyGroup - 1);
  ASSERT_EQ(w->shownGroup(), kKeyGroup);

  // Clicks a cell; the "Select Number" dialog it opens gets `option` chosen, `digits` typed
  // into `box` and OK.
  auto programme = [&](QLabel* cell, const char* form, int option, const char* box, const QString& digits) {
    SCOPED_TRACE(cell->objectName().toStdString());
    dialogs.modals.push_back([=](QDialog& d) {
      ASSERT_EQ(d.objectName(), text(form));
      clickOn(child<QRadioButton>(&d, QStringLiteral("Option1_%1").arg(option)));
      auto* entry = child<QLineEdit>(&d, text(box));
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->isEnabled());
      retype(entry, digits);
      EXPECT_EQ(entry->text(), digits);
      clickOn(child<QPushButton>(&d, QStringLiteral("cmdApply")));
    });
    QTest::mouseClick(cell, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.modals.empty()) << "no dialog opened";
    dialogs.modals.clear();
  };
  programme(w->lblNum[0], "frmInsertKey", tables::kKeyExt, "txtExt", job.extensionNumbers[0]);
  programme(w->lblNum[1], "frmInsertKey", tables::kKeyTel, "txtTel", text(kOutsideNumber));
  for (int i = 0; i < kDssKeys && i < job.extensionNumbers.size(); ++i)
    programme(w->lblDSS[static_cast<size_t>(i)], "frmInsertDss", tables::kDssPort, "txtExt", job.extensionNumbers[i]);

  EXPECT_EQ(w->lblNum[0]->text(), QStringLiteral("EX") + job.extensionNumbers[0]);
  EXPECT_EQ(w->lblNum[1]->text(), QStringLiteral("TE") + text(kOutsideNumber));
  EXPECT_EQ(dialogs.boxes.size(), boxes) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  saveThroughCancel();
}

void Journey::checkKeyProgramme(const Job& job) {
  auto* w = openWindow<frmSetupKey>(QStringLiteral("frmSetupKey"));
  ASSERT_NE(w, nullptr);
  clickListRow(w->lsGrp, kKeyGroup - 1);
  ASSERT_EQ(w->shownGroup(), kKeyGroup);
  EXPECT_EQ(w->lblNum[0]->text(), QStringLiteral("EX") + job.extensionNumbers.value(0));
  EXPECT_EQ(w->lblNum[1]->text(), QStringLiteral("TE") + text(kOutsideNumber));
  for (int i = 0; i < kDssKeys && i < job.extensionNumbers.size(); ++i)
    EXPECT_EQ(w->lblDSS[static_cast<size_t>(i)]->text(), QStringLiteral("EX") + job.extensionNumbers[i]) << "DSS " << i + 1;
  closeUnchanged();
}

}  // namespace journey
