/*
 * Edits the system configuration: day and night switch times for each weekday, the voice mail and
 * record numbers, the music card and port, and a holiday list. All values live in data_. The boxes
 * show one weekday's times at a time; ShownDay names that day, and its times are copied back into
 * data_ when another tab is chosen and before saving. Holidays are changed directly in data_
 * through add, apply and remove, after which both holiday lists are rebuilt from it. writeTables
 * copies the remaining controls into data_ and saves.
 */
#include "tables/system/frmSystemConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/common/WindowParts.h"
#include "tables/system/BoxKeys.h"

using namespace tables;
using platform::MsgBox;

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

// Adds the numbers zero-padded to width; for example (1, 12, 2) gives "01" to "12", and (1, 16, 1)
// gives "1" to "16".
void fillNumbers(QComboBox* list, int first, int last, int width) {
  for (int n = first; n <= last; ++n) list->addItem(QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')));
}
}  // namespace

frmSystemConfig::frmSystemConfig(QWidget* parent)
    : EditorForm(QStringLiteral("frmSystemConfig"), QStringLiteral("System Configuration"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSystemConfig"));
  auto* top = new QGridLayout(body());

  Frame2 = named(new QGroupBox(QStringLiteral("Setup Time"), body()), "Frame2");
  tbsTimeZone = named(new QTabBar(Frame2), "tbsTimeZone");
  // Tab index i stands for weekday i+1, the number the time methods take.
  for (const char* day : SystemConfigData::kDayKeys) tbsTimeZone->addTab(QString::fromLatin1(day));
  tbsTimeZone->setUsesScrollButtons(false);
  tbsTimeZone->setExpanding(false);
  txtDayTime = named(new QLineEdit(Frame2), "txtDayTime");
  txtNightTime = named(new QLineEdit(Frame2), "txtNightTime");
  auto* times = new QGridLayout(Frame2);
  times->addWidget(tbsTimeZone, 0, 0, 1, 3);
  int row = 1;
  for (auto [box, label, hint] : {std::tuple{txtDayTime, "Day Time :", "ex. (0800)"},
                                  std::tuple{txtNightTime, "Night Time :", "ex. (1730)"}}) {
    box->setMaxLength(5);
    times->addWidget(new QLabel(QString::fromLatin1(label), Frame2), row, 0);
    times->addWidget(box, row, 1);
    times->addWidget(new QLabel(QString::fromLatin1(hint), Frame2), row, 2);
    hookFilter(box, TimeKey, [this] { markChanged(); });
    ++row;
  }
  // Every way to another day counts, not only a click: the arrow keys on the tabs and the mouse
  // wheel over them choose a day too, and the boxes must show the day the tabs show.
  connect(tbsTimeZone, &QTabBar::currentChanged, this, [this](int index) {
    // currentChanged gives -1 when no tab is current, and that case is skipped.
    if (index >= 0) tbsTimeZone_Click(index + 1);
  });
  top->addWidget(Frame2, 0, 0);

  Frame3 = named(new QGroupBox(QStringLiteral("Voice Mail"), body()), "Frame3");
  auto* vm = new QGridLayout(Frame3);
  txtVM = named(new QLineEdit(Frame3), "txtVM");
  txtRecord = named(new QLineEdit(Frame3), "txtRecord");
  cmbCard = named(new QComboBox(Frame3), "cmbCard");
  cmbPort = named(new QComboBox(Frame3), "cmbPort");
  row = 0;
  for (auto [widget, label] : {std::pair<QWidget*, const char*>{txtVM, "Voice Mail Number :"},
                               {txtRecord, "Record Number :"}, {cmbCard, "Music Card :"},
                               {cmbPort, "Music Port :"}}) {
    vm->addWidget(new QLabel(QString::fromLatin1(label), Frame3), row, 0);
    vm->addWidget(widget, row++, 1);
  }
  // Both numbers accept at most six digits.
  for (QLineEdit* box : {txtVM, txtRecord})
    hookFilter(box, [](QString& text, bool selected, int key, bool& marks) {
      return LimitedDigitsKey(text, selected, key, 6, marks);
    }, [this] { markChanged(); });
  for (QComboBox* list : {cmbCard, cmbPort})
    connect(list, &QComboBox::activated, this, [this] { comboChosen(); });
  top->addWidget(Frame3, 1, 0);

  Frame7 = named(new QGroupBox(QStringLiteral("Holiday"), body()), "Frame7");
  auto* hol = new QGridLayout(Frame7);
  cmbDay = named(new QComboBox(Frame7), "cmbDay");
  cmbMonth = named(new QComboBox(Frame7), "cmbMonth");
  ListView1 = named(new QTreeWidget(Frame7), "ListView1");
  ListView1->setHeaderLabels({QStringLiteral("Day"), QStringLiteral("Month")});
  ListView1->setRootIsDecorated(false);
  ListView1->header()->setSectionResizeMode(QHeaderView::Stretch);
  ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lsBuffer = named(new QListWidget(Frame7), "lsBuffer");
  // Kept hidden; it mirrors data_.holidays each time the list is rebuilt.
  lsBuffer->setVisible(false);
  cmdHAdd = named(new QPushButton(QStringLiteral("&Add"), Frame7), "cmdHAdd");
  cmdHApply = named(new QPushButton(QStringLiteral("A&pply"), Frame7), "cmdHApply");
  cmdHRemove = named(new QPushButton(QStringLiteral("&Remove"), Frame7), "cmdHRemove");
  hol->addWidget(new QLabel(QStringLiteral("Day :"), Frame7), 0, 0);
  hol->addWidget(cmbDay, 0, 1);
  hol->addWidget(new QLabel(QStringLiteral("Month :"), Frame7), 1, 0);
  hol->addWidget(cmbMonth, 1, 1);
  auto* holButtons = new QVBoxLayout;
  for (QPushButton* b : {cmdHAdd, cmdHApply, cmdHRemove}) holButtons->addWidget(b);
  holButtons->addStretch(1);
  hol->addLayout(holButtons, 2, 0);
  hol->addWidget(ListView1, 2, 1);
  connect(cmdHAdd, &QPushButton::clicked, this, [this] { cmdHAdd_Click(); });
  connect(cmdHApply, &QPushButton::clicked, this, [this] { cmdHApply_Click(); });
  connect(cmdHRemove, &QPushButton::clicked, this, [this] { cmdHRemove_Click(); });
  connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1_Click(); });
  top->addWidget(Frame7, 0, 1, 2, 1);
  resize(680, 440);
}

