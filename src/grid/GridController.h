#pragma once
// The grid editing frame without widgets: the current cell and the selection, the anchor, the
// block flag, the entry text, the overlay editors' state (shown, text, caret, items, chosen
// item), the buttons' state, and every handler of the frame. The Qt view turns mouse, key and
// scroll events into calls of the handlers below and draws what the state says; a test calls
// the handlers directly.
//
// Handlers keep the frame's names where it has them: enterCell (mgTest_EnterCell), mouseDown
// (mgTest_MouseDown), gridKeyPress (mgTest_KeyPress), editorKeyPress (txtMask_KeyPress),
// listClick (cmbMask_Click), listKeyPress (cmbMask_KeyPress), deleteCommand
// (mnu_delete_Click), ClearCell, NextRow, the buttons.
//
// Key codes of gridKeyDown/editorKeyDown: 38 Up, 40 Down, 37 Left, 39 Right, 46 Delete,
// 113 F2, 33/34 Page Up/Down, 36/35 Home/End. Shift state: 1 Shift, 2 Ctrl, 4 Alt.

#include <QString>
#include <QStringList>
#include <array>

#include "grid/GridConfig.h"
#include "grid/GridTable.h"
#include "grid/KeyFilter.h"

namespace grid {

inline constexpr int kFocusGrid = -2;

enum KeyCode : int {
  kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36,
  kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyDelete = 46, kKeyF2 = 113,
};

// Where a window varies the frame's handlers. The defaults are the frame's own behaviour.
class GridHooks {
 public:
  virtual ~GridHooks() = default;
  // DataChanged := True.
  virtual void markChanged();
  // The column map: the editor laid over (row, col); `standard` is the column's editor.
  virtual int editorFor(int row, int col, int standard);
  // The items of a list editor with rebuildOnShow, asked each time it is laid over a cell.
  virtual QStringList listItems(int list, int row, int col, const QStringList& standard);
  // Runs before an editor is laid over (row, col); the window may change the cell.
  virtual void beforeShowEditor(int editor, int row, int col);
  // After a list choice changed the cell (row, col) from `oldText`.
  virtual void afterListChoice(int list, int row, int col, const QString& oldText);
  // After the user picked item `index` of a list for the cell (row, col) by a click or Enter,
  // also when the cell already showed that text (two items may read alike). The item the list
  // selected itself when it was laid over the cell is no pick until the user chose another.
  virtual void afterListPick(int list, int row, int col, int index);
  // A key pressed on the grid (codes as gridKeyDown), before the frame sees it; true when the
  // window handled it (the frame then only keeps ShiftHeld and moves the current cell).
  virtual bool gridKeyDown(int keyCode, int shift);
  // After the Edit menu's Delete was answered Yes and its cells were cleared.
  virtual void afterDelete();
  // A character typed on the grid, before the frame sees it; true when the window handled it.
  virtual bool gridKeyPress(QChar ch);
  // After a data cell was entered and its editor laid over it.
  virtual void afterEnterCell(int row, int col);
  // A further rule of the window for a key typed into the text editor; false drops it.
  virtual bool keyAllowed(int col, const TextState& state, QChar ch);
  // The Sort button of a window with its own order; true when it sorted.
  virtual bool sortTable(bool ascending);
  virtual void afterSort(bool ascending);
};

// What the controller tells its view. A test may leave it out.
class GridView {
 public:
  enum Change : unsigned {
    // Caption: a data cell was entered (the windows whose caption follows the entry text). A
    // redraw of everything (All) leaves the caption as it is.
    Cells = 1, Current = 2, Selection = 4, Editors = 8, Buttons = 16, Caption = 32,
    All = Cells | Current | Selection | Editors | Buttons,
  };
  virtual ~GridView() = default;
  virtual void gridChanged(unsigned what) = 0;
  virtual void focusTo(int target) = 0;  // kFocusGrid or an Editor
  virtual void showPopup() = 0;          // mnu_edit at the mouse
};

struct ListState {
  bool shown = false;
  QStringList items;
  int index = -1;
  // The user chose an item since the list was laid over its cell. Until then the selected item
  // is only the one that reads like the cell, and Enter or a click on it picks nothing.
  bool picked = false;
  bool editable = false;
  QString editText;  // the box's text (editable lists)
  QString text() const {
    if (editable) return editText;
    return index >= 0 && index < items.size() ? items[index] : QString();
  }
};

class GridController {
 public:
  GridController(const GridConfig& config, GridHooks* hooks = nullptr);

  void setView(GridView* view) { view_ = view; }
  const GridConfig& config() const { return config_; }
  GridConfig& config() { return config_; }

  // ---- rows in and out ----
  // Sizes the grid to config().rows, writes the titles and row numbers; every data cell "",
  // origin r for row r. The cells are then filled with setText or loadRows.
  void resetTable();
  // Sizes the grid to rows.size() + 1 rows (at least config().rows) and fills columns 1.. of each
  // row from the strings; row r gets origin r.
  void loadRows(const QList<QStringList>& rows);
  GridTable& table() { return table_; }
  const GridTable& table() const { return table_; }
  QString text(int row, int col) const { return table_.text(row, col); }
  void setText(int row, int col, const QString& text);
  int rows() const { return table_.rowCount(); }
  int cols() const { return table_.colCount(); }

