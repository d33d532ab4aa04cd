/*
 * Holds the whole state of a grid editing frame without widgets (table, current cell and selection
 * end, anchor, block flag, entry text and the three list editors plus one text editor) and changes
 * it through handlers the view calls for mouse, key, scroll and menu events. Each change ends in
 * notify with a GridView mask of what to redraw, and focus moves through focusTo. Window-specific
 * behaviour goes through hooks_, which falls back to the controller's own defaultHooks_, so it is
 * never null. setCurrent runs leaveCell, then enterCell, then selChange, and those three decide
 * which overlay editor is shown and whether a block is selected.
 */
#include "grid/GridController.h"

#include <algorithm>
#include <utility>

#include "grid/GridSorter.h"
#include "platform/Dialogs.h"
#include "shell/Globals.h"

namespace grid {

// ---- hooks: the frame's own behaviour ----

void GridHooks::markChanged() { DataChanged = true; }
// The default hooks keep the column's editor and the configured items, let every key through and
// leave sorting to the controller.
int GridHooks::editorFor(int, int, int standard) { return standard; }
QStringList GridHooks::listItems(int, int, int, const QStringList& standard) { return standard; }
void GridHooks::beforeShowEditor(int, int, int) {}
void GridHooks::afterListChoice(int, int, int, const QString&) {}
void GridHooks::afterListPick(int, int, int, int) {}
// False lets the frame handle Delete and F2 itself.
bool GridHooks::gridKeyDown(int, int) { return false; }
void GridHooks::afterDelete() {}
bool GridHooks::gridKeyPress(QChar) { return false; }
void GridHooks::afterEnterCell(int, int) {}
bool GridHooks::keyAllowed(int, const TextState&, QChar) { return true; }
bool GridHooks::sortTable(bool) { return false; }
void GridHooks::afterSort(bool) {}

// ---- set-up, rows in and out ----

GridController::GridController(const GridConfig& config, GridHooks* hooks)
    : config_(config), hooks_(hooks ? hooks : &defaultHooks_), sortCaption_(config.sortCaption) {
  // lists_ is indexed by editor - 1; only the items and the editable flag are copied into the live
  // list states, and the rest stays in config_.
  for (int e = kList1; e <= kList3; ++e) {
    lists_[static_cast<size_t>(e - 1)].items = config_.lists[static_cast<size_t>(e - 1)].items;
    lists_[static_cast<size_t>(e - 1)].editable = config_.lists[static_cast<size_t>(e - 1)].editable;
  }
  // Runs after config_ is copied, because resetTable sizes the table from it.
  resetTable();
}

void GridController::resetTable() {
  // The table has at least one row and one column: with rows 0 and no columns it is 1 x 1, and
  // placeCurrent then clamps the current cell to (0, 0).
  table_.reset(std::max(config_.rows, 1), std::max(static_cast<int>(config_.columns.size()), 1));
  // Row 0 holds the column titles, and columns beyond the configured ones get no title.
  for (int c = 0; c < cols() && c < static_cast<int>(config_.columns.size()); ++c)
    table_.setText(0, c, config_.columns[static_cast<size_t>(c)].title);
  numberRows(table_, config_);
  // Each row's origin starts equal to its index.
  for (int r = 0; r < rows(); ++r) table_.row(r).origin = r;
  hideEditors();
  // placeCurrent, not setCurrent, so no cell is entered and no hook runs during a reset.
  placeCurrent(1, 1);
  notify(GridView::All);
}

void GridController::loadRows(const QList<QStringList>& data) {
  // The row count only grows, and one row is added for the titles: with rows 5 and 10 strings it
  // becomes 11; with 3 strings it stays 5. config_.rows keeps the new value.
  config_.rows = std::max(config_.rows, static_cast<int>(data.size()) + 1);
  resetTable();
  for (int r = 1; r <= data.size(); ++r) {
    const QStringList& cells = data[r - 1];
    // Column 0 holds the row numbers, so string c - 1 goes to column c; extra strings are dropped
    // and a short list leaves the remaining cells empty.
    for (int c = 1; c < cols() && c <= cells.size(); ++c) table_.setText(r, c, cells[c - 1]);
  }
  notify(GridView::Cells);
}

void GridController::setText(int row, int col, const QString& text) {
  table_.setText(row, col, text);
  notify(GridView::Cells);
}

void GridController::setListItems(int editor, const QStringList& items) {
  // at() throws for an editor outside 1 to 3, and index goes back to -1 so no old item stays
  // selected against the new items.
  ListState& l = lists_.at(static_cast<size_t>(editor - 1));
  l.items = items;
  l.index = -1;
  notify(GridView::Editors);
}

const ColumnConfig& GridController::column(int col) const {
  // A column outside config_.columns gets one shared default-constructed config.
  static const ColumnConfig none;
  return col >= 0 && col < static_cast<int>(config_.columns.size()) ? config_.columns[static_cast<size_t>(col)] : none;
}

int GridController::editorOf(int row, int col) const {
  // The title row and the row-number column never get an editor.
  if (row <= 0 || col <= 0) return kNoEditor;
  return hooks_->editorFor(row, col, column(col).editor);
}

int GridController::shownEditor() const {
  // The text editor wins, and otherwise the first shown list does; the show functions keep at most
  // one shown.
  if (textShown_) return kText;
  for (int e = kList1; e <= kList3; ++e)
    if (list(e).shown) return e;
  return kNoEditor;
}

bool GridController::isSelected(int row, int col) const {
  // The rectangle between the current cell and the selection end, in either direction: row_ 5 and
  // rowSel_ 2 select rows 2 to 5.
  return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) &&
         col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
}

