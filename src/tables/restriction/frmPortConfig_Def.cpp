/*
 * Builds and runs the Port Config window: a list of the profiles next to a grid of combo boxes,
 * text boxes, check boxes and radio buttons that shows one profile at a time. Choosing a profile
 * in the list first stores the controls into the held PortConfigData for the profile shown before,
 * then fills the controls from the new one. Each user edit adds its field number to touched_, and
 * only touched fields are taken from the controls when a profile is stored. A key filter runs the
 * keys typed into the time-out and hotline boxes through PortConfigData's key rules. Saving stores
 * the shown profile before anything is written.
 */
#include "tables/restriction/frmPortConfig_Def.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "shell/Globals.h"
#include "tables/restriction/RestrictionTables.h"
#include "tables/restriction/SelectorList.h"

using tables::PortConfigData;
using tables::ProfileView;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

// What a time-out box can hold: up to three digits for 0 to 255 ("05" stays "05"). Text
// pasted or typed inside the box is held to it as well as text typed at its end.
class TimeoutValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (input.size() > 3) return Invalid;
    for (QChar c : input) {
      // isDigit also accepts digits of other scripts, so the code-point test keeps only '0' to
      // '9'.
      if (!c.isDigit() || c.unicode() > '9') return Invalid;
    }
    // An empty box is Acceptable, so the user can clear it. "300" has three digits but is above
    // 255, so it is refused.
    return input.isEmpty() || input.toInt() <= 255 ? Acceptable : Invalid;
  }
};

QComboBox* list(QWidget* parent, const char* name, const QStringList& items = {}) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  // The width is set as a count of characters, so entries as long as these fit without the box
  // resizing to its contents.
  box->setMinimumContentsLength(13);  // "COR Group 15", "16 Rings Disc"
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return box;
}

QLineEdit* textBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

// A character key as the filters judge it (13 Enter, 27 Esc, 8 Backspace); 0 for a key that
// types no character (arrows, Delete, Tab).
int keyCode(const QKeyEvent* key) {
  // Keypad Enter and Return both give 13, so the rules see a single Enter key.
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0;
  }
  // Any other key gives the code of the first character it types, so "7" gives 55; a key with no
  // text gives 0.
  return key->text().isEmpty() ? 0 : key->text()[0].unicode();
}

// findText gives -1 for a text that is not in the list, and index -1 leaves the box with nothing
// chosen and an empty current text.
void choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// Chooses `shown` among the list's first `items` entries. A stored text that is none of them
// (an override level "12", a ring transfer time-out "20") is shown as an entry of its own after
// them while its profile is shown, so the user sees what the file holds.
void chooseOrShowStored(QComboBox* box, int items, const QString& shown, const QString& stored) {
  while (box->count() > items) box->removeItem(items);
  // The loop above has already removed the extra entry of the profile shown before. A stored text
  // is added only when the view gives no text but the file holds one; for example, an override
  // level "12" becomes index 10 of cmbOE, right after "9".
  if (shown.isEmpty() && !stored.isEmpty()) {
    box->addItem(stored);
    box->setCurrentIndex(items);
  } else {
    choose(box, shown);
  }
}

constexpr int kOverrideItems = 10;      // "None", "1" to "9"
constexpr int kRingTransferItems = 18;  // "Default", "1" to "16", "16 Rings Disc"

}  // namespace

