#pragma once
// The grid editing frame as widgets: the grid mgTest (a QTableView over the controller's table;
// row 0 and column 0 are its headers), the overlay editors txtMask, cmbMask, cmbMask2 and
// cmbMask3 as children of the grid's viewport, the buttons cmdTopRow, cmdLastRow, cmdDelRow and
// cmdSort, the pop-up menu mnu_edit and the status labels. Every mouse, key and scroll event
// becomes a call of the GridController; the widgets then show what its state says.
//
// Only the editors some column uses are created; buttons and menu items follow the GridConfig.

#include <QLineEdit>
#include <QWidget>
#include <array>

#include "grid/GridController.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTableView;
class QTimer;
class QHBoxLayout;

namespace grid {

class GridModel;
class GridFrame;

// The text editor: every typed, pasted or dropped character goes through the controller.
class GridLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  GridLineEdit(GridFrame& frame, QWidget* parent);
  // The text box's own handling of a key (caret moves, Delete, Cut).
  void nativeKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  GridFrame& frame_;
};

class GridFrame : public QWidget, public GridView {
  Q_OBJECT

 public:
  GridFrame(GridController& grid, QWidget* parent = nullptr);
  ~GridFrame() override;

  GridController& grid() { return grid_; }

  // Draws the table again after the window changed it (a load or its own sort).
  void reload();
  // Where the window adds buttons of its own, next to the frame's.
  QHBoxLayout* buttonRow() const { return buttons_; }

  QGroupBox* frame = nullptr;  // around the grid, when the config names a caption
  QTableView* mgTest = nullptr;
  GridLineEdit* txtMask = nullptr;
  QComboBox* cmbMask = nullptr;
  QComboBox* cmbMask2 = nullptr;
  QComboBox* cmbMask3 = nullptr;
  QPushButton* cmdTopRow = nullptr;
  QPushButton* cmdLastRow = nullptr;
  QPushButton* cmdDelRow = nullptr;
  QPushButton* cmdSort = nullptr;
  QMenu* mnu_edit = nullptr;
  QAction* mnu_delete = nullptr;
  QAction* mnu_copy = nullptr;
  QAction* mnu_cut = nullptr;
  QAction* mnu_paste = nullptr;
  QMenu* mnu_Sort = nullptr;
  QAction* mnu_Sort_AZ = nullptr;
  QAction* mnu_Sort_ZA = nullptr;
  std::array<QLabel*, 8> labels{};  // Label1 .. Label7 at [1] .. [7]
  QTimer* Timer1 = nullptr;

  // The combo box of a list editor (kList1..kList3), or nullptr.
  QComboBox* listEditor(int editor) const;

  // GridView
  void gridChanged(unsigned what) override;
  void focusTo(int target) override;
  void showPopup() override;

 Q_SIGNALS:
  // The window caption the frame asks for (windows whose caption follows the entry text).
  void captionWanted(const QString& caption);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class GridLineEdit;
  void buildGrid();
  void buildEditors();
  void buildButtons();
  void buildMenu();
  void buildLabels();
  void measureColumns();
  int columnWidth(int col) const;  // the configured width, or the room the column needs
  void applyWidths();
  void syncEditors();
  void syncLabels();
  void placeOverlay(QWidget* editor, bool list);
  void lineEditKey(QKeyEvent* event);
  void lineEditPaste(const QString& text);
  void syncTextEditor();
  bool editingSecret() const;  // the text editor is over a secret column
  bool gridKey(QKeyEvent* event);
  bool gridMouse(QEvent* event, int headerOrientation);
  void scrolled();

  GridController& grid_;
  GridModel* model_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  bool syncing_ = false;
  bool programScroll_ = false;
  std::vector<int> needed_;  // by column: the room measureColumns found
};

}  // namespace grid