void GridController::notify(unsigned what) {
  // With no view the change is dropped, so the controller runs headless.
  if (view_) view_->gridChanged(what);
}

void GridController::focusTo(int target) {
  // focus_ is recorded even when no view is attached.
  focus_ = target;
  if (view_) view_->focusTo(target);
}

void GridController::changed() { hooks_->markChanged(); }

// ---- the grid control's current cell and selection ----

void GridController::placeCurrent(int row, int col) {
  // Unlike setCurrent this allows row or column 0 and collapses the selection to the current cell.
  row_ = rowSel_ = std::clamp(row, 0, std::max(rows() - 1, 0));
  col_ = colSel_ = std::clamp(col, 0, std::max(cols() - 1, 0));
  notify(GridView::Current | GridView::Selection);
}

void GridController::setCurrent(int row, int col) {
  // Needs at least one data row and one data column. The target is clamped to the data area: in 11
  // rows, row 20 becomes 10.
  if (rows() < 2 || cols() < 2) return;
  row = std::clamp(row, 1, rows() - 1);
  col = std::clamp(col, 1, cols() - 1);
  // The same cell only collapses the selection; no leave or enter runs.
  if (row == row_ && col == col_) {
    setSelection(row, col);
    return;
  }
  leaveCell();
  row_ = rowSel_ = row;
  col_ = colSel_ = col;
  // enterCell reads the new row_ and col_ and sets the anchor, so it must follow the assignment;
  // selChange then compares against that anchor.
  enterCell();
  selChange();
  notify(GridView::Current | GridView::Selection);
}

void GridController::setSelection(int rowSel, int colSel) {
  // max(..., 1) keeps the clamp range valid in a table with a single row or column.
  rowSel = std::clamp(rowSel, 1, std::max(rows() - 1, 1));
  colSel = std::clamp(colSel, 1, std::max(cols() - 1, 1));
  // An unchanged end returns early, so selChange and the redraw run only on a real move.
  if (rowSel == rowSel_ && colSel == colSel_) return;
  rowSel_ = rowSel;
  colSel_ = colSel;
  selChange();
  notify(GridView::Selection);
}

void GridController::moveBy(int dRow, int dCol, bool extend) {
  // With extend only the selection end moves, and the current cell and its editor stay.
  if (extend) setSelection(rowSel_ + dRow, colSel_ + dCol);
  else setCurrent(row_ + dRow, col_ + dCol);
}

// ---- editors ----

void GridController::hideEditors(unsigned mask) {
  // Bit kText stands for the text editor and bit e for list e; the default 0xF covers bits 0 to 3.
  if (mask & (1u << kText)) textShown_ = false;
  for (int e = kList1; e <= kList3; ++e)
    if (mask & (1u << e)) lists_[static_cast<size_t>(e - 1)].shown = false;
  notify(GridView::Editors);
}

void GridController::showEditor(int editor, bool place) {
  if (editor == kText) showTextEditor(place);
  else if (editor >= kList1 && editor <= kList3) showListEditor(editor, place);
  else hideEditors();
}

void GridController::showTextEditor(bool place) {
  // Showing one editor hides the others.
  for (ListState& l : lists_) l.shown = false;
  // place false re-shows the editor where it already lies and keeps its caret; place true binds it
  // to the current cell and takes that column's maximum length.
  if (place && row_ > 0 && col_ > 0) {
    editorRow_ = row_;
    editorCol_ = col_;
    textMaxLength_ = column(col_).maxLength;
  }
  textShown_ = true;
  if (place) {
    // The caret goes to the end with nothing selected, and the block flag is cleared.
    text_.selStart = static_cast<int>(text_.text.size());
    text_.selLength = 0;
    blockSelected_ = false;
  }
  notify(GridView::Editors);
}