frmPortConfig_Def::frmPortConfig_Def(QWidget* parent)
    : EditorForm(QStringLiteral("frmPortConfigDefine"), QStringLiteral("Port Config"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmPortConfig_Def"));
  buildControls();
}

void frmPortConfig_Def::buildControls() {
  auto* row = new QHBoxLayout(body());
  row->setContentsMargins(0, 0, 0, 0);

  Frame1 = new QGroupBox(QStringLiteral("Port Config"), body());
  Frame1->setObjectName(QStringLiteral("Frame1"));
  lsPortConfig = new QListWidget(Frame1);
  lsPortConfig->setObjectName(QStringLiteral("lsPortConfig"));
  lsPortConfig->setFixedWidth(70);
  (new QVBoxLayout(Frame1))->addWidget(lsPortConfig);
  row->addWidget(Frame1);

  Frame2 = new QGroupBox(body());
  Frame2->setObjectName(QStringLiteral("Frame2"));
  row->addWidget(Frame2, 1);
  auto* grid = new QGridLayout(Frame2);
  grid->setHorizontalSpacing(8);
  // Column 3 stays empty and at least 24 pixels wide, which keeps the left settings apart from
  // those in columns 4 to 6.
  grid->setColumnMinimumWidth(3, 24);

  QWidget* f = Frame2;
  cmbConnect = list(f, "cmbConnect");
  cmbClass_d = list(f, "cmbClass_d");
  cmbClass_n = list(f, "cmbClass_n");
  cmbTransfer = list(f, "cmbTransfer");
  cmbCID = list(f, "cmbCID");
  cmbMusic = list(f, "cmbMusic");
  txtSetCO = textBox(f, "txtSetCO");
  txtSetTOIn = textBox(f, "txtSetTOIn");
  cmbOE = list(f, "cmbOE");
  txtHotOper = textBox(f, "txtHotOper");
  const std::pair<const char*, QWidget*> left[] = {
      {"Connect :", cmbConnect},       {"Class of Servrice Day :", cmbClass_d},
      {"Class of Servrice Night :", cmbClass_n}, {"Transfer Line :", cmbTransfer},
      {"CID :", cmbCID},               {"Music :", cmbMusic},
      {"CO Timeout :", txtSetCO},      {"CO Timeout Incoming :", txtSetTOIn},
      {"Override Executive :", cmbOE}, {"Hotline Oper :", txtHotOper}};
  int r = 0;
  // The pairs fill rows 0 to 9 of columns 0 and 1 in array order. That puts txtSetCO on row 6 and
  // txtSetTOIn on row 7, the two rows that get the "Minute" labels below.
  for (const auto& [text, control] : left) {
    grid->addWidget(label(text, f), r, 0);
    grid->addWidget(control, r, 1);
    ++r;
  }
  grid->addWidget(label("Minute", f), 6, 2);
  grid->addWidget(label("Minute", f), 7, 2);

  chkNotPrint = new QCheckBox(QStringLiteral("Do Not Print Extension"), f);
  chkNotPrint->setObjectName(QStringLiteral("chkNotPrint"));
  chkLinkTrunk = new QCheckBox(QStringLiteral("Link Trunk Number :"), f);
  chkLinkTrunk->setObjectName(QStringLiteral("chkLinkTrunk"));
  cmbTrunkType = list(f, "cmbTrunkType");
  // The trunk combo starts disabled. The toggled connection below enables it whenever chkLinkTrunk
  // becomes checked, including when ShowProfile checks it.
  cmbTrunkType->setEnabled(false);
  chkWarning = new QCheckBox(QStringLiteral("Warning when call waiting"), f);
  chkWarning->setObjectName(QStringLiteral("chkWarning"));
  txtTOhangon = textBox(f, "txtTOhangon");
  cmbHoldCOR = list(f, "cmbHoldCOR");
  cmbTransTO = list(f, "cmbTransTO");

  grid->addWidget(chkNotPrint, 0, 4, 1, 3);
  grid->addWidget(chkLinkTrunk, 1, 4);
  grid->addWidget(cmbTrunkType, 1, 5);
  grid->addWidget(chkWarning, 2, 4, 1, 3);
  grid->addWidget(label("Hang On Timeout :", f), 3, 4);
  grid->addWidget(txtTOhangon, 3, 5);
  grid->addWidget(label("Second", f), 3, 6);
  grid->addWidget(label("Hold Cut COR :", f), 4, 4);
  grid->addWidget(cmbHoldCOR, 4, 5);
  grid->addWidget(label("Line Reverse", f), 5, 4);
  auto* options = new QHBoxLayout;
  const char* optionTexts[] = {"No", "Use", "Destination", "Incoming"};
  for (int i = 0; i < 4; ++i) {
    optReverse[i] = new QRadioButton(QString::fromLatin1(optionTexts[i]), f);
    optReverse[i]->setObjectName(QStringLiteral("optReverse(%1)").arg(i));
    options->addWidget(optReverse[i]);
    // A click on any of the four reverse buttons marks the same field 12, because the four buttons
    // share one value.
    connect(optReverse[i], &QRadioButton::clicked, this, [this] { touch(12); });
  }
  options->addStretch(1);
  grid->addLayout(options, 6, 4, 1, 3);
  grid->addWidget(label("Ring Transfer Timeout:", f), 7, 4);
  grid->addWidget(cmbTransTO, 7, 5);
  // Row 10 takes the spare height, so the rows above keep their size at the top.
  grid->setRowStretch(10, 1);

  // The three time-out boxes share TimeoutValidator, and setMaxLength(3) matches its three-digit
  // limit.
  for (QLineEdit* box : {txtSetCO, txtSetTOIn, txtTOhangon}) {
    box->setValidator(new TimeoutValidator(box));
    box->setMaxLength(3);
  }
  txtHotOper->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), txtHotOper));
  txtHotOper->setMaxLength(12);

  // Each number is the profile field that the control edits, and it is what touch adds to
  // touched_. activated fires only when the user picks an item, not on ShowProfile's
  // setCurrentIndex calls.
  const std::pair<QComboBox*, int> choices[] = {
      {cmbClass_d, 1}, {cmbClass_n, 2}, {cmbTransfer, 3}, {cmbCID, 4},        {cmbConnect, 5},
      {cmbMusic, 6},   {cmbOE, 9},      {cmbTrunkType, 15}, {cmbHoldCOR, 18}, {cmbTransTO, 19}};
  for (const auto& [box, field] : choices) {
    connect(box, &QComboBox::activated, this, [this, field = field] { touch(field); });
  }
  connect(chkNotPrint, &QCheckBox::clicked, this, [this] { touch(14); });
  connect(chkWarning, &QCheckBox::clicked, this, [this] { touch(16); });
  connect(chkLinkTrunk, &QCheckBox::clicked, this, [this] { touch(15); });
  // toggled also fires on setChecked, so the trunk combo follows the check box when a profile is
  // shown as well.
  connect(chkLinkTrunk, &QCheckBox::toggled, cmbTrunkType, &QWidget::setEnabled);
  // These four field numbers must match the table in eventFilter, which maps a watched box back to
  // its field.
  const std::pair<QLineEdit*, int> boxes[] = {{txtSetCO, 7}, {txtSetTOIn, 8}, {txtHotOper, 10}, {txtTOhangon, 17}};
  for (const auto& [box, field] : boxes) {
    box->installEventFilter(this);
    // This handler does not check TrackEdits. Because textEdited fires only on user edits, the
    // setText calls in ShowProfile add no field.
    connect(box, &QLineEdit::textEdited, this, [this, field = field] {
      touched_.insert(field);
      DataChanged = true;
    });
  }
  connect(lsPortConfig, &QListWidget::currentRowChanged, this, [this] { lsPortConfig_Click(); });
  resize(900, 440);
}

