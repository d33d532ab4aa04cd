/*
 * Runs a child window's load and close handlers from Qt's show and close events: the first show
 * runs Form_Load, and one close event runs Form_Close then onClose, asking userCloseRequested only
 * when unload did not start it.
 */
#include "shell/ChildForm.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "shell/Globals.h"
#include "shell/ShellOps.h"
#include "shell/WindowRegistry.h"

ChildForm::ChildForm(const QString& formName, QWidget* parent)
    : QWidget(parent), formName_(formName) {}

ChildForm::~ChildForm() {
  // Destruction without a close event still clears CurrentForm and the window's listing.
  if (loaded_ && !closed_) Form_Close();
}

void ChildForm::Form_Load() {
  CurrentForm = formName_;
  shell::setLiveWindow(formName_, this);
}

void ChildForm::Form_Close() {
  closed_ = true;
  // Clears the listing only while it still names this window.
  if (shell::liveWindow(formName_) == this) shell::setLiveWindow(formName_, nullptr);
  CurrentForm.clear();
  DataChanged = false;
}

bool ChildForm::userCloseRequested() {
  SetNodeWhite(SelectedNode);
  return true;
}

void ChildForm::unload() {
  unloading_ = true;
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->close();
  } else {
    close();
  }
  unloading_ = false;
}

void ChildForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
}

void ChildForm::closeEvent(QCloseEvent* event) {
  // A second close event, or one for a window never shown, runs no handler at all.
  if (closed_ || !loaded_) {
    event->accept();
    return;
  }
  if (!unloading_ && !userCloseRequested()) {
    event->ignore();
    return;
  }
  Form_Close();
  onClose();
  event->accept();
}