void GridController::showListEditor(int editor, bool place) {
  textShown_ = false;
  for (int e = kList1; e <= kList3; ++e)
    if (e != editor) lists_[static_cast<size_t>(e - 1)].shown = false;
  ListState& l = lists_[static_cast<size_t>(editor - 1)];
  if (place && row_ > 0 && col_ > 0) {
    // The hook runs before the cell text is read, so a cell it changes is what selectMatching
    // matches.
    hooks_->beforeShowEditor(editor, row_, col_);
    editorRow_ = row_;
    editorCol_ = col_;
    const ListConfig& ls = config_.lists[static_cast<size_t>(editor - 1)];
    // rebuildOnShow asks the window for the items every time the list is laid over a cell; the
    // default hook returns the configured items.
    if (ls.rebuildOnShow) l.items = hooks_->listItems(editor, row_, col_, ls.items);
    selectMatching(editor, text(row_, col_));
    l.picked = false;
    // A snapshot of the row's held fields, put back when Escape undoes a pick.
    heldAtShow_ = table_.row(row_).held;
  }
  l.shown = true;
  notify(GridView::Editors);
}

// Selecting by program never writes the cell: a cell whose text is no item keeps it.
void GridController::selectMatching(int editor, const QString& cellText) {
  ListState& l = lists_[static_cast<size_t>(editor - 1)];
  const ListConfig& ls = config_.lists[static_cast<size_t>(editor - 1)];
  int index = -1;
  if (ls.select == ListSelect::Exact) {
    // Exact: an empty cell matches only when the list has an empty item. Otherwise both sides are
    // compared as numbers after trimming, so cell " 5.0" selects item "5", and a cell that is no
    // number selects nothing.
    index = cellText.isEmpty() && !l.items.contains(QString()) ? -1 : static_cast<int>(l.items.indexOf(cellText));
  } else {
    bool ok = false;
    const double v = cellText.trimmed().toDouble(&ok);
    for (int i = 0; ok && i < l.items.size() && index < 0; ++i)
      if (l.items[i].trimmed().toDouble() == v) index = i;
  }
  // With no match the configured default item is selected, or -1 if it is not among the items.
  if (index < 0 && ls.defaultItem) index = static_cast<int>(l.items.indexOf(*ls.defaultItem));
  l.index = index;
  // An editable list's box shows the cell text even when no item matches it.
  if (l.editable) l.editText = cellText;
}

void GridController::setTextEditor(const QString& text, bool toCell) {
  text_.text = text;
  text_.selStart = static_cast<int>(text.size());
  text_.selLength = 0;
  // toCell false only refreshes the editor, as on cell entry, where the cell already holds the
  // text.
  if (toCell) table_.setText(row_, col_, text);
  notify(GridView::Editors | GridView::Cells);
}

void GridController::setListIndex(int editor, int index, bool raiseClick) {
  ListState& l = lists_[static_cast<size_t>(editor - 1)];
  // listClick runs only when the selection really moved.
  const bool moved = l.index != index;
  l.index = index;
  notify(GridView::Editors);
  if (raiseClick && moved) listClick(editor);
}

// ---- cell entry, mouse, selection, scrolling ----

void GridController::enterCell() {
  // FormClosing is a global flag; while it is set, entering a cell does nothing at all.
  if (FormClosing) return;
  // Every entry makes the entered cell the anchor.
  anchorRow_ = row_;
  anchorCol_ = col_;
  if (row_ > 0 && col_ > 0) {
    // The row-delete button is turned off on a data cell; mouseDown turns it on for a press in the
    // row-number column.
    delRowEnabled_ = false;
    entryText_ = text(row_, col_);
    const int e = editorOf(row_, col_);
    // The text is set before showEditor, so showTextEditor puts the caret after the new text.
    if (e == kText) text_.text = entryText_;
    showEditor(e);
    if (e == kText) setTextEditor(text(row_, col_), false);
    hooks_->afterEnterCell(row_, col_);
  } else {
    hideEditors();
  }
  focusTo(kFocusGrid);
  // Only a data cell gives the caption its text; a title or row number leaves it.
  notify(GridView::Buttons | (row_ > 0 && col_ > 0 ? GridView::Caption : 0u));
}

