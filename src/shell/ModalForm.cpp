/*
 * Runs Form_Load once, on the first show, and Form_Close once, from done() or else from the
 * destructor; loaded_ and closed_ keep either from running twice, and only done() goes on to
 * onClose().
 */
#include "shell/ModalForm.h"

#include "shell/Globals.h"
#include "shell/WindowRegistry.h"

ModalForm::ModalForm(const QString& formName, QWidget* parent)
    : QDialog(parent), formName_(formName) {}

ModalForm::~ModalForm() {
  if (loaded_ && !closed_) Form_Close();
}

void ModalForm::Form_Load() {
  CurrentForm = formName_;
  shell::setLiveWindow(formName_, this);
}

void ModalForm::Form_Close() {
  closed_ = true;
  // Unlists the window only while the entry still points at this one, so a later window listed
  // under the same form name stays registered.
  if (shell::liveWindow(formName_) == this) shell::setLiveWindow(formName_, nullptr);
  CurrentForm.clear();
}

void ModalForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
}

void ModalForm::done(int result) {
  if (loaded_ && !closed_) {
    Form_Close();
    onClose();
  }
  QDialog::done(result);
}
