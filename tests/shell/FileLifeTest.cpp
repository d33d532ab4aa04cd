// New, Open, Close, Exit and the recent files.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QTreeWidget>

#include "ShellFixture.h"
#include "grid/GridForm.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/SystemFile.h"

namespace {
// Exact text of the box shown when Open rejects a file. A missing file gets it too. Tests compare
// it word for word, so it must match the shell's wording.
const QString kNotCorrect = QStringLiteral("File not found or File not correct.");
// The question New asks when the chosen path already exists. Tests compare it word for word,
// together with the vbYesNo style.
const QString kReplace = QStringLiteral("File already exist, Do you want to replace?");

// Reads the whole file for byte comparison. A file that cannot be opened yields an empty array
// instead of failing, so a missing file and an empty file read the same here.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads slot k of the recent list straight from the persisted settings (organization "Trelcfg",
// empty application name). This shows what a later run would load, apart from the menu.
QString storedRecent(int k) {
  QSettings store(QStringLiteral("Trelcfg"), QString());
  return store.value(QStringLiteral("Recent Files/Recent%1").arg(k)).toString();
}
}  // namespace

// Adds helpers that assert the fully closed shell, drive New through a queued dialog answer, and
// read the five recent slots from the window.
class FileLifeTest : public ShellTest {
 protected:
  // The state every rejected, refused or closed action must leave behind: no config path, the bare
  // caption, an empty root, New enabled and Close disabled. Checking it after each case means a
  // leak from one case fails at once.
  void expectClosedShell() {
    EXPECT_EQ(ConfigFilePath, QString());
    EXPECT_EQ(main->windowTitle(), kMainCaption);
    EXPECT_EQ(node(1)->childCount(), 0);
    EXPECT_TRUE(main->mnu_new->isEnabled());
    EXPECT_FALSE(main->mnu_close->isEnabled());
  }
  // The path is queued before the trigger because the save dialog takes its answer from the queue
  // while the action runs.
  void newFile(const QString& path) {
    dialogs.files.push_back(path);
    trigger(QStringLiteral("mnu_new"));
  }
  // Returns slots 1 to 5 in order. Empty slots come back as empty strings, so an expected list
  // must include them.
  QStringList recents() const {
    QStringList out;
    for (int k = 1; k <= 5; ++k) out << main->recentPath(k);
    return out;
  }
};

TEST_F(FileLifeTest, OpenChecksTheMarker) {
  const struct {
    const char* name;
    QStringList lines;
    bool accepted;
  } cases[] = {
      {"upper.tov", {"[Chk_Tovrin]", "Chk=TOVRIN"}, true},
      {"lower.tov", {"[Chk_Tovrin]", "Chk=  tovrin  "}, true},
      {"mixed.tov", {"[chk_tovrin]", "CHK=Tovrin", "[Route]", "01=1|"}, true},
      {"nosection.tov", {"[Route]", "Chk=TOVRIN"}, false},
      {"wrong.tov", {"[Chk_Tovrin]", "Chk=TOVRIN2"}, false},
      {"empty.tov", {}, false},
  };
  // The cases show the marker check ignores case in the section name, the key name and the value.
  // It trims spaces around the value and accepts other sections after the marker. It rejects extra
  // characters (TOVRIN2), a marker key outside [Chk_Tovrin], and an empty file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeFile(QString::fromLatin1(c.name), c.lines);
    // Clearing per case keeps "exactly one box per rejected file" meaningful.
    dialogs.boxes.clear();
    openThroughMenu(path);
    if (c.accepted) {
      EXPECT_TRUE(dialogs.boxes.empty());
      EXPECT_EQ(ConfigFilePath, path);
      EXPECT_EQ(main->windowTitle(), kMainCaption + QStringLiteral(" :: ") + path);
      // An accepted file fills the root with its 33 child nodes; a rejected one leaves it empty.
      EXPECT_EQ(node(1)->childCount(), 33);
      EXPECT_FALSE(main->mnu_new->isEnabled());
      EXPECT_FALSE(main->mnu_open->isEnabled());
      EXPECT_TRUE(main->mnu_close->isEnabled());
      // The toolbar buttons follow the menu: Open off and Close on while a file is open.
      EXPECT_FALSE(main->Toolbar1->findChild<QAction*>(QStringLiteral("open"))->isEnabled());
      EXPECT_TRUE(main->Toolbar1->findChild<QAction*>(QStringLiteral("close"))->isEnabled());
      // Closing the accepted file lets the same expectClosedShell call below check both branches.
      trigger(QStringLiteral("mnu_close"));
    } else {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text, kNotCorrect);
      EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
      EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
    }
    expectClosedShell();
  }
  // The boxes from the rejected cases are not cleared here, so only the last box text is checked.
  openThroughMenu(dir.filePath(QStringLiteral("missing.tov")));
  EXPECT_EQ(dialogs.texts().last(), kNotCorrect);
  expectClosedShell();
}