void GridController::mouseDown(int button, int mouseRow, int mouseCol) {
  // Any button but the left one opens the popup outside the title row and leaves the selection.
  if (button != 1) {
    if (mouseRow != 0 && view_) view_->showPopup();
    return;
  }
  // What the grid itself does with the press: move the current cell, or extend the
  // selection, or select a whole row or column through its fixed header.
  if (mouseRow > 0 && mouseCol > 0) {
    if (shiftHeld_) setSelection(mouseRow, mouseCol);
    else setCurrent(mouseRow, mouseCol);
  } else if (mouseRow > 0) {
    // A row header selects the whole row: row 4 of 6 columns gives current (4, 1) and selection
    // end (4, 5).
    setCurrent(mouseRow, 1);
    setSelection(mouseRow, cols() - 1);
  } else if (mouseCol > 0) {
    setCurrent(1, mouseCol);
    setSelection(rows() - 1, mouseCol);
  } else {
    // The corner selects the whole data area.
    setCurrent(1, 1);
    setSelection(rows() - 1, cols() - 1);
  }

  blockSelected_ = false;
  mouseHeld_ = true;
  // Without Shift the pressed cell becomes the anchor, 0 for a header; with Shift the old anchor
  // stays and the block extends from it.
  if (!shiftHeld_) {
    anchorCol_ = mouseCol;
    anchorRow_ = mouseRow;
  }
  // setCurrent has already set the anchor through enterCell; here it is overwritten with the mouse
  // coordinates.
  if (anchorRow_ > 0 && anchorCol_ > 0) {
    if (shiftHeld_) {
      hideEditors();
      // Whether a Shift press counts as a block comes from the configuration.
      if (config_.shiftPressBlocks) blockSelected_ = true;
    } else {
      const int e = editorOf(row_, col_);
      entryText_ = text(row_, col_);
      showEditor(e);
      if (e == kText) setTextEditor(text(row_, col_), false);
      focusTo(kFocusGrid);
    }
  } else {
    blockSelected_ = true;
    // anchorCol_ is 0 for the row header and for the corner, and both enable row delete.
    if (anchorCol_ == 0) delRowEnabled_ = true;
    hideEditors();
  }
  notify(GridView::Buttons | GridView::Selection);
}

void GridController::mouseMove(int mouseRow, int mouseCol) {
  if (!mouseHeld_) return;
  // A drag from a row header extends by whole rows and one from a column header by whole columns:
  // anchorCol_ 0 and mouse row 7 give selection end (7, last column).
  if (anchorCol_ == 0) setSelection(mouseRow, cols() - 1);
  else if (anchorRow_ == 0) setSelection(rows() - 1, mouseCol);
  else setSelection(mouseRow, mouseCol);

  selEndCol_ = colSel_;
  selEndRow_ = rowSel_;
  if (anchorRow_ > 0 && anchorCol_ > 0) {
    // Dragging back onto the anchor shows its editor again without placing it anew.
    if (selEndRow_ == anchorRow_ && selEndCol_ == anchorCol_) {
      showEditor(editorOf(selEndRow_, selEndCol_), false);
      blockSelected_ = false;
    } else {
      // mouseHeld_ is true here, so this always sets the block flag.
      blockSelected_ = shiftHeld_ || mouseHeld_;
      hideEditors();
    }
  }
}

void GridController::mouseUp(int mouseRow, int mouseCol) {
  mouseHeld_ = false;
  // The release cell is recorded unclamped, header coordinates included.
  selEndCol_ = mouseCol;
  selEndRow_ = mouseRow;
}

void GridController::selChange() {
  selEndCol_ = colSel_;
  selEndRow_ = rowSel_;
  // Without a data-cell anchor the selection end is recorded and nothing else changes.
  if (anchorRow_ <= 0 || anchorCol_ <= 0) return;
  if (selEndRow_ == anchorRow_ && selEndCol_ == anchorCol_) {
    showEditor(editorOf(anchorRow_, selEndCol_), false);
    blockSelected_ = false;
    return;
  }
  // Only Shift or a held mouse makes a block. A block across columns hides the editors. A Shift
  // block inside one column shows the editor of the current row in that column, so the current
  // cell stays editable.
  blockSelected_ = shiftHeld_ || mouseHeld_;
  if (blockSelected_ && anchorCol_ != selEndCol_) hideEditors();
  else if (!mouseHeld_) showEditor(editorOf(row_, selEndCol_), false);
}

// Only the editors in the configured scrollHides mask are hidden.
void GridController::scroll() { hideEditors(config_.scrollHides); }

// ---- keys on the grid ----

