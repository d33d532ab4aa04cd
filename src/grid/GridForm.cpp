#include "grid/GridForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Globals.h"

GridForm::GridForm(const QString& formName, const QString& caption, const EditorTraits& traits,
                   const grid::GridConfig& config, QWidget* parent)
    : EditorForm(formName, caption, traits, parent), grid_(config, this) {
  layout_ = new QVBoxLayout(body());
  layout_->setContentsMargins(0, 0, 0, 0);
  frame_ = new grid::GridFrame(grid_, body());
  layout_->addWidget(frame_, 1);
  mgTest = frame_->mgTest;
  txtMask = frame_->txtMask;
  cmbMask = frame_->cmbMask;
  cmbMask2 = frame_->cmbMask2;
  cmbMask3 = frame_->cmbMask3;
  if (cmdOK) cmdOK->setText(QStringLiteral("Save"));
  connect(frame_, &grid::GridFrame::captionWanted, this, [this](const QString& c) { setWindowTitle(c); });
}

GridForm::~GridForm() {
  // The frame goes first: it stops drawing the controller it points to.
  delete frame_;
  frame_ = nullptr;
}

QWidget* GridForm::aboveGrid() {
  if (!above_) {
    above_ = new QWidget(body());
    above_->setObjectName(QStringLiteral("aboveGrid"));
    layout_->insertWidget(0, above_);
  }
  return above_;
}

void GridForm::Form_Load() {
  // Entering a cell does nothing while FormClosing is set; a grid window starts without it.
  FormClosing = false;
  EditorForm::Form_Load();
  frame_->reload();
}
