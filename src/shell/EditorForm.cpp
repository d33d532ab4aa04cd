/*
 * Builds the common frame of a table window (PBX menu, a body for the window's controls, OK and
 * Cancel) and routes its saves and closes by the traits. Loading runs Load_File with loading_ set,
 * so markChanged ignores the window's own reads. OK, Cancel and the frame's close button save
 * through Save_File only when DataChanged is set, and close only when that save succeeds or is
 * skipped.
 */
#include "shell/EditorForm.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/ShellOps.h"

using namespace platform;

EditorForm::EditorForm(const QString& formName, const QString& caption,
                       const EditorTraits& traits, QWidget* parent)
    : ChildForm(formName, parent), traits_(traits) {
  setWindowTitle(caption);

  auto* layout = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  menuBar->setNativeMenuBar(false);
  mnu_system = menuBar->addMenu(QStringLiteral("PBX"));
  mnu_system->setObjectName(QStringLiteral("mnu_system"));
  mnu_new = mnu_system->addAction(QStringLiteral("New"));
  mnu_new->setObjectName(QStringLiteral("mnu_new"));
  mnu_new->setVisible(false);
  mnu_open = mnu_system->addAction(QStringLiteral("Open"));
  mnu_open->setObjectName(QStringLiteral("mnu_open"));
  mnu_open->setVisible(false);
  mnu_close = mnu_system->addAction(QStringLiteral("Close"));
  mnu_close->setObjectName(QString::fromLatin1(traits_.closeItem));
  mnu_dash = mnu_system->addSeparator();
  mnu_dash->setObjectName(QStringLiteral("mnu_dash"));
  mnu_exit = mnu_system->addAction(QStringLiteral("Exit"));
  mnu_exit->setObjectName(QString::fromLatin1(traits_.exitItem));
  layout->setMenuBar(menuBar);
  connect(mnu_close, &QAction::triggered, this, [this] { mnu_close_Click(); });
  connect(mnu_exit, &QAction::triggered, this, [this] { mnu_exit_Click(); });

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("body"));
  layout->addWidget(body_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (traits_.hasOk) {
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    buttons->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  }
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  buttons->addWidget(cmdCancel);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  layout->addLayout(buttons);
  resize(560, 400);
}

void EditorForm::Form_Load() {
  ChildForm::Form_Load();
  // FormClosing is cleared before Load_File runs, so the window's reads see it false.
  if (traits_.loadClearsFormClosing) FormClosing = false;
  loading_ = true;
  Load_File();
  loading_ = false;
}

void EditorForm::markChanged() {
  if (!loading_) DataChanged = true;
}

void EditorForm::sayNotSaved(const QString& why) { MsgBox(NotSavedText(why), vbCritical); }

bool EditorForm::Save_File() {
  if (ConfigFilePath.isEmpty()) {
    MsgBox(QStringLiteral("Error File Name"), vbCritical);
    return false;
  }
  // A save that is not made keeps the edits: the window stays open with them, and DataChanged
  // is as it was (a window may clear it as it writes).
  const bool changed = DataChanged;
  QString refusal;
  // writeTables runs inside the batch; when it returns false SaveConfigFile discards everything
  // and leaves the refusal empty unless the file cannot be written.
  if (SaveConfigFile(ConfigFilePath, [this] { return writeTables(); }, &refusal)) return true;
  // writeTables may have cleared DataChanged while writing; restoring it keeps the next Cancel
  // asking again.
  DataChanged = changed;
  // An empty refusal means the user declined inside writeTables, so no second box appears.
  if (!refusal.isEmpty()) MsgBox(refusal, vbCritical);
  return false;
}

bool EditorForm::cancelMayClose() {
  bool hourglass = false;
  if (DataChanged) {
    const int answer = MsgBox(kSaveQuestion, vbYesNo + traits_.questionIcon);
    // The answer is stored before it is acted on, for windows whose traits ask for it.
    if (traits_.answerInMsgAnswer) MsgAnswer = answer;
    if (answer == vbYes) {
      if (traits_.screenHourglass) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass = true;
      }
      beforeCancelSave();
      if (!Save_File()) {
        // A failed save restores the cursor here and leaves the node's colour and the window as
        // they were.
        if (hourglass) QGuiApplication::restoreOverrideCursor();
        return false;
      }
    }
  }
  // Reached on No, after a successful save, or with no changes at all.
  SetNodeWhite(SelectedNode);
  if (hourglass) QGuiApplication::restoreOverrideCursor();
  return true;
}

void EditorForm::cmdCancel_Click() {
  if (cancelMayClose()) unload();
}

bool EditorForm::userCloseRequested() { return cancelMayClose(); }

void EditorForm::cmdOK_Click() {
  if (DataChanged) {
    if (traits_.okSetsFormClosing) FormClosing = true;
    if (!Save_File()) {
      // Reset on a failed save whatever the traits, since the window stays open.
      FormClosing = false;
      return;
    }
  }
  // Unchanged data closes without saving; the node is turned white before unload.
  SetNodeWhite(SelectedNode);
  unload();
}

void EditorForm::mnu_close_Click() { CloseFile(); }

void EditorForm::mnu_exit_Click() { ExitProgram(); }
