/*
 * The DSS "Select Number" dialog. The constructor builds four options and three boxes, then loads
 * DialogValue with loading_ set. It keeps the resulting option and texts as atLoad_ and places the
 * focus. On OK, touched_ and any difference from atLoad_ decide between the opened value and the
 * composed one.
 */
#include "tables/keys/frmInsertDss.h"

#include <QGridLayout>
#include <QRadioButton>

#include "shell/Globals.h"
#include "tables/keys/KeyEntryBox.h"

using namespace tables;

frmInsertDss::frmInsertDss(QWidget* parent) : KeyDialog(QStringLiteral("frmInsertDss"), parent) {
  Option1[kDssNotSet] = option(kDssNotSet, QStringLiteral("Not Set"));
  Option1[kDssPort] = option(kDssPort, QStringLiteral("Port Number :"));
  Option1[kDssTrunk] = option(kDssTrunk, QStringLiteral("Trunk :"));
  Option1[kDssTel] = option(kDssTel, QStringLiteral("Tel. Number :"));
  Option1[kDssTel]->setChecked(true);
  // Tel accepts "*" and "#"; every box takes 6 characters and moves on with Enter. Esc cancels,
  // except in txtTrunk, where it is dropped.
  txtDialNum = new KeyEntryBox(QStringLiteral("txtDialNum"), {true, 6, BoxAction::NextControl, BoxAction::Cancel}, this);
  txtExt = new KeyEntryBox(QStringLiteral("txtExt"), {false, 6, BoxAction::NextControl, BoxAction::Cancel}, this);
  txtTrunk = new KeyEntryBox(QStringLiteral("txtTrunk"), {false, 6, BoxAction::NextControl, BoxAction::Swallow}, this);
  // The trunk option and box stay hidden; only a loaded "TR" value selects that option.
  Option1[kDssTrunk]->setVisible(false);
  txtTrunk->setVisible(false);

  auto* grid = new QGridLayout;
  grid->addWidget(Option1[kDssTel], 0, 0);
  grid->addWidget(txtDialNum, 0, 1);
  grid->addWidget(Option1[kDssPort], 1, 0);
  grid->addWidget(txtExt, 1, 1);
  grid->addWidget(Option1[kDssNotSet], 2, 0);
  grid->addWidget(Option1[kDssTrunk], 3, 0);
  grid->addWidget(txtTrunk, 3, 1);
  const QList<KeyEntryBox*> boxes{txtDialNum, txtExt, txtTrunk};
  finish(grid, {Option1.begin(), Option1.end()}, boxes, 300, 160);
  for (KeyEntryBox* box : boxes)
    box->onAction = [this](BoxAction a) {
      if (a == BoxAction::NextControl) focusNextChild();
      else if (a == BoxAction::Cancel) cmdCancel_Click();
    };

  // Load.
  currentOption_ = 0;
  // With loading_ set, the setChecked calls in ParseValue neither move the focus nor mark the
  // dialog as touched.
  loading_ = true;
  ParseValue();
  loading_ = false;
  // atLoad_ is read back from the widgets, so it is exactly what OK would see if nothing changed.
  atLoad_ = entry();
  const int chosen = atLoad_.option;
  focusAtOpening(chosen == kDssTel ? txtDialNum : chosen == kDssPort ? txtExt : nullptr,
                 Option1[static_cast<size_t>(chosen)]);
}

void frmInsertDss::ParseValue() {
  opened_ = DialogValue;
  const DssEntry e = loadDssEntry(opened_);
  txtDialNum->setText(e.dialNum);
  txtExt->setText(e.ext);
  txtTrunk->setText(e.trunk);
  // An empty value leaves the dialog as designed; any other selects its option.
  if (!opened_.isEmpty()) {
    // setChecked runs optionClick through toggled only when the option changes. The explicit call
    // covers an option that is already checked, such as Tel, and EnableOption ignores a repeat.
    Option1[static_cast<size_t>(e.option)]->setChecked(true);
    optionClick(e.option);
  }
}

void frmInsertDss::EnableOption(int k) {
  if (k == currentOption_) return;
  // All boxes are disabled, then only the chosen option's box is enabled; Not Set leaves none
  // enabled.
  for (KeyEntryBox* box : {txtDialNum, txtExt, txtTrunk}) box->setEnabled(false);
  if (k == kDssTel) txtDialNum->setEnabled(true);
  else if (k == kDssPort) txtExt->setEnabled(true);
  else if (k == kDssTrunk) txtTrunk->setEnabled(true);
  currentOption_ = k;
}

void frmInsertDss::optionClick(int k) {
  EnableOption(k);
  // While loading, the focus stays put; focusAtOpening places it afterwards.
  if (loading_) return;
  if (k == kDssPort) txtExt->setFocus();
  else if (k == kDssTel) txtDialNum->setFocus();
}

DssEntry frmInsertDss::entry() const {
  DssEntry e;
  // The radio buttons are exclusive, so at most one option matches; with none checked, the entry
  // keeps its default of Tel.
  for (int k = 0; k < 4; ++k)
    if (Option1[static_cast<size_t>(k)]->isChecked()) e.option = k;
  e.dialNum = txtDialNum->text();
  e.ext = txtExt->text();
  e.trunk = txtTrunk->text();
  return e;
}

void frmInsertDss::cmdApply_Click() {
  const DssEntry now = entry();
  // Leaving the opened value needs both no touch and no change. For example, "XY9" opens as Not
  // Set and composes to "", but an untouched OK gives "XY9" back.
  DialogValue = okValue(opened_, touched_ || !(now == atLoad_), composeDssValue(now));
  accept();
}
