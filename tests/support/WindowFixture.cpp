/*
 * Extends the shell fixture to single table windows. A test first opens a configuration file
 * through File/Open: a written one, a generated full-size one or a copied fixture. It then opens a
 * window through its command-tree node, and openWidget keeps the grid form in form_, which every
 * cell, key and overlay helper uses. Grid coordinates here are shifted by one against the view's
 * model, because row 0 means the title header and column 0 the row-number header. Mouse and key
 * events go through QTest or hand-built events, and events are processed after each one so the
 * window's reaction is visible at once.
 */
#include "WindowFixture.h"

#include "FullFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "platform/ProfileFile.h"
#include "shell/CommandTable.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"

void WindowTest::SetUp() {
  ShellTest::SetUp();
  // A fixed size keeps cell positions and screenshots alike from run to run.
  main->resize(1024, 768);
}

void WindowTest::TearDown() {
  // Cleared before the base class deletes the main window and the forms in it.
  form_ = nullptr;
  ShellTest::TearDown();
}

QString WindowTest::useFile(const QStringList& lines, const QString& name) {
  // The marker section comes first and the test's lines follow, as in configFile.
  QStringList all{QStringLiteral("[Chk_Tovrin]"), QStringLiteral("Chk=TOVRIN")};
  all << lines;
  file = writeFile(name, all);
  openThroughMenu(file);
  // ConfigFilePath equals the file only when File/Open accepted it, so a rejected file fails here.
  EXPECT_EQ(ConfigFilePath, file);
  return file;
}

QString WindowTest::useFullFixture(quint32 seed, const QString& name) {
  const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath(name), seed);
  EXPECT_TRUE(f.written);
  file = f.path;
  openThroughMenu(file);
  EXPECT_EQ(ConfigFilePath, file);
  return file;
}

QString WindowTest::useFixture(const QString& sourcePath, const QString& name) {
  file = dir.filePath(name);
  // Removed first because QFile::copy does not overwrite an existing file.
  QFile::remove(file);
  EXPECT_TRUE(QFile::copy(sourcePath, file)) << sourcePath.toStdString();
  // Makes the copy readable and writable by the owner, whatever permissions the source had, so the
  // window can save into it.
  QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  openThroughMenu(file);
  EXPECT_EQ(ConfigFilePath, file);
  return file;
}

QWidget* WindowTest::openWidget(const QString& formName) {
  for (const CommandRow& row : CommandTable()) {
    if (formName != QLatin1String(row.formName)) continue;
    // The command row's number plus one is its tree node, node 1 being the root; row 3 is clicked
    // as node 4. Only the first row with this form name is used.
    clickNode(row.no + 1);
    QWidget* w = live(formName);
    // form_ becomes null for windows that are not grid forms, and the grid helpers then have no
    // grid to drive.
    form_ = qobject_cast<GridForm*>(w);
    EXPECT_NE(w, nullptr) << "window " << formName.toStdString() << " did not open";
    if (w) {
      // Maximising the MDI sub-window shows more cells, so fewer clicks need scrolling.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
      QCoreApplication::processEvents();
    }
    return w;
  }
  ADD_FAILURE() << "no command opens " << formName.toStdString();
  return nullptr;
}

QWidget* WindowTest::window() const {
  // When the last window opened is not a grid form, the shell's current form is used instead.
  QWidget* w = form_ ? form_ : live(CurrentForm);
  EXPECT_NE(w, nullptr) << "no window open";
  return w;
}

// ---- cells ----

QString WindowTest::cell(int row, int col) const { return grid().text(row, col); }

QWidget* WindowTest::headerViewport(Qt::Orientation o) const {
  return o == Qt::Horizontal ? form_->mgTest->horizontalHeader()->viewport()
                             : form_->mgTest->verticalHeader()->viewport();
}

QPoint WindowTest::cellCentre(int row, int col) const {
  QTableView* view = form_->mgTest;
  // Row 0 is a point in the middle of the title header's section col − 1; for example,
  // cellCentre(0, 3) is the centre of header section 2.
  if (row == 0) {
    QHeaderView* h = view->horizontalHeader();
    return QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
  }
  if (col == 0) {
    QHeaderView* h = view->verticalHeader();
    return QPoint(h->width() / 2, h->sectionViewportPosition(row - 1) + h->sectionSize(row - 1) / 2);
  }
  // The cell is scrolled into view first, because visualRect gives a position outside the viewport
  // for a cell that is scrolled away.
  view->scrollTo(view->model()->index(row - 1, col - 1));
  return view->visualRect(view->model()->index(row - 1, col - 1)).center();
}