TEST_F(FileLifeTest, OpenDialogUsesTheFilterAndForgetsAFailedName) {
  const QString bad = writeFile(QStringLiteral("bad.tov"), {"[X]"});
  openThroughMenu(bad);
  dialogs.files.push_back(QString());  // cancel
  trigger(QStringLiteral("mnu_open"));
  // Two asks: the failed open and the Open whose dialog returned an empty path, which adds no
  // second box.
  ASSERT_EQ(dialogs.fileAsks.size(), 2u);
  EXPECT_EQ(dialogs.fileAsks[0].filter, QStringLiteral("PBX Config File (*.tov)|*.tov"));
  // The rejected path must not become the next start. Only inequality is checked, so any other
  // folder passes.
  EXPECT_NE(dialogs.fileAsks[1].startPath, bad);
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  expectClosedShell();
}

// New and Open start in the user's documents folder on a first run, then in the folder of the
// open or last used file; never in the working folder.
TEST_F(FileLifeTest, FileDialogsStartInTheFolderOfTheLastFile) {
  // The documents folder is created if absent and must differ from the working folder, or the
  // checks below could not tell the two apart.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(QDir().mkpath(documents));
  ASSERT_NE(QDir::currentPath(), documents);
  // Two empty answers end both dialogs, leaving just two recorded asks and nothing open.
  dialogs.files = {QString(), QString()};  // both cancelled
  trigger(QStringLiteral("mnu_new"));
  trigger(QStringLiteral("mnu_open"));
  ASSERT_EQ(dialogs.fileAsks.size(), 2u);
  EXPECT_EQ(dialogs.fileAsks[0].startPath, documents);
  EXPECT_EQ(dialogs.fileAsks[1].startPath, documents);

  const QString sub = dir.filePath(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(sub));
  // Opening and closing a file in a subfolder makes that folder the remembered start.
  const QString path = configFile(QStringLiteral("site/a.tov"));
  openThroughMenu(path);
  trigger(QStringLiteral("mnu_close"));
  dialogs.files = {QString(), QString()};
  trigger(QStringLiteral("mnu_new"));
  trigger(QStringLiteral("mnu_open"));
  // Asks 0 and 1 are the first pair, ask 2 is the open of a.tov, and asks 3 and 4 are the second
  // pair.
  ASSERT_EQ(dialogs.fileAsks.size(), 5u);
  EXPECT_EQ(dialogs.fileAsks[3].startPath, sub);
  EXPECT_EQ(dialogs.fileAsks[4].startPath, sub);
  EXPECT_EQ(dialogs.fileAsks[3].kind, QStringLiteral("save"));

  // A later run starts where the last run's file was.
  delete main;
  // A new window after deleting the old one must take the folder from persisted state, not from
  // the deleted window.
  main = new MDIForm1;
  main->show();
  dialogs.files = {QString()};
  trigger(QStringLiteral("mnu_open"));
  ASSERT_EQ(dialogs.fileAsks.size(), 6u);
  EXPECT_EQ(dialogs.fileAsks[5].startPath, sub);
}