void GridController::gridKeyDown(int keyCode, int shift) {
  // The editor is determined before the hook, for the cell that was current when the key came.
  const int e = editorOf(row_, col_);
  if (hooks_->gridKeyDown(keyCode, shift)) {
    // handled by the window
  } else if (keyCode == kKeyDelete) {
    // Delete empties a text cell only when no block is selected and the column allows it.
    if (e == kText && !blockSelected_ && column(col_).deleteKeyClears) {
      setTextEditor(QString(), true);
      changed();
    }
  } else if (keyCode == kKeyF2) {
    if (e == kText && textShown_) {
      // F2 selects the whole text so the next key overwrites it.
      text_.selStart = 0;
      text_.selLength = static_cast<int>(text_.text.size());
      notify(GridView::Editors);
      focusTo(kText);
    } else if (e >= kList1 && list(e).shown) {
      focusTo(e);
    }
  }
  // shiftHeld_ needs Shift alone (value 1), but extend tests the bit, so Shift+Ctrl still extends.
  // The movement runs even when the hook handled the key.
  shiftHeld_ = shift == 1;

  const bool extend = (shift & 1) != 0;
  switch (keyCode) {
    case kKeyUp: moveBy(-1, 0, extend); break;
    case kKeyDown: moveBy(1, 0, extend); break;
    case kKeyLeft: moveBy(0, -1, extend); break;
    case kKeyRight: moveBy(0, 1, extend); break;
    // Page keys move 10 rows; setCurrent and setSelection clamp at the edges.
    case kKeyPageUp: moveBy(-10, 0, extend); break;
    case kKeyPageDown: moveBy(10, 0, extend); break;
    case kKeyHome: extend ? setSelection(rowSel_, 1) : setCurrent(row_, 1); break;
    case kKeyEnd: extend ? setSelection(rowSel_, cols() - 1) : setCurrent(row_, cols() - 1); break;
    default: break;
  }
}

void GridController::gridKeyUp(int shift) {
  // Releasing a key while any modifier is still down keeps shiftHeld_.
  if (shift == 0) shiftHeld_ = false;
}

void GridController::gridKeyPress(QChar ch) {
  if (hooks_->gridKeyPress(ch)) return;
  // With typing on the grid turned off, only Enter does something: it moves to the next row.
  if (!config_.typingOnGrid) {
    if (ch == kEnter) NextRow();
    return;
  }
  if (blockSelected_) {
    blockSelected_ = false;
    // The first key after a real block collapses it onto the anchor (row or column 1 for a header
    // anchor) and is consumed without being typed.
    if (shiftHeld_ || col_ != colSel_ || row_ != rowSel_) {
      const int r = anchorRow_ > 0 ? anchorRow_ : 1;
      const int c = anchorCol_ > 0 ? anchorCol_ : 1;
      setCurrent(r, c);
      showEditor(editorOf(r, c));
      return;
    }
  }
  const int e = editorOf(row_, col_);
  // A shown list takes typed keys only when its configuration says so; it then only gets the
  // focus.
  const bool listTakesKeys = e >= kList1 && list(e).shown && config_.lists[static_cast<size_t>(e - 1)].typedKeysFocus;
  if (ch == kBackspace) {
    if (e >= kList1) {
      if (listTakesKeys) focusTo(e);
    } else if (e == kText && !text(row_, col_).isEmpty()) {
      QString t = text(row_, col_);
      t.chop(1);
      changed();
      setTextEditor(t, true);
      if (textShown_) focusTo(kText);
    }
    return;
  }
  if (ch == kEnter) {
    NextRow();
    return;
  }
  // Escape and cells without an editor ignore typing.
  if (ch == kEscape || e == kNoEditor) return;
  if (e >= kList1) {
    if (listTakesKeys) focusTo(e);
    return;
  }
  if (!textShown_) return;
  const ColumnConfig& c = column(col_);
  if (!gridKeyAccepted(c, config_, ch)) {
    // A refused printable character selects the whole text, so the next key overwrites it.
    if (ch.unicode() >= 32) {  // a refused character selects the text; control characters do nothing
      text_.selStart = 0;
      text_.selLength = static_cast<int>(text_.text.size());
      focusTo(kText);
      notify(GridView::Editors);
    }
    return;
  }
  const QChar key = c.upperCase ? ch.toUpper() : ch;
  if (c.keyClass == KeyClass::Digit && config_.firstKeyChecksFirstDigits) {
    changed();
    // A first digit outside firstLo to firstHi is not written, but the table is already marked
    // changed: with '1' to '3', key '7' leaves the cell as it was.
    if (key < c.firstLo || key > c.firstHi) {
      text_.selStart = static_cast<int>(text_.text.size());
      text_.selLength = 0;
      focusTo(kText);
      notify(GridView::Editors);
      return;
    }
  } else if (!(c.keyClass == KeyClass::Digit && config_.zeroKeyLeavesUnchanged && key == u'0')) {
    changed();
  }
  // An accepted key replaces the whole cell text with that one character and hands typing over to
  // the text editor.
  setTextEditor(QString(key), true);
  focusTo(kText);
}