  // ---- the grid control ----
  int row() const { return row_; }
  int col() const { return col_; }
  int rowSel() const { return rowSel_; }
  int colSel() const { return colSel_; }
  bool isSelected(int row, int col) const;
  // Makes (row, col) current, as the grid does when Row and Col are set: leave, then enter.
  void setCurrent(int row, int col);
  // The current cell without events (the window's load).
  void placeCurrent(int row, int col);

  // ---- frame state ----
  int anchorRow() const { return anchorRow_; }
  int anchorCol() const { return anchorCol_; }
  int selEndRow() const { return selEndRow_; }
  int selEndCol() const { return selEndCol_; }
  bool blockSelected() const { return blockSelected_; }
  bool shiftHeld() const { return shiftHeld_; }
  bool mouseHeld() const { return mouseHeld_; }
  const QString& entryText() const { return entryText_; }
  bool delRowEnabled() const { return delRowEnabled_; }
  const QString& sortCaption() const { return sortCaption_; }
  int focus() const { return focus_; }
  // The overlay shown (kNoEditor when none) and the cell it lies over.
  int shownEditor() const;
  int editorRow() const { return editorRow_; }
  int editorCol() const { return editorCol_; }
  const TextState& textEditor() const { return text_; }
  int textMaxLength() const { return textMaxLength_; }
  const ListState& list(int editor) const { return lists_.at(static_cast<size_t>(editor - 1)); }
  // Fills the items of a list editor (the window's load).
  void setListItems(int editor, const QStringList& items);

  // ---- handlers ----
  void enterCell();
  void leaveCell() {}
  void mouseDown(int button, int mouseRow, int mouseCol);  // button 1 left, 2 right
  void mouseMove(int mouseRow, int mouseCol);
  void mouseUp(int mouseRow, int mouseCol);
  void selChange();
  void scroll();

  void gridKeyDown(int keyCode, int shift);
  void gridKeyUp(int shift);
  void gridKeyPress(QChar ch);

  // The text editor. The view passes the editor's text, caret and selection before a key.
  void syncTextEditor(const TextState& state);
  void editorKeyDown(int keyCode);
  void editorKeyPress(QChar ch);
  void editorTextChanged(const QString& text);  // txtMask_Change (the text box edited itself)
  void editorPaste(const QString& text);        // pasted or dropped into the text editor

  // List editors: the user chose item `index` (mouse, arrow keys, letters).
  void listChoose(int editor, int index);
  void listClick(int editor);
  void listKeyPress(int editor, QChar ch);
  // Editable lists: whether a key typed into the box's text is taken (the column's key filter
  // on the box's text, caret and selection; a refused key of the column's class still marks the
  // table), and the text after the box changed it.
  bool listKeyAccepted(int editor, const TextState& state, QChar ch);
  void listTextEdited(int editor, const QString& text);
  // The text of an editable list's box, and the cell, set by the window (a first key on the grid).
  void setListText(int editor, const QString& text);

  void deleteCommand();  // mnu_delete_Click, cmdDelRow_Click
  void ClearCell();
  void NextRow();
  void topRow();
  void lastRow();
  void sortButton();
  void userSort(bool ascending);  // mnu_Sort_AZ_Click / mnu_Sort_ZA_Click
  void packRows();

  // Copy and cut: the selected block as text (tabs between cells, CR LF between rows).
  QString copyText() const;
  QString cutText();
  // Paste of a block at the current cell, each cell through its column's filter.
  void pasteBlock(const QString& text);

  // The editors hidden (the window's own sort or load).
  void hideEditors(unsigned mask = 0xF);

 private:
  const ColumnConfig& column(int col) const;
  int editorOf(int row, int col) const;
  void showEditor(int editor, bool place = true);
  void showTextEditor(bool place);
  void showListEditor(int editor, bool place);
  void setTextEditor(const QString& text, bool toCell);
  void setListIndex(int editor, int index, bool raiseClick);
  void selectMatching(int editor, const QString& cellText);
  void applyTyped(QChar ch);
  void moveBy(int dRow, int dCol, bool extend);
  void setSelection(int rowSel, int colSel);
  void changed();
  void notify(unsigned what);
  void focusTo(int target);
  struct Block { int r1, c1, r2, c2; };
  Block orderedBlock() const;

  GridConfig config_;
  GridHooks defaultHooks_;
  GridHooks* hooks_;
  GridView* view_ = nullptr;
  GridTable table_;

  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  int anchorRow_ = 0, anchorCol_ = 0, selEndRow_ = 0, selEndCol_ = 0;
  bool blockSelected_ = false, shiftHeld_ = false, mouseHeld_ = false;
  QString entryText_;
  bool delRowEnabled_ = false;
  QString sortCaption_;
  int focus_ = kFocusGrid;

  bool textShown_ = false;
  TextState text_;
  int textMaxLength_ = 0;
  std::array<ListState, 3> lists_;
  QStringList heldAtShow_;  // the held fields of the row a list was laid over, for Esc
  int editorRow_ = 0, editorCol_ = 0;
};

}  // namespace grid