void frmPortConfig_Def::Form_Load() {
  EditorForm::Form_Load();
  tables::placeTopLeft(this);
}

void frmPortConfig_Def::Load_File() {
  DataChanged = false;
  data_.load(ConfigFilePath);
  cmbTransTO->clear();
  cmbTransTO->addItem(QStringLiteral("Default"));
  for (int n = 1; n <= 16; ++n) cmbTransTO->addItem(QString::number(n));
  cmbTransTO->addItem(QStringLiteral("16 Rings Disc"));
  cmbConnect->clear();
  cmbConnect->addItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("10 PPS"), QStringLiteral("20 PPS")});
  // groupItems comes from the file just loaded, which is why these lists are filled only after
  // data_.load.
  for (QComboBox* box : {cmbClass_d, cmbClass_n, cmbHoldCOR}) {
    box->clear();
    box->addItems(data_.groupItems());
  }
  cmbTransfer->clear();
  cmbTransfer->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
  cmbCID->clear();
  cmbCID->addItems({QStringLiteral("OFF"), QStringLiteral("SDMF"), QStringLiteral("MDMF")});
  // Signals are blocked while the list is refilled, so clearing it and adding rows runs no
  // lsPortConfig_Click.
  lsPortConfig->blockSignals(true);
  lsPortConfig->clear();
  for (int n = 1; n <= tables::kProfiles; ++n) lsPortConfig->addItem(QString::number(n));
  lsPortConfig->blockSignals(false);
  cmbMusic->clear();
  cmbMusic->addItems({QStringLiteral("Internal"), QStringLiteral("External 1"), QStringLiteral("External 2"),
                      QStringLiteral("VM only"), QStringLiteral("VM on CO")});
  cmbOE->clear();
  cmbOE->addItem(QStringLiteral("None"));
  for (int n = 1; n <= 9; ++n) cmbOE->addItem(QString::number(n));
  cmbTrunkType->clear();
  for (int n = 1; n <= 30; ++n) cmbTrunkType->addItem(QString::number(n));

  // ShownProfile 0 means no profile is on the controls. The click that follows therefore shows
  // profile 1 without storing the controls into the data just loaded.
  CurrentProfile = 1;
  ShownProfile = 0;
  TrackEdits = false;
  // setCurrentRow raises currentRowChanged, which runs lsPortConfig_Click.
  lsPortConfig->setCurrentRow(0);
  TrackEdits = true;
}

