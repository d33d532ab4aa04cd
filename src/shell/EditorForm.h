#pragma once
// The base of every table window: what the shell relies on when it opens, switches and closes
// them, so a table window only reads and writes its own tables.
//
// A table window derives from EditorForm, passes its form name, caption and EditorTraits, puts
// its controls into body() and overrides:
//   - Load_File(): read its sections from ConfigFilePath (runs once, when the window loads,
//     after CurrentForm holds the form name; isLoading() is true meanwhile);
//   - writeTables(): write its sections; return false when the user declined the save (for
//     example to a "There are repeat ..." question) so nothing is lost;
//   - beforeCancelSave() (optional): runs on Cancel's Yes before the save.
// Every edit calls markChanged(). Save_File() is the public save: it refuses without an open
// file ("Error File Name"), runs writeTables() as one SaveConfigFile (ConfigFile.h: one write of
// the file, into what another program may have written meanwhile), and writes nothing when the
// file cannot be written ("Cannot write file ..." with the reason: a loop of links, no
// permission, another program's change that can no longer be read, a file that another program
// kept changing or took a section out of), is gone ("The file ... no longer exists.") or has lost its
// marker ("The file ... is no longer a configuration file ...", also when it lost it while the
// save ran: the file is judged as the save's write reads it last); each of these boxes ends
// with "The changes were not saved." (sayNotSaved). It returns whether the tables were saved;
// the window stays open with its edits when they were not.
//
// Controls: menu "PBX" (mnu_system: mnu_new and mnu_open, which do nothing and are hidden
// unless the window shows them, mnu_close, mnu_dash, mnu_exit; Close runs CloseFile, Exit runs
// ExitProgram), cmdOK (only where the traits say so) and cmdCancel. Closing the frame with its
// own close button works like Cancel.

#include <QString>

#include "shell/ChildForm.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

struct EditorTraits {
  bool hasOk = true;                 // has the Save button cmdOK
  bool okSetsFormClosing = true;     // cmdOK sets FormClosing before it saves
  bool loadClearsFormClosing = false;
  int questionIcon = 0;              // icon of the save question (0 none, vbInformation)
  bool answerInMsgAnswer = true;     // Cancel keeps the answer in MsgAnswer
  bool screenHourglass = false;      // Cancel shows the hourglass while it saves
  const char* closeItem = "mnu_close";  // object names of the menu items
  const char* exitItem = "mnu_exit";
};

class EditorForm : public ChildForm {
  Q_OBJECT

 public:
  EditorForm(const QString& formName, const QString& caption, const EditorTraits& traits,
             QWidget* parent = nullptr);

  // Writes the window's tables into the open file. See above.
  bool Save_File();

  const EditorTraits& traits() const { return traits_; }

  // Handlers of the window's own controls.
  void cmdCancel_Click();
  void cmdOK_Click();
  void mnu_close_Click();
  void mnu_exit_Click();

  QMenuBar* menuBar = nullptr;
  QMenu* mnu_system = nullptr;
  QAction* mnu_new = nullptr;
  QAction* mnu_open = nullptr;
  QAction* mnu_close = nullptr;
  QAction* mnu_dash = nullptr;
  QAction* mnu_exit = nullptr;
  QPushButton* cmdOK = nullptr;  // nullptr when the window has no Save button
  QPushButton* cmdCancel = nullptr;

 protected:
  virtual void Load_File() {}
  virtual bool writeTables() { return true; }
  virtual void beforeCancelSave() {}

  // Tells the user why a save is not made (a stop box): `why`, then a line saying that the
  // changes were not saved. Every save that refuses says so this way.
  static void sayNotSaved(const QString& why);

  // DataChanged := true, except while the window loads.
  void markChanged();
  bool isLoading() const { return loading_; }
  // Where the window puts its own controls.
  QWidget* body() const { return body_; }

  void Form_Load() override;
  bool userCloseRequested() override;

 private:
  // Cancel's question and save; returns whether the window may close.
  bool cancelMayClose();

  EditorTraits traits_;
  QWidget* body_ = nullptr;
  bool loading_ = false;
};