// ---- the text editor ----

void GridController::syncTextEditor(const TextState& state) { text_ = state; }

void GridController::editorKeyDown(int keyCode) {
  // Up and Down leave the editor only when a data row lies beyond the current row in that
  // direction.
  if (keyCode == kKeyUp && row_ > 1) {
    if (config_.upDownHidesEditor) hideEditors(1u << kText);
    setCurrent(row_ - 1, col_);
  } else if (keyCode == kKeyDown && row_ < rows() - 1) {
    if (config_.upDownHidesEditor) hideEditors(1u << kText);
    setCurrent(row_ + 1, col_);
  } else if (keyCode == kKeyDelete) {
    // Delete only marks the table changed; the text is not touched here.
    changed();
  }
}

void GridController::editorKeyPress(QChar ch) {
  if (ch == kEnter) {
    NextRow();
    return;
  }
  const ColumnConfig& c = column(col_);
  if (ch == kEscape) {
    // Putting back a text the cell still holds changes nothing.
    const bool restores = text(row_, col_) != entryText_;
    setTextEditor(entryText_, true);
    focusTo(kFocusGrid);
    if (restores && c.keyClass != KeyClass::Digit) changed();
    return;
  }
  KeyDecision d = editorKey(c, config_, text_, ch);
  // The window may veto any accepted key but Backspace.
  if (d.accept && ch != kBackspace && !hooks_->keyAllowed(col_, text_, d.ch)) d.accept = false;
  // Truncation happens even for a refused key: truncateTo 3 on "12345" with the caret at 5 leaves
  // "123" with the caret at 3.
  if (d.truncateTo >= 0 && text_.text.size() > d.truncateTo) {
    text_.text.truncate(d.truncateTo);
    text_.selStart = std::min(text_.selStart, d.truncateTo);
    text_.selLength = 0;
  }
  if (d.accept) text_ = applyKey(text_, d.ch, textMaxLength_);
  // The cell is written on every key, so it always mirrors the editor.
  table_.setText(row_, col_, text_.text);
  if (d.setsChanged) changed();
  notify(GridView::Editors | GridView::Cells);
}

void GridController::editorTextChanged(const QString& text) {
  // The text box edited itself: the cell follows, but the table is not marked changed.
  text_.text = text;
  table_.setText(row_, col_, text);
  notify(GridView::Cells);
}

void GridController::editorPaste(const QString& pasted) {
  bool taken = false;
  text_ = pasteText(column(col_), config_, text_, pasted, &taken);
  table_.setText(row_, col_, text_.text);
  // Only a paste of which the filter took something marks the table changed.
  if (taken) changed();
  notify(GridView::Editors | GridView::Cells);
}

// ---- list editors ----

void GridController::listChoose(int editor, int index) {
  ListState& l = lists_.at(static_cast<size_t>(editor - 1));
  // An index outside the items becomes -1; only a real move counts as a pick.
  index = index >= 0 && index < l.items.size() ? index : -1;
  if (index != l.index) l.picked = true;
  l.index = index;
  if (l.editable && l.index >= 0) l.editText = l.items[l.index];
  listClick(editor);
}

bool GridController::listKeyAccepted(int editor, const TextState& state, QChar ch) {
  // Fixed lists refuse all typing; editable ones use the text editor's filter, and a key that
  // would need truncation is refused.
  if (!list(editor).editable) return false;
  const KeyDecision d = editorKey(column(col_), config_, state, ch);
  if (d.setsChanged) changed();
  return d.accept && (ch == kBackspace || hooks_->keyAllowed(col_, state, d.ch)) && d.truncateTo < 0;
}

void GridController::listTextEdited(int editor, const QString& text) {
  ListState& l = lists_.at(static_cast<size_t>(editor - 1));
  // Unchanged text does nothing; the index follows an exact item match or -1, and the cell is
  // written and marked only when it differs.
  if (!l.editable || l.editText == text) return;
  l.editText = text;
  l.index = static_cast<int>(l.items.indexOf(text));
  if (text != this->text(row_, col_)) {
    changed();
    table_.setText(row_, col_, text);
    notify(GridView::Cells);
  }
}

