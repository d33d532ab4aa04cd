#pragma once
// Window tests: the shell of ShellTest with a configuration file opened through File/Open, a
// table window opened by a click on its command-tree node, and helpers that drive the window
// by object name as a user would (mouse on cells and headers, keys, list choices, buttons, the
// pop-up menu) and read what it shows.
//
//   class MyWindowTest : public WindowTest {};
//   TEST_F(MyWindowTest, ...) {
//     const QString file = useFile({"[TblRoute]", "PID=3"});   // or useFullFixture(seed)
//     auto* form = openWindow<frmSetRoute>("frmSetRoute");
//     clickCell(1, 1);                       // lays the column's editor over the cell
//     choose("cmbMask", "12");               // the user picks an item of the shown list
//     typeKeys("45");  key(Qt::Key_Return);  // keys go to the widget that has the focus
//     EXPECT_EQ(cell(1, 1), "12");
//     answerNext(platform::vbYes);  clickButton("cmdCancel");
//     EXPECT_EQ(readKey("TblRoute", "01"), "12|F");
//     screenshot("frmSetRoute");             // build/screenshots/frmSetRoute.png
//   }

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ShellFixture.h"
#include "grid/GridForm.h"

class QAction;
class QMenu;

class WindowTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A configuration file (marker section added) in the test folder, opened through File/Open.
  QString useFile(const QStringList& lines, const QString& name = QStringLiteral("site.tov"));
  // The full-size configuration (FullFixture.h) generated from `seed`, opened through File/Open.
  QString useFullFixture(quint32 seed = 1, const QString& name = QStringLiteral("full.tov"));
  // A copy of an existing file (a fixture), opened through File/Open.
  QString useFixture(const QString& sourcePath, const QString& name = QStringLiteral("site.tov"));

  // Opens the window of a form name through its command-tree node; nullptr (and a failure)
  // when it did not open. The window opened last is the one the helpers below drive.
  QWidget* openWidget(const QString& formName);
  template <class W>
  W* openWindow(const QString& formName) {
    auto* w = qobject_cast<W*>(openWidget(formName));
    form_ = qobject_cast<GridForm*>(w);
    return w;
  }
  // The open grid window (the last openWindow).
  GridForm* form() const { return form_; }
  grid::GridController& grid() const { return form_->grid(); }

  // A control of the open window by object name; fails the test when there is none.
  template <class T = QWidget>
  T* control(const QString& name) const {
    T* c = window()->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
    return c;
  }
  QWidget* window() const;

  // ---- grid cells (row 0 is the title row, column 0 the row numbers) ----
  QString cell(int row, int col) const;
  QPoint cellCentre(int row, int col) const;  // in the viewport, or on a header
  void clickCell(int row, int col, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton);
  void clickRowNumber(int row, Qt::MouseButton button = Qt::LeftButton);
  void clickTitle(int col, Qt::MouseButton button = Qt::LeftButton);
  // Presses on one cell, moves to the other with the button held and releases there.
  void dragCells(int row1, int col1, int row2, int col2);

  // ---- keys: to the widget with the focus (the grid when none) ----
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {});
  void typeKeys(const QString& text);
  QWidget* focused() const;

  // ---- overlays ----
  // The overlay editor shown over the grid ("txtMask", "cmbMask"...), "" when none.
  QString shownOverlay() const;
  QLineEdit* textEditor() const;
  QComboBox* list(const QString& name) const;
  QStringList items(const QString& listName) const;
  // The user picks the item with this text in a list (as with the mouse in its drop-down).
  void choose(const QString& listName, const QString& itemText);
  // Chooses item `index` of a list (for items that read alike).
  void chooseAt(const QString& listName, int index);

  // ---- buttons, menus, boxes ----
  void clickButton(const QString& name);
  // The pop-up menu shown last (after a right click), and its visible item captions.
  QMenu* popup() const;
  QStringList popupItems() const;
  void triggerPopupItem(const QString& actionName);
  void answerNext(int answer) { dialogs.answers.push_back(answer); }

  // ---- the file ----
  QString readKey(const QString& section, const QString& key) const;
  QByteArray fileBytes() const;
  // Saves a picture of the open window to build/screenshots/<name>.png and returns its path.
  QString screenshot(const QString& name);

  QString file;

 private:
  QWidget* headerViewport(Qt::Orientation o) const;
  QPointer<GridForm> form_;  // null again once the window is gone
};
