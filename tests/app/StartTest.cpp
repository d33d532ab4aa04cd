// The program's start, and a picture of the main window for anyone to look at:
// <build>/screenshots/main-window-start.png, main-window.png (a file open, one table window
// shown) and main-window-about.png.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "ScriptedDialogs.h"
#include "app/Main.h"
#include "platform/SingleInstance.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/SystemFile.h"
#include "shell/Utilities.h"

namespace {

// Each test runs in a fresh temporary folder that becomes the program folder and holds a copy of
// data/system.qxr. The instance lock is released and the recent files list removed first. The
// boxes shown are recorded in dialogs.
class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A lock left by an earlier test would make Main warn of a second copy.
    platform::releaseInstanceLock();
    QSettings(QStringLiteral("Trelcfg"), QString()).remove(QStringLiteral("Recent Files"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"),
                            dir.filePath(QStringLiteral("system.qxr"))));
    SetProgramFolder(dir.path());
    registerAllWindows();
  }
  void TearDown() override {
    // The window goes first, then its deferred deletions are flushed, so nothing of it outlives
    // the lock release and the program folder reset.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::releaseInstanceLock();
    SetProgramFolder(QString());
  }
  // The second-copy test locks this file itself, as another running copy of the program would.
  static QString lockPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("dialmere.lock"));
  }
  // Makes the screenshots folder when it is missing and returns the full path of the picture.
  static QString shot(const QString& name) {
    const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
  }

  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  std::unique_ptr<MDIForm1> window;
};

TEST_F(StartTest, FirstCopyStartsWithoutAWord) {
  // Values left from an earlier run must be cleared by Main, as the checks below expect.
  CurrentForm = QStringLiteral("left over");
  ConfigFilePath = QStringLiteral("left over");
  window.reset(Main());
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(ConfigFilePath, QString());
}

TEST_F(StartTest, SecondCopyIsWarnedAndStartsAnyway) {
  QLockFile first(lockPath());
  // A timeout of 0 takes the lock without waiting, so Main finds it already held.
  ASSERT_TRUE(first.tryLock(0));
  window.reset(Main());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Program already load !!!"));
  EXPECT_EQ(dialogs.boxes[0].style, platform::vbCritical);
  EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Trellium"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), kMainCaption);
}

// What a run that was killed left in the temporary folder (the folder of a Load with its copy
// of the configuration, the transfer's copy) goes when the program starts again; while another
// copy of the program still runs, what it holds there is kept.
TEST_F(StartTest, StartClearsWhatAKilledRunLeftInTheTemporaryFolder) {
  int ready[2];
  // The pipe makes the parent wait until the child has made its folder and copy before Main runs.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    // Another copy of the program, in the middle of a Load.
    QTemporaryDir load(GetTempDir() + QStringLiteral("getall-XXXXXX"));
    // The folder must still be there when the parent starts Main, because the child never returns
    // from its wait.
    load.setAutoRemove(false);
    QFile copy(load.filePath(QStringLiteral("outcfg.tov")));
    const bool made = load.isValid() && copy.open(QIODevice::WriteOnly) && copy.write("[Chk_Tovrin]\r\n") > 0;
    copy.close();
    // '1' is written only when both the folder and its copy were made; anything else fails the
    // test below.
    const char answer = made ? '1' : '0';
    // _exit leaves the forked copy without running the test framework's or Qt's teardown.
    if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ASSERT_GT(other, 0);
  ::close(ready[1]);
  char answer = 0;
  // The parent closes its write end first, so a child that dies early makes read return 0 instead
  // of blocking.
  const bool started = ::read(ready[0], &answer, 1) == 1 && answer == '1';
  ::close(ready[0]);
  auto leftovers = [] {
    return QDir(GetTempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  };
  QFile transferCopy(GetTempDir() + QStringLiteral("outcfg.tov"));
  const bool madeCopy = transferCopy.open(QIODevice::WriteOnly) && transferCopy.write("[Chk_Tovrin]\r\n") > 0;
  transferCopy.close();

  window.reset(Main());
  // The first start runs while the child holds its Load folder, so both entries must survive.
  // Sorted by name, "getall-" comes before "outcfg.tov".
  const QStringList kept = leftovers();
  window.reset();
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  // The asserts come only after the child is killed and reaped, so a failure cannot leave it
  // running.
  ASSERT_TRUE(started && madeCopy);
  ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(kept[0].startsWith(QStringLiteral("getall-")));
  EXPECT_EQ(kept[1], QStringLiteral("outcfg.tov"));

  // With the other copy gone, a second start clears both entries and shows no box.
  window.reset(Main());
  EXPECT_EQ(leftovers(), QStringList());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(StartTest, PictureOfTheMainWindow) {
  window.reset(Main());
  window->resize(1000, 700);
  QCoreApplication::processEvents();
  const QImage start = window->grab().toImage();
  ASSERT_FALSE(start.isNull());
  EXPECT_TRUE(start.save(shot(QStringLiteral("main-window-start.png"))));

  // A new file, and one table window shown.
  const QString path = dir.filePath(QStringLiteral("office.tov"));
  dialogs.files.push_back(path);
  window->mnu_new_Click();
  ASSERT_EQ(ConfigFilePath, path);
  // node(5) is clicked at the centre of its row; the check below expects it to open frmBoss.
  QTreeWidgetItem* boss = window->node(5);
  ASSERT_NE(boss, nullptr);
  QTest::mouseClick(window->tvCommand->viewport(), Qt::LeftButton, {},
                    window->tvCommand->visualItemRect(boss).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(CurrentForm, QStringLiteral("frmBoss"));
  const QImage open = window->grab().toImage();
  ASSERT_FALSE(open.isNull());
  EXPECT_TRUE(open.save(shot(QStringLiteral("main-window.png"))));

  QTreeWidgetItem* about = window->node(34);
  // Scrolling first puts the item's rectangle inside the viewport, so the click lands on it.
  window->tvCommand->scrollToItem(about);
  QTest::mouseClick(window->tvCommand->viewport(), Qt::LeftButton, {},
                    window->tvCommand->visualItemRect(about).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(CurrentForm, QStringLiteral("frmAbout"));
  EXPECT_TRUE(window->grab().toImage().save(shot(QStringLiteral("main-window-about.png"))));
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