void frmPortConfig_Def::lsPortConfig_Click() {
  // Rows count from 0 and profiles from 1. With no row chosen, currentRow is -1, giving 0, which
  // the test below skips.
  CurrentProfile = lsPortConfig->currentRow() + 1;
  TrackEdits = false;
  // Choosing the profile already shown does nothing, so its controls are not reloaded over the
  // user's edits.
  if (CurrentProfile != ShownProfile && CurrentProfile >= 1) {
    // The profile leaving the controls is stored before they are overwritten; with ShownProfile 0
    // there is nothing on them to keep.
    if (ShownProfile != 0) StoreProfile(ShownProfile);
    ShowProfile(CurrentProfile);
    ShownProfile = CurrentProfile;
  }
  TrackEdits = true;
}

void frmPortConfig_Def::touch(int field) {
  // This is off while a profile is being shown, so changes the code makes to the controls mark no
  // field.
  if (!TrackEdits) return;
  touched_.insert(field);
  DataChanged = true;
}

ProfileView frmPortConfig_Def::viewOfControls() const {
  ProfileView v;
  v.classDay = cmbClass_d->currentText();
  v.classNight = cmbClass_n->currentText();
  v.transfer = cmbTransfer->currentText();
  v.cid = cmbCID->currentText();
  v.connect = cmbConnect->currentText();
  v.music = cmbMusic->currentText();
  v.setCO = txtSetCO->text();
  v.setTOIn = txtSetTOIn->text();
  v.hangOn = txtTOhangon->text();
  v.oe = cmbOE->currentText();
  v.hotOper = txtHotOper->text();
  // With no reverse button checked, reverse keeps the value ProfileView starts with.
  for (int i = 0; i < 4; ++i) {
    if (optReverse[i]->isChecked()) v.reverse = i;
  }
  v.notPrint = chkNotPrint->isChecked();
  v.warning = chkWarning->isChecked();
  v.linkTrunk = chkLinkTrunk->isChecked();
  // The trunk items are "1" to "30", so index 0 is trunk 1; a box with nothing chosen gives 0.
  v.trunk = cmbTrunkType->currentIndex() + 1;
  v.holdCOR = cmbHoldCOR->currentText();
  v.transTO = cmbTransTO->currentText();
  return v;
}