void GridController::setListText(int editor, const QString& text) {
  ListState& l = lists_.at(static_cast<size_t>(editor - 1));
  l.editText = text;
  l.index = static_cast<int>(l.items.indexOf(text));
  // The cell is written without marking the table changed.
  table_.setText(row_, col_, text);
  notify(GridView::Cells | GridView::Editors);
}

void GridController::listClick(int editor) {
  const ListState& l = list(editor);
  const QString chosen = l.text();
  const QString old = text(row_, col_);
  // A new text writes the cell and calls afterListChoice, then afterListPick only when an item is
  // selected, since an editable box may hold free text.
  if (chosen != old) {
    changed();
    table_.setText(row_, col_, chosen);
    hooks_->afterListChoice(editor, row_, col_, old);
    if (l.index >= 0) hooks_->afterListPick(editor, row_, col_, l.index);
    notify(GridView::Cells);
  } else if (l.index >= 0 && !l.editable) {
    // The same text on a fixed list is a pick only once the user chose; with blockClick and a
    // block selected the click still marks the table.
    if (l.picked) hooks_->afterListPick(editor, row_, col_, l.index);
    if (config_.lists[static_cast<size_t>(editor - 1)].blockClick && blockSelected_) changed();
  } else if (config_.lists[static_cast<size_t>(editor - 1)].blockClick && blockSelected_) {
    changed();
  }
}

void GridController::listKeyPress(int editor, QChar ch) {
  if (ch == kEnter) {
    // Only a chosen item is written: a list showing no item leaves the cell as it is.
    if (list(editor).index >= 0) {
      setText(row_, col_, list(editor).text());
      if (list(editor).picked) hooks_->afterListPick(editor, row_, col_, list(editor).index);
    }
    // Enter moves on whether or not anything was written.
    NextRow();
  } else if (ch == kEscape) {
    // With KeepWhenBlank and an empty entry text, the list keeps its selection; otherwise it
    // selects what matches the restored text.
    setText(row_, col_, entryText_);
    if (!(config_.listEscape == ListEscape::KeepWhenBlank && entryText_.isEmpty()))
      selectMatching(editor, entryText_);
    // A pick the window noted in the row's held fields goes back with the text.
    if (lists_.at(static_cast<size_t>(editor - 1)).picked && editorRow_ == row_ && row_ > 0 && row_ < rows())
      table_.row(row_).held = heldAtShow_;
    // Cleared so the next Enter or click picks nothing until the user chooses again.
    lists_.at(static_cast<size_t>(editor - 1)).picked = false;
    focusTo(kFocusGrid);
    notify(GridView::Editors);
  }
}

// ---- Delete, ClearCell, rows, sorting ----

void GridController::deleteCommand() {
  // Any answer but Yes leaves everything as it was.
  if (platform::MsgBox(QStringLiteral("Do you want to delete?"), platform::vbYesNo) != platform::vbYes)
    return;
  changed();
  // Shown editors are emptied first. A fixed list is deselected with a click, so listClick writes
  // the empty text and calls the hooks.
  if (textShown_) setTextEditor(QString(), true);
  for (int e = kList1; e <= kList3; ++e) {
    if (list(e).shown && list(e).editable) setListText(e, QString());
    else if (list(e).shown && list(e).index >= 0) setListIndex(e, -1, true);
  }
  // Either only the current clearable cell is cleared, or the whole block through ClearCell.
  if (config_.deleteCurrentOnly) {
    if (row_ > 0 && col_ > 0 && column(col_).clearable) setText(row_, col_, QString());
  } else {
    ClearCell();
  }
  hooks_->afterDelete();
}

GridController::Block GridController::orderedBlock() const {
  // A header anchor counts as row or column 1, and the corners are sorted: anchor (0, 3) with end
  // (5, 1) gives rows 1 to 5, columns 1 to 3.
  Block b{anchorRow_ > 0 ? anchorRow_ : 1, anchorCol_ > 0 ? anchorCol_ : 1, rowSel_, colSel_};
  if (b.c1 > b.c2) std::swap(b.c1, b.c2);
  if (b.r1 > b.r2) std::swap(b.r1, b.r2);
  return b;
}