void WindowTest::clickCell(int row, int col, Qt::KeyboardModifiers mods, Qt::MouseButton button) {
  QWidget* target = row == 0 ? headerViewport(Qt::Horizontal)
                             : (col == 0 ? headerViewport(Qt::Vertical) : form_->mgTest->viewport());
  const QPoint at = cellCentre(row, col);
  // Shift is also pressed as a key of its own around the click, so code that reads the keyboard
  // state sees it as well as the modifier on the click.
  if (mods & Qt::ShiftModifier) QTest::keyPress(form_->mgTest, Qt::Key_Shift, Qt::ShiftModifier);
  QTest::mousePress(target, button, mods, at);
  QTest::mouseRelease(target, button, mods, at);
  if (mods & Qt::ShiftModifier) QTest::keyRelease(form_->mgTest, Qt::Key_Shift, Qt::NoModifier);
  QCoreApplication::processEvents();
}

void WindowTest::clickRowNumber(int row, Qt::MouseButton button) { clickCell(row, 0, {}, button); }

void WindowTest::clickTitle(int col, Qt::MouseButton button) { clickCell(0, col, {}, button); }

void WindowTest::dragCells(int row1, int col1, int row2, int col2) {
  QWidget* port = form_->mgTest->viewport();
  const QPoint from = cellCentre(row1, col1), to = cellCentre(row2, col2);
  QTest::mousePress(port, Qt::LeftButton, {}, from);
  // The move is built by hand so that its held buttons include the left button, as during a real
  // drag.
  QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
}

// ---- keys ----

QWidget* WindowTest::focused() const {
  QWidget* f = QApplication::focusWidget();
  // Focus outside the open window, or no focus at all, sends keys to the grid.
  return f && window()->isAncestorOf(f) ? f : form_->mgTest;
}

void WindowTest::key(Qt::Key k, Qt::KeyboardModifiers mods) {
  QTest::keyClick(focused(), k, mods);
  QCoreApplication::processEvents();
}

void WindowTest::typeKeys(const QString& text) {
  for (const QChar ch : text) {
    // Each character is its own key click, with events processed in between, so an editor opened
    // by one key receives the next.
    QTest::keyClick(focused(), ch.toLatin1());
    QCoreApplication::processEvents();
  }
}

// ---- overlays ----

QString WindowTest::shownOverlay() const {
  // The first visible one in this order is reported; hidden editors left in the viewport are
  // ignored.
  for (const char* name : {"txtMask", "cmbMask", "cmbMask2", "cmbMask3"}) {
    auto* w = form_->mgTest->viewport()->findChild<QWidget*>(QString::fromLatin1(name));
    if (w && w->isVisible()) return QString::fromLatin1(name);
  }
  return {};
}

QLineEdit* WindowTest::textEditor() const { return control<QLineEdit>(QStringLiteral("txtMask")); }

QComboBox* WindowTest::list(const QString& name) const { return control<QComboBox>(name); }

QStringList WindowTest::items(const QString& listName) const {
  QStringList out;
  if (QComboBox* c = list(listName))
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

void WindowTest::choose(const QString& listName, const QString& itemText) {
  QComboBox* c = list(listName);
  ASSERT_NE(c, nullptr);
  const int index = c->findText(itemText, Qt::MatchExactly);
  ASSERT_GE(index, 0) << "no item " << itemText.toStdString() << " in " << listName.toStdString();
  chooseAt(listName, index);
}

void WindowTest::chooseAt(const QString& listName, int index) {
  QComboBox* c = list(listName);
  ASSERT_NE(c, nullptr);
  ASSERT_LT(index, c->count());
  // What the drop-down does when the user clicks an item: take the focus, select the item and
  // report the choice.
  c->setFocus(Qt::MouseFocusReason);
  c->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which is the signal of a user's choice, so it is
  // emitted here by hand.
  Q_EMIT c->activated(index);
  QCoreApplication::processEvents();
}

// ---- buttons, menus ----

void WindowTest::clickButton(const QString& name) {
  auto* b = control<QPushButton>(name);
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton);
  QCoreApplication::processEvents();
}

QMenu* WindowTest::popup() const {
  // Null when no pop-up is active or the active pop-up is not a menu.
  auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return m;
}

QStringList WindowTest::popupItems() const {
  QStringList out;
  if (QMenu* m = popup())
    for (QAction* a : m->actions())
      if (a->isVisible() && !a->isSeparator()) out << a->text();
  return out;
}

void WindowTest::triggerPopupItem(const QString& actionName) {
  QMenu* m = popup();
  ASSERT_NE(m, nullptr) << "no pop-up menu shown";
  auto* a = m->findChild<QAction*>(actionName);
  ASSERT_NE(a, nullptr) << actionName.toStdString();
  ASSERT_TRUE(a->isVisible());
  // The menu is closed first, as a click on an item closes it, so the action runs with no pop-up
  // open.
  m->close();
  a->trigger();
  QCoreApplication::processEvents();
}

// ---- file ----

QString WindowTest::readKey(const QString& section, const QString& key) const {
  return ReadKey(file, section, key);
}

QByteArray WindowTest::fileBytes() const {
  QFile f(file);
  // Empty when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString WindowTest::screenshot(const QString& name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  QWidget* w = window();
  // Grabs the MDI frame around the window when there is one, so the picture includes the window's
  // title bar.
  QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
  EXPECT_TRUE(frame->grab().save(path)) << path.toStdString();
  return path;
}