void frmSystemConfig::Load_File() {
  FormLoaded = false;
  DataChanged = false;
  // Each list gets its numbers followed by one blank item, at index 16 for the card and index 8
  // for the port.
  fillNumbers(cmbCard, 1, 16, 1);
  fillNumbers(cmbPort, 1, 8, 1);
  cmbCard->addItem(QString());
  cmbPort->addItem(QString());
  data_.load(ConfigFilePath);
  txtVM->setText(data_.vmNum);
  txtRecord->setText(data_.recNum);
  fillNumbers(cmbMonth, 1, 12, 2);
  fillNumbers(cmbDay, 1, 31, 2);
  cmbMonth->setCurrentIndex(0);
  cmbDay->setCurrentIndex(0);
  RefreshHolidayList();
  // StoredChoice gives a 1-based position, so subtracting 1 turns it into the list index; for
  // example 1 selects "1" at index 0.
  cmbPort->setCurrentIndex(StoredChoice(data_.port, 8) - 1);
  cmbCard->setCurrentIndex(StoredChoice(data_.card, 16) - 1);
  // Set before the tab switch below: if that switch sends currentChanged with tab 1, tab equals
  // ShownDay, so no box text is stored over the loaded times.
  ShownDay = 1;
  FormLoaded = true;
  tbsTimeZone->setCurrentIndex(0);
  // Called directly because setCurrentIndex(0) sends no signal when tab 0 is already current.
  ShowDayTimes(1);
}

