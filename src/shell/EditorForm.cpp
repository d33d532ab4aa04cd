#include "shell/EditorForm.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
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
  if (traits_.loadClearsFormClosing) FormClosing = false;
  loading_ = true;
  Load_File();
  loading_ = false;
}

void EditorForm::markChanged() {
  if (!loading_) DataChanged = true;
}

void EditorForm::sayNotSaved(const QString& why) {
  MsgBox(why + QStringLiteral("\r\nThe changes were not saved."), vbCritical);
}

bool EditorForm::Save_File() {
  if (ConfigFilePath.isEmpty()) {
    MsgBox(QStringLiteral("Error File Name"), vbCritical);
    return false;
  }
  auto cannotWrite = [](const QString& reason) {
    sayNotSaved(QStringLiteral("Cannot write file ") + ConfigFilePath +
                (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));
  };
  auto lostMarker = [] {
    sayNotSaved(QStringLiteral("The file ") + ConfigFilePath +
                QStringLiteral(" is no longer a configuration file (its [Chk_Tovrin] marker is gone)."));
  };
  // A file deleted (or moved away) while the window was open is not made again: a new file
  // would hold only this window's tables and no marker, and File/Open would refuse it. A file
  // that lost its marker meanwhile (emptied or rewritten by another program) is left alone the
  // same way, also when it lost it while the save ran: the batch's flush judges the file as it
  // reads it last by the same test. The window stays open with its edits.
  auto fileGone = [&] {
    if (!QFileInfo::exists(ConfigFilePath)) {
      sayNotSaved(QStringLiteral("The file ") + ConfigFilePath + QStringLiteral(" no longer exists."));
      return true;
    }
    if (!IsConfigFile(ConfigFilePath)) {
      lostMarker();
      return true;
    }
    return false;
  };
  // A save that is not made keeps the edits: what the window's writes left in the batch stays
  // out of the file, and DataChanged is as it was (a window may clear it as it writes).
  const bool changed = DataChanged;
  ProfileBatch batch;
  batch.require(ConfigFilePath, CarriesConfigMarker);
  auto notSaved = [&](bool unwritable, const QString& reason) {
    batch.discard();
    DataChanged = changed;
    if (unwritable) cannotWrite(reason);
    return false;
  };
  const bool written = writeTables();
  // A file that cannot be written (its path became a loop of links, another program left one
  // the user may not read or write) is named with the reason, even where the window's writes
  // were refused on the way; a save the user declined says nothing more.
  QString reason;
  if (!ProfileFile::writable(ConfigFilePath, &reason)) return notSaved(true, reason);
  if (!written || fileGone()) return notSaved(false, {});
  if (batch.commit(&reason)) return true;
  if (batch.refusedByCheck()) lostMarker();
  return notSaved(!batch.refusedByCheck(), reason);
}

bool EditorForm::cancelMayClose() {
  bool hourglass = false;
  if (DataChanged) {
    const int answer = MsgBox(kSaveQuestion, vbYesNo + traits_.questionIcon);
    if (traits_.answerInMsgAnswer) MsgAnswer = answer;
    if (answer == vbYes) {
      if (traits_.screenHourglass) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass = true;
      }
      beforeCancelSave();
      if (!Save_File()) {
        if (hourglass) QGuiApplication::restoreOverrideCursor();
        return false;
      }
    }
  }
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
      FormClosing = false;
      return;
    }
  }
  SetNodeWhite(SelectedNode);
  unload();
}

void EditorForm::mnu_close_Click() { CloseFile(); }

void EditorForm::mnu_exit_Click() { ExitProgram(); }