void frmPortConfig_Def::StoreProfile(int profile) {
  // Profile 0 (no row chosen) and numbers past kProfiles are ignored.
  if (profile < 1 || profile > tables::kProfiles) return;
  data_.store(profile, viewOfControls(), touched_);
  // touched_ is cleared so that edits to this profile are not applied to the next profile stored.
  touched_.clear();
}

void frmPortConfig_Def::ShowProfile(int profile) {
  // v holds the texts the controls should show. held, read below, is what the profile itself
  // stores; it is used only for the two boxes whose stored value may lie outside their lists.
  const ProfileView v = data_.show(profile);
  choose(cmbClass_d, v.classDay);
  choose(cmbClass_n, v.classNight);
  choose(cmbTransfer, v.transfer);
  choose(cmbCID, v.cid);
  choose(cmbConnect, v.connect);
  choose(cmbMusic, v.music);
  txtSetCO->setText(v.setCO);
  txtSetTOIn->setText(v.setTOIn);
  const tables::ProfileTexts& held = data_.profile(profile);
  chooseOrShowStored(cmbOE, kOverrideItems, v.oe, held[8]);
  txtHotOper->setText(v.hotOper);
  chkNotPrint->setChecked(v.notPrint);
  chkLinkTrunk->setChecked(v.linkTrunk);
  cmbTrunkType->setCurrentIndex(v.trunk - 1);
  chkWarning->setChecked(v.warning);
  txtTOhangon->setText(v.hangOn);
  choose(cmbHoldCOR, v.holdCOR);
  optReverse[v.reverse]->setChecked(true);
  chooseOrShowStored(cmbTransTO, kRingTransferItems, v.transTO, held[18]);
  // Filling the controls is not a user edit, so any field numbers collected so far are dropped.
  touched_.clear();
  // When the view reports marksChanged, the window counts as changed, so a save writes the profile
  // back even without a user edit.
  if (v.marksChanged) DataChanged = true;
}

bool frmPortConfig_Def::writeTables() {
  // The shown profile exists only in the controls until it is stored, so it is stored before the
  // save writes all profiles.
  StoreProfile(CurrentProfile);
  return data_.save(ConfigFilePath);
}

// A cancel that saves runs the same store first, so the shown profile's edits are part of what
// gets written.
void frmPortConfig_Def::beforeCancelSave() { StoreProfile(CurrentProfile); }

bool frmPortConfig_Def::filterKey(QLineEdit* box, int field, QKeyEvent* key) {
  // Delete is left to the box itself; it marks the window changed only in the hotline box.
  if (key->key() == Qt::Key_Delete) {
    if (box == txtHotOper) DataChanged = true;
    return false;
  }
  const int code = keyCode(key);
  // Keys that type nothing (code 0) pass to the box unchanged.
  if (code == 0) return false;
  const bool selection = box->hasSelectedText();
  const tables::KeyOutcome out = box == txtHotOper ? PortConfigData::hotlineKey(box->text(), selection, code)
                                                   : PortConfigData::timeoutKey(box->text(), selection, code);
  // Returning true eats the key, so a refused key never reaches the box.
  if (!out.accepted) return true;
  DataChanged = true;
  // When the rule produces a different text, the box is set to it here and the field is marked
  // directly, because setText raises no textEdited.
  if (out.text != box->text()) {
    box->setText(out.text);
    touched_.insert(field);
  }
  // The key still reaches the box when the rule lets it pass. Enter (13) and Esc (27) are the
  // exception: they are always eaten here.
  return !out.passes || code == 13 || code == 27;
}

bool frmPortConfig_Def::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are filtered; every other event, and every other watched object, goes on to
  // EditorForm's filter.
  if (event->type() == QEvent::KeyPress) {
    const std::pair<QLineEdit*, int> boxes[] = {{txtSetCO, 7}, {txtSetTOIn, 8}, {txtHotOper, 10}, {txtTOhangon, 17}};
    for (const auto& [box, field] : boxes) {
      if (watched == box) return filterKey(box, field, static_cast<QKeyEvent*>(event));
    }
  }
  return EditorForm::eventFilter(watched, event);
}