void frmSystemConfig::ShowDayTimes(int weekday) {
  // weekday is 1-based, so Monday-style day 1 reads times[0].
  txtDayTime->setText(data_.times[weekday - 1].day);
  txtNightTime->setText(data_.times[weekday - 1].night);
}

void frmSystemConfig::StoreDayTimes(int weekday) {
  data_.times[weekday - 1] = {StoredTime(txtDayTime->text()), StoredTime(txtNightTime->text())};
}

void frmSystemConfig::tbsTimeZone_Click(int tab) {
  // Choosing the tab already shown just shows its stored times again without storing the boxes
  // first.
  if (tab != ShownDay) StoreDayTimes(ShownDay);
  ShowDayTimes(tab);
  ShownDay = tab;
}

void frmSystemConfig::comboChosen() {
  if (FormLoaded) markChanged();
}

void frmSystemConfig::RefreshHolidayList() {
  lsBuffer->clear();
  lsBuffer->addItems(data_.holidays);
  ListView1->clear();
  for (const QString& entry : data_.holidays)
    ListView1->addTopLevelItem(new QTreeWidgetItem({GetField(entry, 2), GetField(entry, 1)}));
}

void frmSystemConfig::ListView1_Click() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (!item) return;
  // Both the list and the combo boxes use two-digit text, so a match is found; a list without a
  // match is left as it was.
  const int day = cmbDay->findText(item->text(0));
  const int month = cmbMonth->findText(item->text(1));
  if (day >= 0) cmbDay->setCurrentIndex(day);
  if (month >= 0) cmbMonth->setCurrentIndex(month);
}

void frmSystemConfig::cmdHAdd_Click() {
  // On a full list or a duplicate only a message is shown; on success the function returns before
  // the focus call, leaving focus where it was.
  switch (data_.add(cmbMonth->currentText(), cmbDay->currentText())) {
    case SystemConfigData::Holiday::Full:
      MsgBox(QStringLiteral("Over limit weekend"), platform::vbCritical);
      break;
    case SystemConfigData::Holiday::Listed:
      MsgBox(QStringLiteral("Day already in list"), platform::vbInformation);
      break;
    default:
      RefreshHolidayList();
      markChanged();
      return;
  }
  ListView1->setFocus();
}

void frmSystemConfig::cmdHApply_Click() {
  QTreeWidgetItem* item = ListView1->currentItem();
  // Nothing happens unless a current item exists and is selected.
  if (ListView1->topLevelItemCount() == 0 || !item || !item->isSelected()) return;
  // The stored text is rebuilt from the shown day and month to find the entry to replace.
  const QString oldText = SystemConfigData::holidayText(item->text(1), item->text(0));
  switch (data_.apply(oldText, cmbMonth->currentText(), cmbDay->currentText())) {
    case SystemConfigData::Holiday::Listed:
      MsgBox(QStringLiteral("Day already in list"), platform::vbInformation);
      break;
    case SystemConfigData::Holiday::Done:
      markChanged();
      RefreshHolidayList();
      break;
    default:
      break;
  }
  ListView1->setFocus();
}

void frmSystemConfig::cmdHRemove_Click() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (ListView1->topLevelItemCount() == 0 || !item || !item->isSelected()) return;
  const QString day = item->text(0), month = item->text(1);
  const int answer = MsgBox(QStringLiteral("Do you want to remove '") + day + QLatin1Char('-') + month +
                                QStringLiteral("' ?"),
                            platform::vbYesNo);
  // The entry is removed only on Yes, and only if data_.remove finds it.
  if (answer == platform::vbYes && data_.remove(SystemConfigData::holidayText(month, day))) {
    markChanged();
    RefreshHolidayList();
  }
  ListView1->setFocus();
}

bool frmSystemConfig::writeTables() {
  // Only a tab switch stores the boxes otherwise, so the day shown now is stored here first.
  StoreDayTimes(ShownDay);
  // The trailing blank item saves as empty text.
  data_.port = cmbPort->currentText();
  data_.card = cmbCard->currentText();
  data_.vmNum = txtVM->text();
  data_.recNum = txtRecord->text();
  data_.save(ConfigFilePath);
  return true;
}