TEST_F(FileLifeTest, NewFileIsTheSystemFileWithoutItsCountryTable) {
  const QString path = dir.filePath(QStringLiteral("new.tov"));
  newFile(path);
  EXPECT_TRUE(dialogs.boxes.empty());
  // ASSERT stops the test here if New failed, since every file check below would be meaningless.
  ASSERT_EQ(ConfigFilePath, path);
  EXPECT_EQ(node(1)->childCount(), 33);
  EXPECT_EQ(dialogs.fileAsks.at(0).kind, QStringLiteral("save"));
  EXPECT_EQ(dialogs.fileAsks.at(0).filter, QStringLiteral("PBX Config File (*.tov)|*.tov"));

  // None of these strings may remain: the country table, its numbered sections and their contents
  // are all removed.
  const QByteArray text = contents(path);
  for (const char* gone : {"[Country]", "[001]", "[002]", "[003]", "[004]", "Thailand", "UNIT="})
    EXPECT_FALSE(text.contains(gone)) << gone;
  // Each listed key in the marker section must carry the same value as in the system file, so New
  // copies these settings unchanged.
  const QString system = SystemFilePath();
  for (const char* key : {"Chk", "Port", "BPS", "PortM", "Tel", "By", "DCPU", "PID", "CID",
                          "IPHost", "IPPort", "CUT", "compare"}) {
    const QString k = QString::fromLatin1(key);
    EXPECT_EQ(ReadKey(path, kMarkerSection, k), ReadKey(system, kMarkerSection, k)) << key;
  }
  // The marker value is one Open accepts, so the new file can be reopened.
  EXPECT_EQ(ReadKey(path, kMarkerSection, kMarkerKey), QStringLiteral("TOVRIN"));
  EXPECT_TRUE(QFileInfo(path).isWritable());
  // Hidden files are listed too, so New must leave no temporary or backup file beside the new one.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("new.tov")});
}

// The windows that show as many rows as their table's count offer the exchange's rows on a new
// file too, so lists, spans and DID ranges can be entered before anything was fetched.
TEST_F(FileLifeTest, NewFileOffersTheRowsOfTheCountedTables) {
  newFile(dir.filePath(QStringLiteral("new.tov")));
  ASSERT_FALSE(ConfigFilePath.isEmpty());
  const struct {
    int command;
    const char* form;
    int rows;
  } cases[] = {{11, "frmIncomingLst", 50}, {16, "frmE1Map", 10}, {17, "frmE1Numbering", 20}, {18, "frmDIDRedirect", 400}};
  // clickNode takes command + 1 because node 1 is the root. For example, command 11 is node 12 and
  // opens frmIncomingLst.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    clickNode(c.command + 1);
    auto* form = qobject_cast<GridForm*>(live(QString::fromLatin1(c.form)));
    ASSERT_NE(form, nullptr);
    // One grid row is not a table row, so rows() - 1 must equal the table's count.
    EXPECT_EQ(form->grid().rows() - 1, c.rows);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Only the sections the count names go: "Cnt" is read by the number at its start.
TEST_F(FileLifeTest, NewFileDropsTheCountedCountrySectionsOnly) {
  // Cnt reads as 2, so [001] and [002] are counted. [003] exists but lies beyond the count.
  QFile system(SystemFilePath());
  ASSERT_TRUE(system.open(QIODevice::WriteOnly | QIODevice::Truncate));
  system.write(
      "[Chk_Tovrin]\r\nChk=TOVRIN\r\n[Country]\r\nCnt= 2 countries\r\n001=A\r\n002=B\r\n"
      "[001]\r\nUNIT=a\r\n[002]\r\nUNIT=b\r\n[003]\r\nUNIT=c\r\n[Extra]\r\nx=1\r\n");
  system.close();
  const QString path = dir.filePath(QStringLiteral("n.tov"));
  newFile(path);
  ASSERT_EQ(ConfigFilePath, path);
  const QByteArray text = contents(path);
  // [003] and [Extra] survive. The number in Cnt, not the sections present, decides what is
  // removed.
  for (const char* gone : {"[Country]", "[001]", "[002]"}) EXPECT_FALSE(text.contains(gone)) << gone;
  for (const char* kept : {"[Chk_Tovrin]", "[003]", "[Extra]", "x=1"}) EXPECT_TRUE(text.contains(kept)) << kept;
}

TEST_F(FileLifeTest, NewOntoAnExistingFileAsksFirst) {
  const QString path = writeFile(QStringLiteral("old.tov"), {"[Mine]", "a=1"});
  const QByteArray before = contents(path);

  // No to the replace question must leave the old bytes and nothing open.
  dialogs.answers.push_back(platform::vbNo);
  newFile(path);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, kReplace);
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbYesNo);
  EXPECT_EQ(contents(path), before);
  expectClosedShell();

  // With Yes the old content is replaced, so its own section is gone.
  dialogs.answers.push_back(platform::vbYes);
  newFile(path);
  EXPECT_EQ(ConfigFilePath, path);
  EXPECT_FALSE(contents(path).contains("[Mine]"));
}

