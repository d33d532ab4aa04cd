/*
 * Sets the exchange's operating options: fifteen check boxes, a Day/Night choice, a Personal
 * Message/Extention Number choice with a number list, a trunk-to-trunk time limit and a power
 * revision. Load_File copies a PabxModeData into the controls; writeTables copies them back and
 * saves. applyEnableRules greys out the choices that only apply when "Auto / Manual" is cleared or
 * "DID Busy Transfer To" is ticked. User clicks and list choices go through changed(), which marks
 * the window only after loading has finished.
 */
#include "tables/system/frmPABXMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/common/WindowParts.h"
#include "tables/system/BoxKeys.h"

using namespace tables;

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

// Entry 0 is a placeholder so that caption i matches Check1[i]; the loop starts at 1 and never
// reads it.
constexpr const char* kCaptions[16] = {nullptr,
                                       "Auto Print Call Record",
                                       "Check Credit",
                                       "Auto / Manual",
                                       "Check Bad CO",
                                       "Warning Tone Before Cut",
                                       "Paper Feed",
                                       "Check Duplicate Record",
                                       "Record Last Person Use",
                                       "Voice Mail Check Map Digit",
                                       "Check Class When Dial with Memory Code",
                                       "On CO When Found \"X\" in Route Map Digit",
                                       "DID Busy Transfer To",
                                       "Print Wakeup Call",
                                       "Use Trunk To Trunk",
                                       "Use Intrusion Tone"};
}  // namespace

