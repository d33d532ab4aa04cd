/*
 * The programmable-key "Select Number" dialog. It receives the group's key cell texts, so that it
 * offers only free multiline numbers. The constructor builds six options with their fields and
 * loads DialogValue with loading_ set. It keeps the resulting entry as atLoad_ and focuses the
 * chosen option's first field. OK and the boxes' Enter action both go through cmdApply_Click,
 * which follows the same touched-or-changed rule as the DSS dialog.
 */
#include "tables/keys/frmInsertKey.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "shell/Globals.h"
#include "tables/keys/KeyEntryBox.h"

using namespace tables;

namespace {

// In every box of this dialog, Esc is dropped.
BoxRule rule(bool symbols, int limit, BoxAction enter) { return {symbols, limit, enter, BoxAction::Swallow}; }

}  // namespace

frmInsertKey::frmInsertKey(const QStringList& keyCellTexts, QWidget* parent)
    : KeyDialog(QStringLiteral("frmInsertKey"), parent) {
  const char* captions[] = {"Not Set", "Tel. Number :", "Trunk :", "Extension :", "Group Out :", "Multiline :"};
  // The index of each option equals its KeyOption value, so Option1[kKeyTel] is "Tel. Number :".
  for (int k = 0; k < 6; ++k) Option1[static_cast<size_t>(k)] = option(k, QString::fromLatin1(captions[k]));
  Option1[kKeyNotSet]->setChecked(true);

  cmbMulti = new QComboBox(this);
  cmbMulti->setObjectName(QStringLiteral("cmbMulti"));
  cmbGrpOut = new QComboBox(this);
  cmbGrpOut->setObjectName(QStringLiteral("cmbGrpOut"));
  Label1 = new QLabel(QStringLiteral("Map Dial :"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // The map fields take 14 digits, Extension and Trunk take 6, and Tel takes 20 with "*" and "#".
  // Enter in Trunk moves on to its map field; Enter elsewhere is OK.
  txtMapGrpOut = new KeyEntryBox(QStringLiteral("txtMapGrpOut"), rule(false, 14, BoxAction::Ok), this);
  txtExt = new KeyEntryBox(QStringLiteral("txtExt"), rule(false, 6, BoxAction::Ok), this);
  txtTrunk = new KeyEntryBox(QStringLiteral("txtTrunk"), rule(false, 6, BoxAction::NextControl), this);
  Label2 = new QLabel(QStringLiteral("Map Dial :"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  txtMapTrunk = new KeyEntryBox(QStringLiteral("txtMapTrunk"), rule(false, 14, BoxAction::Ok), this);
  txtTel = new KeyEntryBox(QStringLiteral("txtTel"), rule(true, 20, BoxAction::Ok), this);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  // List1 stays hidden; ParseValue fills it with the multiline numbers the cells use.
  List1->setVisible(false);

  auto* grid = new QGridLayout;
  // The rows run from Multiline at the top down to Not Set, the reverse of the option indices.
  grid->addWidget(Option1[5], 0, 0);
  grid->addWidget(cmbMulti, 0, 1);
  grid->addWidget(Option1[4], 1, 0);
  grid->addWidget(cmbGrpOut, 1, 1);
  grid->addWidget(Label1, 1, 2);
  grid->addWidget(txtMapGrpOut, 1, 3);
  grid->addWidget(Option1[3], 2, 0);
  grid->addWidget(txtExt, 2, 1);
  grid->addWidget(Option1[2], 3, 0);
  grid->addWidget(txtTrunk, 3, 1);
  grid->addWidget(Label2, 3, 2);
  grid->addWidget(txtMapTrunk, 3, 3);
  grid->addWidget(Option1[1], 4, 0);
  grid->addWidget(txtTel, 4, 1, 1, 3);
  grid->addWidget(Option1[0], 5, 0);
  grid->setColumnStretch(3, 1);
  const QList<KeyEntryBox*> boxes{txtTel, txtTrunk, txtMapTrunk, txtExt, txtMapGrpOut};
  finish(grid, {Option1.begin(), Option1.end()}, boxes, 460, 240);
  for (KeyEntryBox* box : boxes) box->onAction = [this](BoxAction a) { boxAction(a); };
  // activated fires only for a user pick, not for setCurrentIndex at load.
  connect(cmbMulti, &QComboBox::activated, this, [this] { touched_ = true; });
  connect(cmbGrpOut, &QComboBox::activated, this, [this] {
    touched_ = true;
    if (!loading_) txtMapGrpOut->setFocus();
  });

  // Load.
  currentOption_ = 10;
  loading_ = true;
  ParseValue(keyCellTexts);
  loading_ = false;
  atLoad_ = entry();
  const auto chosen = static_cast<size_t>(atLoad_.option);
  focusAtOpening(firstField(atLoad_.option), Option1[chosen]);
}

void frmInsertKey::ParseValue(const QStringList& keyCellTexts) {
  opened_ = DialogValue;
  const KeyEntryLoad load = loadKeyEntry(opened_, keyCellTexts, MultiLineCount);
  List1->clear();
  for (const QString& t : keyCellTexts)
    if (t.startsWith(QLatin1String("ML"))) List1->addItem(t.mid(2));
  cmbMulti->clear();
  cmbMulti->addItems(load.multiItems);
  // indexOf gives -1 when the list is empty, which leaves cmbMulti without a current item.
  cmbMulti->setCurrentIndex(static_cast<int>(load.multiItems.indexOf(load.entry.multi)));
  cmbGrpOut->clear();
  for (int g = 1; g <= kGroupOutEntries; ++g) cmbGrpOut->addItem(QString::number(g));
  cmbGrpOut->setCurrentIndex(load.entry.grpOutIndex);
  txtTel->setText(load.entry.tel);
  txtTrunk->setText(load.entry.trunk);
  txtMapTrunk->setText(load.entry.mapTrunk);
  txtExt->setText(load.entry.ext);
  txtMapGrpOut->setText(load.entry.mapGrpOut);
  Option1[static_cast<size_t>(load.entry.option)]->setChecked(true);
  // currentOption_ starts at 10, which matches no option, so this first call always sets which
  // fields are enabled.
  optionClick(load.entry.option);  // also when the design's option is the one chosen
  // Disabling after optionClick keeps EnableOption from enabling cmbMulti again during the load.
  if (!load.multiEnabled) {
    Option1[kKeyMulti]->setEnabled(false);
    cmbMulti->setEnabled(false);
  }
}

void frmInsertKey::EnableOption(int k) {
  if (k == currentOption_) return;
  QWidget* fields[] = {txtTel, txtTrunk, txtMapTrunk, txtExt, cmbGrpOut, txtMapGrpOut, cmbMulti};
  for (QWidget* f : fields) f->setEnabled(false);
  switch (k) {
    case kKeyTel: txtTel->setEnabled(true); break;
    case kKeyTrunk: txtTrunk->setEnabled(true); txtMapTrunk->setEnabled(true); break;
    case kKeyExt: txtExt->setEnabled(true); break;
    case kKeyGrpOut: cmbGrpOut->setEnabled(true); txtMapGrpOut->setEnabled(true); break;
    case kKeyMulti: cmbMulti->setEnabled(true); break;
    default: break;
  }
  currentOption_ = k;
}

void frmInsertKey::optionClick(int k) {
  EnableOption(k);
  if (loading_) return;
  // Not Set has no first field, so the focus stays where it is.
  if (QWidget* first = firstField(k)) first->setFocus();
}

QWidget* frmInsertKey::firstField(int k) const {
  // Indexed by option: Tel gives txtTel, Group Out gives cmbGrpOut.
  QWidget* const first[] = {nullptr, txtTel, txtTrunk, txtExt, cmbGrpOut, cmbMulti};
  return k >= 0 && k < 6 ? first[k] : nullptr;
}

KeyEntry frmInsertKey::entry() const {
  KeyEntry e;
  for (int k = 0; k < 6; ++k)
    if (Option1[static_cast<size_t>(k)]->isChecked()) e.option = k;
  e.tel = txtTel->text();
  e.trunk = txtTrunk->text();
  e.mapTrunk = txtMapTrunk->text();
  e.ext = txtExt->text();
  e.mapGrpOut = txtMapGrpOut->text();
  // Reads the current index and text; an empty cmbMulti gives "".
  e.grpOutIndex = cmbGrpOut->currentIndex();
  e.multi = cmbMulti->currentText();
  return e;
}

void frmInsertKey::cmdApply_Click() {
  const KeyEntry now = entry();
  // An untouched OK on a value that opens as something else, for example "C05" opening as Not Set,
  // gives "C05" back rather than "".
  DialogValue = okValue(opened_, touched_ || !(now == atLoad_), composeKeyValue(now));
  accept();
}

void frmInsertKey::boxAction(BoxAction action) {
  // Only txtTrunk's rule names NextControl, so it always leads to its own map field.
  if (action == BoxAction::Ok) cmdApply_Click();
  else if (action == BoxAction::NextControl) txtMapTrunk->setFocus(Qt::TabFocusReason);
  else if (action == BoxAction::Cancel) cmdCancel_Click();
}