// A missing system file leaves an existing file as it was and nothing open.
TEST_F(FileLifeTest, NewWithoutTheSystemFileKeepsTheOldFile) {
  const QString path = writeFile(QStringLiteral("old.tov"), {"[Mine]", "a=1"});
  const QByteArray before = contents(path);
  ASSERT_TRUE(QFile::remove(SystemFilePath()));
  // Box 0 is the replace question and box 1 the missing-system-file error. The old bytes surviving
  // shows the file is not touched once the system file is missing.
  dialogs.answers.push_back(platform::vbYes);
  newFile(path);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            QStringLiteral("Cannot find system file !!\r\nPlease reinstall program and try again."));
  EXPECT_EQ(dialogs.boxes[1].style, platform::vbCritical);
  EXPECT_EQ(contents(path), before);
  expectClosedShell();
}

TEST_F(FileLifeTest, NewIntoAFolderThatCannotBeWrittenSaysSo) {
  // The parent folder does not exist, so creating the file fails. The message ends with the full
  // path.
  const QString path = dir.filePath(QStringLiteral("no-such-folder/new.tov"));
  newFile(path);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Cannot create file ") + path);
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  // Nothing is left at the path after the failure.
  EXPECT_FALSE(QFile::exists(path));
  expectClosedShell();
}

TEST_F(FileLifeTest, CloseEndsWithTheRootAloneAndNewAndOpenEnabled) {
  openThroughMenu(configFile(QStringLiteral("a.tov")));
  // A table window is open first, so Close must also clear the selected node and the current form.
  clickNode(5);
  trigger(QStringLiteral("close"));  // the toolbar button
  expectClosedShell();
  EXPECT_EQ(SelectedNode, 0);
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_TRUE(main->Toolbar1->findChild<QAction*>(QStringLiteral("open"))->isEnabled());
}

TEST_F(FileLifeTest, ExitClosesTheWindowAndTheProgram) {
  openThroughMenu(configFile(QStringLiteral("a.tov")));
  clickNode(5);
  // The edited value is unsaved. Exit must write it without asking, since no box may appear.
  edit(QStringLiteral("3"));
  trigger(QStringLiteral("exit"));  // the toolbar button
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(CurrentForm, QString());
  // stored() reads the saved value back from the file, proving it reached disk.
  EXPECT_EQ(stored(ConfigFilePath), QStringLiteral("3"));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(FileLifeTest, RecentListKeepsTheFiveNewestFirst) {
  QStringList paths;
  // Six files are opened and closed; the list holds five, so f1 drops out.
  for (int i = 1; i <= 6; ++i) paths << configFile(QStringLiteral("f%1.tov").arg(i));
  for (const QString& p : paths) {
    openThroughMenu(p);
    trigger(QStringLiteral("mnu_close"));
  }
  // Newest first: f6 in slot 1 down to f2 in slot 5.
  const QStringList expected{paths[5], paths[4], paths[3], paths[2], paths[1]};
  EXPECT_EQ(recents(), expected);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(storedRecent(k), expected[k - 1]) << k;
    // Each filled slot is a visible menu entry captioned with its path, and the mnu_dash3 entry
    // shows with them.
    EXPECT_TRUE(main->mnu_recent[k]->isVisible()) << k;
    EXPECT_EQ(main->mnu_recent[k]->text(), expected[k - 1]) << k;
  }
  EXPECT_TRUE(main->mnu_dash3->isVisible());

  // The third entry, opened again, moves to the top; the ones above it move down by one.
  openThroughMenu(paths[3]);
  // The reopened file had slot 3 and moves to slot 1 without a duplicate. The entries above it
  // move down one, and the list does not grow.
  EXPECT_EQ(recents(), (QStringList{paths[3], paths[5], paths[4], paths[2], paths[1]}));
  // The persisted list is rewritten in the new order.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(storedRecent(k), recents()[k - 1]) << k;
}