frmPABXMode::frmPABXMode(QWidget* parent)
    : EditorForm(QStringLiteral("frmPABXMode"), QStringLiteral("PABX Mode"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmPABXMode"));
  frame1 = named(new QGroupBox(QStringLiteral("System Config (PABX Mode)"), body()), "frame1");
  (new QVBoxLayout(body()))->addWidget(frame1);
  auto* grid = new QGridLayout(frame1);
  for (int i = 1; i <= 15; ++i) {
    Check1[i] = named(new QCheckBox(QString::fromLatin1(kCaptions[i]), frame1), "Check1", i);
    connect(Check1[i], &QCheckBox::clicked, this, [this] { changed(); });
    // clicked fires only for user clicks, so only those mark a change. toggled also fires for
    // setChecked during loading, so the enable rules follow loaded values too.
    connect(Check1[i], &QCheckBox::toggled, this, [this] { applyEnableRules(); });
  }
  Check1[7]->setVisible(false);  // the duplicate check keeps its field but shows no box

  fraManual = named(new QGroupBox(QStringLiteral("Manual"), frame1), "fraManual");
  Frame2 = named(new QGroupBox(QStringLiteral("To"), frame1), "Frame2");
  const char* options[4] = {"Day", "Night", "Personal Message", "Extention Number"};
  for (int i = 0; i < 4; ++i) {
    // The first two buttons belong to fraManual and the last two to Frame2. Radio buttons are
    // exclusive only among siblings, so this makes two separate one-of-two choices.
    Option1[i] = named(new QRadioButton(QString::fromLatin1(options[i]), i < 2 ? fraManual : Frame2), "Option1", i);
    connect(Option1[i], &QRadioButton::clicked, this, [this] {
      changed();
      applyEnableRules();
    });
  }
  auto* manual = new QHBoxLayout(fraManual);
  manual->addWidget(Option1[0]);
  manual->addWidget(Option1[1]);
  cmbNum = named(new QComboBox(Frame2), "cmbNum");
  cmbNum->setMinimumContentsLength(10);
  // activated is sent only for a choice the user makes, not for setCurrentIndex.
  connect(cmbNum, &QComboBox::activated, this, [this] { changed(); });
  auto* target = new QGridLayout(Frame2);
  target->addWidget(Option1[2], 0, 0);
  target->addWidget(Option1[3], 1, 0);
  target->addWidget(cmbNum, 1, 1);

  txtT2T = named(new QLineEdit(frame1), "txtT2T");
  txtT2T->setMaximumWidth(60);
  // Keys go through TrunkLimitKey, and every key marks the window changed directly, without going
  // through changed().
  hookFilter(txtT2T, TrunkLimitKey, [this] { markChanged(); });
  cmbRevision = named(new QComboBox(frame1), "cmbRevision");
  connect(cmbRevision, &QComboBox::activated, this, [this] { changed(); });

  // Left column: the call record and day/night options; right column: the trunk options.
  auto* columns = new QHBoxLayout;
  grid->addLayout(columns, 0, 0);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(16);
  columns->addLayout(right);
  for (int i : {1, 2, 3}) left->addWidget(Check1[i]);
  left->addWidget(fraManual);
  for (int i : {4, 5, 6, 7, 8, 13}) left->addWidget(Check1[i]);
  left->addStretch(1);
  for (int i : {9, 10, 11, 12}) right->addWidget(Check1[i]);
  right->addWidget(Frame2);
  for (int i : {14, 15}) right->addWidget(Check1[i]);
  auto* limits = new QGridLayout;
  limits->addWidget(new QLabel(QStringLiteral("Trunk To Trunk Time Limit :"), frame1), 0, 0);
  limits->addWidget(txtT2T, 0, 1);
  limits->addWidget(new QLabel(QStringLiteral("Minute"), frame1), 0, 2);
  limits->addWidget(new QLabel(QStringLiteral("Power Revision :"), frame1), 1, 0);
  limits->addWidget(cmbRevision, 1, 1, 1, 2);
  limits->setColumnStretch(3, 1);
  right->addLayout(limits);
  right->addStretch(1);
  resize(660, 500);
}

void frmPABXMode::applyEnableRules() {
  // An unticked "Auto / Manual" box means manual mode, and only then can Day or Night be chosen.
  const bool manual = !Check1[3]->isChecked();
  Option1[0]->setEnabled(manual);
  Option1[1]->setEnabled(manual);
  // The transfer targets depend on "DID Busy Transfer To". The number list also needs "Extention
  // Number" to be chosen.
  const bool transfer = Check1[12]->isChecked();
  Option1[2]->setEnabled(transfer);
  Option1[3]->setEnabled(transfer);
  cmbNum->setEnabled(transfer && Option1[3]->isChecked());
}

void frmPABXMode::changed() {
  if (FormLoaded) markChanged();
}

void frmPABXMode::Load_File() {
  // Cleared so that changed() ignores anything that happens while the controls are being filled.
  FormLoaded = false;
  DataChanged = false;
  data_.load(ConfigFilePath);
  for (int i = 1; i <= PabxModeData::kOptions; ++i) Check1[i]->setChecked(data_.option[i]);
  // Exactly one button of each pair is checked after loading: night picks Option1[1], otherwise
  // Option1[0].
  Option1[data_.night ? 1 : 0]->setChecked(true);
  txtT2T->setText(data_.trunkLimit);
  Option1[data_.personalMessage ? 2 : 3]->setChecked(true);
  cmbNum->addItems(data_.numberChoices());
  // An empty stored number leaves nothing selected. A number missing from the list also gives -1
  // from findText.
  cmbNum->setCurrentIndex(data_.number.isEmpty() ? -1 : cmbNum->findText(data_.number));
  cmbRevision->addItems({QStringLiteral("Revision 1"), QStringLiteral("Revision 2")});
  // Index 0 shows "Revision 1" and index 1 shows "Revision 2".
  cmbRevision->setCurrentIndex(data_.revision);
  // Run once more after everything is set, because setChecked on the radio buttons does not send
  // clicked and so never reaches the rules.
  applyEnableRules();
  FormLoaded = true;
}

bool frmPABXMode::writeTables() {
  for (int i = 1; i <= PabxModeData::kOptions; ++i) data_.option[i] = Check1[i]->isChecked();
  data_.night = Option1[1]->isChecked();
  data_.trunkLimit = txtT2T->text();
  data_.personalMessage = Option1[2]->isChecked();
  // With no selection an empty number is saved, which matches how Load_File reads an empty value.
  data_.number = cmbNum->currentIndex() < 0 ? QString() : cmbNum->currentText();
  data_.revision = cmbRevision->currentIndex();
  data_.save(ConfigFilePath);
  // Nothing is checked here, so saving always reports success.
  return true;
}
