// The configuration file life cycle of the main window: new, open, close, exit and the five
// recent files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QAction>

#include <cstdio>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"

using namespace platform;

namespace {

// Organisation name of the settings store that keeps the recent list; the application name given
// with it is empty.
const QString kRecentApp = QStringLiteral("Trelcfg");
const QString kRecentSection = QStringLiteral("Recent Files");
// Upper bound on the file's "Cnt" key, so a huge or broken count cannot run the section-deleting
// loop for hours.
constexpr int kMaxCountries = 99999;

QString recentKey(int k) { return QStringLiteral("Recent%1").arg(k); }

// The number at the start of `text` (blanks skipped), rounded half to even; 0 when none.
int leadingNumber(const QString& text) { return FitInt(std::nearbyint(FileValue(text)), -kFileIntBound, kFileIntBound); }

// Menu captions show "&" as it stands.
QString menuText(const QString& path) {
  // A doubled "&" shows as itself, so "a&b.tov" does not turn "b" into a menu shortcut.
  QString t = path;
  return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// Tries the dialog's file name, then the open file, then recent files 1 to 5, and takes the first
// folder that still exists; with no file open and Recent1's folder deleted, Recent2's folder is
// used.
QString MDIForm1::dialogStart() const {
  if (!dialogFileName_.isEmpty()) return dialogFileName_;
  QStringList used{ConfigFilePath};
  for (int k = 1; k <= 5; ++k) used << recent_[k];
  for (const QString& path : used) {
    if (path.isEmpty()) continue;
    const QDir folder = QFileInfo(path).absoluteDir();
    if (folder.exists()) return folder.absolutePath();
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

void MDIForm1::mnu_new_Click() {
  // Cleared so the dialog starts in the open or recent file's folder, not at an earlier name.
  dialogFileName_.clear();
  const QString path =
      Dialogs::get().saveFileName(this, QStringLiteral("Save As"), dialogStart(), kFileFilter);
  if (path.isEmpty()) return;
  // Kept even when the user declines to replace, so the next dialog starts at that name.
  dialogFileName_ = path;
  if (QFileInfo::exists(path) &&
      MsgBox(QStringLiteral("File already exist, Do you want to replace?"), vbYesNo) != vbYes)
    return;
  if (NewDefault(path)) OpenFile(path);
}

bool MDIForm1::NewDefault(const QString& path) {
  // The new file is made beside the target under a temporary name and then put in its
  // place, so an existing file is only replaced by a complete new one.
  const QString system = SystemFilePath();
  QFile source(system);
  // The system file is the template the new configuration is copied from.
  if (!QFileInfo(system).isFile() || !source.open(QIODevice::ReadOnly)) {
    MsgBox(kNoSystemFileText, vbCritical);
    return false;
  }
  const QByteArray content = source.readAll();
  source.close();

  const QFileInfo target(path);
  const QString cannotCreate = QStringLiteral("Cannot create file ") + path;
  // The temporary file sits in the target's folder, so the final rename stays within one folder.
  QTemporaryFile temp(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
  // Every early return below then removes the half-made temporary file.
  temp.setAutoRemove(true);
  if (!temp.open() || temp.write(content) != content.size() || !temp.flush()) {
    MsgBox(cannotCreate, vbCritical);
    return false;
  }
  temp.close();
  // Read and write for the owner, read only for group and others.
  temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const QString tempPath = temp.fileName();

  {
    // The section deletions are grouped in one batch, and a failed commit abandons the new file.
    ProfileBatch batch;
    // Numbered country sections are removed by zero-padded name: "Cnt=3" deletes "001", "002" and
    // "003", and a count of 1234 gives "1234" because padding never cuts. The "Country" section
    // itself goes last.
    const int count =
        qBound(0, leadingNumber(ReadKey(tempPath, QStringLiteral("Country"), QStringLiteral("Cnt"))),
               kMaxCountries);
    for (int i = 1; i <= count; ++i)
      DeleteSection(tempPath, QString::number(i).rightJustified(3, QLatin1Char('0')));
    DeleteSection(tempPath, QStringLiteral("Country"));
    if (!batch.commit()) {
      MsgBox(cannotCreate, vbCritical);
      return false;
    }
  }
  // Only here does the complete file take the target's name; on failure the temporary file is
  // removed.
  if (std::rename(QFile::encodeName(tempPath).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    MsgBox(cannotCreate, vbCritical);
    return false;
  }
  temp.setAutoRemove(false);  // it has become the new file
  return true;
}

void MDIForm1::mnu_open_Click() {
  const QString path =
      Dialogs::get().openFileName(this, QStringLiteral("Open"), dialogStart(), kFileFilter);
  if (path.isEmpty()) return;
  dialogFileName_ = path;
  OpenFile(path);
}

bool MDIForm1::OpenFile(const QString& path) {
  // A rejected file also forgets the dialog name, so the next dialog starts from a folder that
  // worked.
  if (!IsConfigFile(path)) {
    dialogFileName_.clear();
    MsgBox(QStringLiteral("File not found or File not correct."), vbCritical);
    return false;
  }
  // The path is set before the tree is built, and the file is then moved to the top of the recent
  // list.
  ConfigFilePath = path;
  setWindowTitle(kMainCaption + QStringLiteral(" :: ") + path);
  UpdateTree();
  setFileOpen(true);
  AddRecent(path);
  return true;
}

bool MDIForm1::mnu_close_Click() {
  // If the open window could not be closed, the file stays open and nothing changes.
  if (!CurrentForm.isEmpty() && !CloseForm(CurrentForm)) return false;
  setWindowTitle(kMainCaption);
  ConfigFilePath.clear();
  // The tree is rebuilt with only its root, so an old node index would point at a row that is
  // gone.
  SelectedNode = 0;
  resetTree();
  setFileOpen(false);
  dialogFileName_.clear();
  return true;
}

void MDIForm1::CloseFile() { mnu_close_Click(); }

void MDIForm1::mnu_exit_Click() {
  if (!CurrentForm.isEmpty() && !CloseForm(CurrentForm)) return;
  close();
}

void MDIForm1::ExitProgram() { mnu_exit_Click(); }

void MDIForm1::mnu_recent_Click(int index) {
  if (index < 1 || index > 5) return;
  const QString path = recent_[index];
  // Reopening the file that is already open only moves it to the top of the recent list.
  if (path == ConfigFilePath) {
    AddRecent(path);
    return;
  }
  // If the current window refuses to close, the click does nothing.
  if (!mnu_close_Click()) return;
  OpenFile(path);
}

void MDIForm1::AddRecent(const QString& path) {
  // Slot 1..5 that already holds the path, or 0 when none does.
  int found = 0;
  for (int i = 1; i <= 5 && !found; ++i)
    if (recent_[i] == path) found = i;
  if (found == 1) {
    ShowRecentDash();
    return;
  }
  QSettings store(kRecentApp, QString());
  store.beginGroup(kRecentSection);
  // Each entry moves down one slot into the gap: with the path in slot 3, slot 2 moves to 3 and
  // slot 1 to 2; a new path drops slot 5.
  const int from = found ? found : 5;
  for (int j = from; j >= 2; --j) {
    recent_[j] = recent_[j - 1];
    store.setValue(recentKey(j), recent_[j]);
  }
  recent_[1] = path;
  store.setValue(recentKey(1), path);
  store.endGroup();
  // Writes the list to the store now.
  store.sync();
  for (int k = 1; k <= 5; ++k) mnu_recent[k]->setText(menuText(recent_[k]));
  ShowRecentDash();
}

void MDIForm1::ShowRecentDash() {
  // The separator appears once there is a first entry and is never hidden here.
  if (!recent_[1].isEmpty()) mnu_dash3->setVisible(true);
  for (int k = 1; k <= 5; ++k) {
    // Entries show only as an unbroken run from slot 1; the first empty slot ends it.
    if (recent_[k].isEmpty()) break;
    mnu_recent[k]->setVisible(true);
  }
}

void MDIForm1::LoadRecent() {
  QSettings store(kRecentApp, QString());
  store.beginGroup(kRecentSection);
  // An empty first entry means nothing was stored, so the list and menu captions stay blank.
  if (store.value(recentKey(1)).toString().isEmpty()) return;
  for (int k = 1; k <= 5; ++k) {
    recent_[k] = store.value(recentKey(k)).toString();
    mnu_recent[k]->setText(menuText(recent_[k]));
  }
}
