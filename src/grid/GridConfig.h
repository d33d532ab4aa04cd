#pragma once
// What a grid window tells the grid editor about itself: its columns, the editor of each
// column, the lists of its list editors, the key rules of its text columns, the buttons and
// pop-up items it shows, how it sorts, and the options in which grid windows differ.
//
// Column 0 is the row-number column and row 0 the title row; both are fixed. Data cells are
// rows 1 to rows - 1 and columns 1 to columns.size() - 1.

#include <QChar>
#include <QString>
#include <QStringList>
#include <Qt>
#include <array>
#include <optional>
#include <vector>

namespace grid {

// The overlay editors: the text editor txtMask and the list editors cmbMask, cmbMask2, cmbMask3.
enum Editor : int { kNoEditor = -1, kText = 0, kList1 = 1, kList2 = 2, kList3 = 3 };
inline constexpr int kEditorCount = 4;

// Object names of the editors, by Editor.
const char* editorName(int editor);

enum class KeyClass {
  Free,    // any printable character
  Digit,   // "0" to "9"
  Custom,  // the characters of ColumnConfig::allowed
};

struct ColumnConfig {
  QString title;
  int widthTwips = 1000;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  int editor = kNoEditor;  // kText, kList1..kList3, or kNoEditor (read-only column)

  // Text columns: the text editor's length limit (0: none) and the key filter.
  int maxLength = 0;
  KeyClass keyClass = KeyClass::Free;
  QString allowed;                 // KeyClass::Custom
  int typedLimit = 0;              // typing stops at this many characters (0: none)
  QChar firstLo = u'0', firstHi = u'9';  // digits allowed first in an empty text
  int twoDigitMax = 0;             // largest two-digit value typing may build (0: none)
  bool limitOverSelection = false;  // the typed limit holds even when text is selected
  bool upperCase = false;          // typed letters are put in upper case
  QString firstKeys;               // keys typed on the grid that may start the text ("": the class)

  // The Delete key on the grid blanks a cell of this text column.
  bool deleteKeyClears = true;
  // The Edit menu's Delete (ClearCell) blanks this column.
  bool clearable = true;
  // A secret (a password): the cell shows one "*" per character, its text editor shows the
  // text only while it has the focus, and nothing is copied from it or pasted into it.
  bool secret = false;
};

// A column with its title, width and editor; the key settings are set on the result.
inline ColumnConfig column(const QString& title, int widthTwips, int editor = kNoEditor,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  ColumnConfig c;
  c.title = title;
  c.widthTwips = widthTwips;
  c.editor = editor;
  c.align = align;
  return c;
}

// How a list editor selects its item when it is laid over a cell.
enum class ListSelect {
  Exact,    // the item whose text equals the cell's text, else none
  Numeric,  // the item whose numeric value equals the cell's, else none
};

struct ListConfig {
  QStringList items;              // the fixed items, or the ones the window's load fills in
  bool rebuildOnShow = false;     // the items are asked of GridHooks::listItems at every showing
  std::optional<QString> defaultItem;  // selected when no item matches the cell
  bool blockClick = false;        // a choice equal to the cell marks changed while a block is selected
  // The list's box takes typed text too (a value or an item): typed keys go through the column's
  // key filter and every change of the text goes into the cell and marks the table changed.
  bool editable = false;
  ListSelect select = ListSelect::Exact;
  // A key typed on the grid (Backspace included) over a cell of this list gives it the focus.
  bool typedKeysFocus = true;
};

enum class SortButton {
  None,    // no cmdSort
  Toggle,  // caption names the next order ("&Sort Desc" first, then "&Sort Asc")
  Fixed,   // one caption; sorts ascending, or packs
};

enum class SortMode {
  None,
  Keys,  // user sort on the key columns
  Pack,  // rows holding any text to the top, in their order
};

struct SortConfig {
  SortMode mode = SortMode::None;
  std::vector<int> keyColumns{1, 2};
  // Put in front of a non-blank first key for the comparison only ("9": shorter numbers first).
  QString mark;
  bool setsChanged = true;  // the user sort (or pack) marks the table changed
};

// How the selected cells are drawn.
enum class Colours {
  CurrentCell,  // the current cell inverted (window-text back, white text); a block highlighted
  Selection,    // every selected cell inverted
};

// What Esc in a list editor selects again after putting the entry text back.
enum class ListEscape {
  SelectEntry,     // the item equal to the entry text, none when there is none
  KeepWhenBlank,   // the same, but a blank entry text leaves the list's selection as it is
};

struct GridConfig {
  int rows = 2;                        // with the title row
  std::vector<ColumnConfig> columns;     // [0] is the row-number column
  std::array<ListConfig, 3> lists;       // cmbMask, cmbMask2, cmbMask3 (used when a column names it)
  bool showRowNumbers = true;          // column 0 visible
  int rowNumberBase = 1;               // column 0 of row r shows r - 1 + base
  int rowNumberWidth = 0;              // digits, zero-padded (0: plain)
  QString frameCaption;                // a titled frame around the grid ("" none)

  // Keys (see KeyFilter).
  bool typingOnGrid = true;            // characters typed on the grid start an edit
  bool firstKeyChecksFirstDigits = false;
  bool zeroKeyLeavesUnchanged = false;
  bool upDownHidesEditor = false;
  bool barSeparated = true;            // cells are fields of "|"-separated records: "|" refused

  // Mouse and selection.
  bool shiftPressBlocks = false;       // a Shift+press on a data cell sets BlockSelected at once
  unsigned scrollHides = 0xF;          // bit per Editor: hidden when the grid scrolls
  Colours colours = Colours::CurrentCell;
  ListEscape listEscape = ListEscape::SelectEntry;
  bool captionFromCell = false;        // the window caption shows the entry text

  // Buttons, pop-up items, status.
  bool topLastButtons = true;
  bool delRowButton = true;
  SortButton sortButton = SortButton::None;
  QString sortCaption = QStringLiteral("&Sort Desc");
  bool sortButtonShown = true;         // cmdSort exists but is hidden when false
  SortConfig sort;
  bool deleteCurrentOnly = false;      // the Edit menu's Delete clears the current cell, not the block
  bool popupDelete = true;
  bool popupCopy = false;
  bool popupCut = false;
  bool popupPaste = false;
  bool popupSort = false;
  bool statusLabels = false;           // Label1..Label6
  bool statusLabelsShown = false;      // Label1..Label6 in view; else they are kept out of sight
  bool changedFlagTimer = false;       // Label7, never in view, takes DataChanged every 500 ms

  int dataCols() const { return static_cast<int>(columns.size()) - 1; }
};

}  // namespace grid