void GridController::ClearCell() {
  const Block b = orderedBlock();
  // The anchor and the selection end are rewritten as the ordered corners. ClearCell does not mark
  // the table changed; its callers do that.
  anchorRow_ = b.r1;
  anchorCol_ = b.c1;
  selEndRow_ = b.r2;
  selEndCol_ = b.c2;
  // Columns that are not clearable are skipped, and the loops stop at the table's edge.
  for (int c = b.c1; c <= b.c2 && c < cols(); ++c) {
    if (!column(c).clearable) continue;
    for (int r = b.r1; r <= b.r2 && r < rows(); ++r) table_.setText(r, c, QString());
  }
  notify(GridView::Cells);
}

void GridController::NextRow() {
  // On the last row Enter only returns the focus to the grid.
  if (row_ < rows() - 1) setCurrent(row_ + 1, col_);
  else focusTo(kFocusGrid);
}

// Top Row and Last Row bring their row into view also when it is current already and the user
// scrolled it out of sight: the grid itself then has no cell to enter.
void GridController::topRow() {
  setCurrent(1, col_);
  notify(GridView::Current);
}

void GridController::lastRow() {
  setCurrent(rows() - 1, col_);
  notify(GridView::Current);
}

void GridController::sortButton() {
  if (config_.sortButton == SortButton::Toggle) {
    // In toggle mode the caption decides the direction and is then flipped: "&Sort Asc" sorts
    // ascending and becomes "&Sort Desc"; any other caption sorts descending.
    const bool ascending = sortCaption_ == QLatin1String("&Sort Asc");
    sortCaption_ = ascending ? QStringLiteral("&Sort Desc") : QStringLiteral("&Sort Asc");
    notify(GridView::Buttons);
    userSort(ascending);
  } else if (config_.sort.mode == SortMode::Pack) {
    packRows();
  } else {
    userSort(true);
  }
}

void GridController::userSort(bool ascending) {
  hideEditors();
  if (config_.sort.setsChanged) changed();
  // The window's own sort goes first; only when it returns false does the generic sort run, and
  // afterSort runs either way.
  if (!hooks_->sortTable(ascending)) grid::userSort(table_, config_, ascending);
  hooks_->afterSort(ascending);
  notify(GridView::Cells);
}

void GridController::packRows() {
  hideEditors();
  if (config_.sort.setsChanged) changed();
  pack(table_, config_);
  notify(GridView::Cells);
}

// ---- clipboard ----

QString GridController::copyText() const {
  const Block b = orderedBlock();
  QStringList lines;
  for (int r = b.r1; r <= b.r2; ++r) {
    QStringList cells;
    // Secret columns copy as empty cells; rows are joined by CR LF with no trailing break, so a 2
    // x 2 block gives "a\tb\r\nc\td".
    for (int c = b.c1; c <= b.c2; ++c) cells << (column(c).secret ? QString() : text(r, c));
    lines << cells.join(u'\t');
  }
  return lines.join(QStringLiteral("\r\n"));
}

QString GridController::cutText() {
  const QString clip = copyText();
  // The text is taken before clearing; the table is marked changed even when nothing was
  // clearable.
  ClearCell();
  changed();
  return clip;
}

void GridController::pasteBlock(const QString& clip) {
  QString normal = clip;
  // Every line break becomes LF, and one trailing break is dropped, so a copied block followed by
  // a newline gives no extra empty row.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (normal.endsWith(u'\n')) normal.chop(1);
  const QStringList lines = normal.split(u'\n');
  bool any = false;
  // The block lands at the current cell and is clipped at the table's last row and column.
  for (int i = 0; i < lines.size() && row_ + i < rows(); ++i) {
    const QStringList cells = lines[i].split(u'\t');
    for (int j = 0; j < cells.size() && col_ + j < cols(); ++j) {
      const int r = row_ + i, c = col_ + j;
      const int e = editorOf(r, c);
      QString value = cells[j].trimmed();
      if (column(c).secret) continue;  // a secret is typed, never pasted
      if (e == kText) {
        // A text cell passes through its column's paste filter, starting from an empty editor
        // state.
        value = pasteText(column(c), config_, TextState{}, value, nullptr).text;
      } else if (e >= kList1) {
        // A list cell takes an empty value or one of its items; a list rebuilt on show takes any
        // value.
        if (!value.isEmpty() && !list(e).items.contains(value) &&
            !config_.lists[static_cast<size_t>(e - 1)].rebuildOnShow)
          continue;  // a list cell takes only one of its items
      } else {
        continue;
      }
      // Only real differences are written, and the table is marked changed once for the whole
      // paste.
      if (value != text(r, c)) {
        table_.setText(r, c, value);
        any = true;
      }
    }
  }
  if (any) changed();
  notify(GridView::Cells);
}

}  // namespace grid