TEST_F(FileLifeTest, PathsDifferingInCaseAreTwoEntries) {
  const QString lower = configFile(QStringLiteral("site.tov"));
  const QString upper = configFile(QStringLiteral("SITE.tov"));
  openThroughMenu(lower);
  trigger(QStringLiteral("mnu_close"));
  openThroughMenu(upper);
  // Paths are compared with their case, so both take slots, upper one newest. Slot 3 stays empty
  // and its entry hidden.
  EXPECT_EQ(recents().mid(0, 3), (QStringList{upper, lower, QString()}));
  EXPECT_TRUE(main->mnu_recent[2]->isVisible());
  EXPECT_FALSE(main->mnu_recent[3]->isVisible());
}

TEST_F(FileLifeTest, RecentEntryOfTheOpenFileChangesNothing) {
  const QString a = configFile(QStringLiteral("a.tov"));
  const QString b = configFile(QStringLiteral("b.tov"));
  openThroughMenu(a);
  trigger(QStringLiteral("mnu_close"));
  openThroughMenu(b);
  clickNode(5);
  // The edit leaves DataChanged set before the entry for the already open file is chosen.
  edit(QStringLiteral("x"));
  // Slot 1 holds b, the open file, so the form, the flag and the order all stay.
  trigger(QStringLiteral("mnu_recent1"));
  EXPECT_EQ(ConfigFilePath, b);
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  EXPECT_TRUE(DataChanged);
  EXPECT_EQ(recents().mid(0, 2), (QStringList{b, a}));
}

TEST_F(FileLifeTest, AnotherRecentEntrySavesClosesAndOpens) {
  const QString a = configFile(QStringLiteral("a.tov"));
  const QString b = configFile(QStringLiteral("b.tov"));
  openThroughMenu(a);
  trigger(QStringLiteral("mnu_close"));
  openThroughMenu(b);
  clickNode(5);
  edit(QStringLiteral("from b"));
  // Slot 2 holds a. Choosing it saves b's edit without a question, closes b, opens a and puts a on
  // top.
  trigger(QStringLiteral("mnu_recent2"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(stored(b), QStringLiteral("from b"));
  EXPECT_EQ(ConfigFilePath, a);
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(recents().mid(0, 2), (QStringList{a, b}));
}

TEST_F(FileLifeTest, StoredListIsLoadedOnlyWhenItsFirstEntryHoldsAPath) {
  const struct {
    const char* recent1;
    bool loaded;
  } cases[] = {{"", false}, {"/x/one.tov", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recent1);
    {
      QSettings store(QStringLiteral("Trelcfg"), QString());
      store.beginGroup(QStringLiteral("Recent Files"));
      store.setValue(QStringLiteral("Recent1"), QString::fromLatin1(c.recent1));
      store.setValue(QStringLiteral("Recent2"), QStringLiteral("/x/two.tov"));
      store.setValue(QStringLiteral("Recent3"), QString());
      store.setValue(QStringLiteral("Recent4"), QStringLiteral("/x/four.tov"));
    }
    // The window loads the stored list as it is built.
    MDIForm1 fresh;
    EXPECT_EQ(fresh.recentPath(2), c.loaded ? QStringLiteral("/x/two.tov") : QString());
    EXPECT_EQ(fresh.mnu_dash3->isVisible(), c.loaded);
    EXPECT_EQ(fresh.mnu_recent[1]->isVisible(), c.loaded);
    EXPECT_EQ(fresh.mnu_recent[2]->isVisible(), c.loaded);
    // The empty slot 3 and the slot after it stay hidden, though slot 4 holds a path.
    EXPECT_FALSE(fresh.mnu_recent[3]->isVisible());
    EXPECT_FALSE(fresh.mnu_recent[4]->isVisible());
  }
}
