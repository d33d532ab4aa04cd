// Every window of the command tree at the main window's first size on a 1366x768 screen, with
// the full-size file open: the 33 commands show whole, every push button lies in the part of
// the window the screen shows, and no text is wider than its room. One picture per window goes
// to build/screenshots/fit-<form>.png. The test program runs on an offscreen screen of that
// size (tests/support/screen-1366x768.json, given by ctest).
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

#include "ControlRegistration.h"
#include "FullFixture.h"
#include "ShellFixture.h"
#include "TextRoom.h"
#include "shell/CommandTable.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "tables/TableWindows.h"

namespace {

QString shotPath(const QString& name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  return folder + QStringLiteral("/fit-") + name + QStringLiteral(".png");
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class WindowFitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    tables::registerTableWindows();  // the real Boss and Secretary window, not the shell's probe
  }

  // Every command node lies whole in the tree's view, its caption not cut.
  void expectWholeTree() {
    QTreeWidget* tree = main->tvCommand;
    const QRect port = tree->viewport()->rect();
    EXPECT_LE(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0), port.width()) << "a caption is cut";
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
    for (int n = 1; n <= 34; ++n) {
      const QRect r = tree->visualItemRect(node(n));
      EXPECT_TRUE(port.contains(r)) << "node " << n << " " << node(n)->text(0).toStdString() << " lies outside the view";
    }
  }
};

TEST_F(WindowFitTest, EveryWindowFitsTheFirstSizeOnA1366x768Screen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_EQ(screen->geometry().size(), QSize(1366, 768))
      << "the test needs the offscreen screen of tests/support/screen-1366x768.json (QT_QPA_PLATFORM="
         "offscreen:configfile=...), which ctest gives it";
  QString output;
  ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 1);
  ASSERT_TRUE(f.written);
  openThroughMenu(f.path);
  ASSERT_EQ(ConfigFilePath, f.path);
  const QByteArray before = bytesOf(f.path);

  EXPECT_TRUE(screen->availableGeometry().contains(main->frameGeometry()))
      << main->frameGeometry().width() << "x" << main->frameGeometry().height();
  expectWholeTree();
  EXPECT_TRUE(main->grab().save(shotPath(QStringLiteral("MDIForm1"))));

  QString previous;
  QByteArray now = before;
  // Nothing is edited, so no table window may change the file, opening or closing (the
  // transfer windows keep their settings and folder in it).
  auto expectSameFile = [&](const QString& form) {
    const QByteArray after = bytesOf(f.path);
    EXPECT_TRUE(after == now) << "the file changed at " << form.toStdString();
    now = after;
  };
  for (const CommandRow& row : CommandTable()) {
    const QString form = QString::fromLatin1(row.window);
    SCOPED_TRACE(form.toStdString());
    if (!previous.isEmpty()) expectSameFile(previous);
    now = bytesOf(f.path);
    previous = form;
    if (row.modal) previous.clear();
    if (row.modal) {
      bool ran = false;
      dialogs.modals.push_back([&](QDialog& d) {
        ran = true;
        EXPECT_TRUE(screen->availableGeometry().contains(d.frameGeometry()));
        for (const QString& line : fit::hiddenButtons(&d, &d, form)) ADD_FAILURE() << line.toStdString();
        for (const QString& line : fit::cutTexts(&d, form)) ADD_FAILURE() << line.toStdString();
        EXPECT_TRUE(d.grab().save(shotPath(form)));
      });
      clickNode(row.no + 1);
      EXPECT_TRUE(ran) << "the window did not open";
      continue;
    }
    clickNode(row.no + 1);
    QWidget* w = live(QString::fromLatin1(row.formName));
    ASSERT_NE(w, nullptr) << "the window did not open";
    QCoreApplication::processEvents();
    for (const QString& line : fit::hiddenButtons(w, main, form)) ADD_FAILURE() << line.toStdString();
    for (const QString& line : fit::cutTexts(w, form)) ADD_FAILURE() << line.toStdString();
    expectWholeTree();
    EXPECT_TRUE(main->grab().save(shotPath(form)));
  }
  trigger(QStringLiteral("mnu_close"));
  if (!previous.isEmpty()) expectSameFile(previous);
}

// Setup Key Config puts its panels side by side where the window has room for them, and the
// hot keys above the group list and the DSS keys where it has not; Cancel stays in view.
TEST_F(WindowFitTest, SetupKeyPanelsSideBySideOnlyWhereThereIsRoom) {
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), 1);
  ASSERT_TRUE(f.written);
  openThroughMenu(f.path);
  clickNode(30);  // "29 - Setup Key Config"
  QWidget* form = live(QStringLiteral("frmSetupKey"));
  ASSERT_NE(form, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  ASSERT_NE(sub, nullptr);
  QWidget* hotKeys = form->findChild<QWidget*>(QStringLiteral("Frame3"));
  QWidget* dss = form->findChild<QWidget*>(QStringLiteral("Frame2"));
  auto below = [&] { return dss->mapTo(form, QPoint()).y() > hotKeys->mapTo(form, QPoint()).y() + hotKeys->height() / 2; };

  EXPECT_TRUE(below()) << "at the first size the DSS keys lie below the hot keys";
  main->resize(2200, 1100);
  sub->resize(main->mdiArea->viewport()->size());
  QCoreApplication::processEvents();
  EXPECT_FALSE(below()) << "with room the DSS keys lie beside the hot keys";
  for (const QString& line : fit::hiddenButtons(form, main, QStringLiteral("wide"))) ADD_FAILURE() << line.toStdString();
  for (const QString& line : fit::cutTexts(form, QStringLiteral("wide"))) ADD_FAILURE() << line.toStdString();
  EXPECT_TRUE(main->grab().save(shotPath(QStringLiteral("frmSetupKey-wide"))));
}
