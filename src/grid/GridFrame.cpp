/*
 * Turns the GridController's state into Qt widgets and turns widget events back into controller
 * calls. The constructor builds the view, the overlay editors, the buttons, the menu and the
 * labels in that order, registers the frame as the controller's view, then draws. Key, mouse and
 * scroll events are caught by event filters or overrides and forwarded as controller calls. The
 * controller answers through gridChanged, focusTo and showPopup, and syncEditors copies its text,
 * list and caret state back into the widgets. The syncing_ and programScroll_ flags stop those
 * copies from being sent back to the controller as new user input.
 */
#include "grid/GridFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "grid/GridModel.h"
#include "shell/Globals.h"

namespace grid {

namespace {

// Pixels are 1/15 of a twip-based configured width, the usual ratio at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Rounds up, so a configured width is never cut short: 1000 twips gives (1000 + 14) / 15 = 67
// pixels, not 66.
int twips(int t) { return (t + kTwipsPerPixel - 1) / kTwipsPerPixel; }

// The frame's code of a key pressed (key down).
int keyCode(int key) {
  // Keys not listed map to 0, which gridKeyDown still receives, so the controller sees every key
  // down.
  switch (key) {
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_F2: return kKeyF2;
    default: return 0;
  }
}

int shiftState(Qt::KeyboardModifiers m) {
  // A bit mask: Shift 1, Ctrl 2, Alt 4; for example Ctrl+Shift gives 3.
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The character a key types, or a null QChar: Backspace 8, Enter 13, Esc 27, else its text.
QChar typedChar(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Backspace: return kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Escape: return kEscape;
    default: break;
  }
  // A chord with Ctrl, Alt or Meta types nothing, so shortcuts never reach the controller as
  // characters.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString t = e->text();
  // Texts of more than one character and control characters below 32 (other than the three above)
  // give a null QChar.
  return t.size() == 1 && t[0].unicode() >= 32 ? t[0] : QChar();
}

// A text box's text, caret and selection, as the key filter reads them.
TextState stateOf(const QLineEdit* edit) {
  // With a selection, the start is the selection's start and the length is its size; without one,
  // the start is the caret and the length is 0.
  const bool selected = edit->hasSelectedText();
  return {edit->text(), selected ? edit->selectionStart() : edit->cursorPosition(),
          selected ? static_cast<int>(edit->selectedText().size()) : 0};
}

// Shift+Insert counts as paste as well as the platform's paste sequence.
bool isPaste(const QKeyEvent* e) {
  return e->matches(QKeySequence::Paste) ||
         (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier);
}

// The row-number column. Its width is fixed to the grid's first column, so the view has no use
// for a size measured from its texts; measuring them (the view asks on every layout) costs more
// than the whole rest of a layout on a long table.
class RowHeader : public QHeaderView {
 public:
  explicit RowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
  QSize sizeHint() const override {
    // Until applyWidths fixes the width (minimum equal to maximum), the header measures itself as
    // usual.
    if (minimumWidth() != maximumWidth()) return QHeaderView::sizeHint();
    return {maximumWidth(), defaultSectionSize()};
  }
};

}  // namespace

// ---- text editor ----

GridLineEdit::GridLineEdit(GridFrame& frame, QWidget* parent) : QLineEdit(parent), frame_(frame) {
  // The box's own context menu is replaced; the signal opens the frame's Edit menu instead.
  setContextMenuPolicy(Qt::CustomContextMenu);
  setAcceptDrops(true);
}

// No key reaches QLineEdit directly: the frame decides, and calls nativeKey for keys the box
// handles itself.
void GridLineEdit::keyPressEvent(QKeyEvent* event) { frame_.lineEditKey(event); }

void GridLineEdit::dragEnterEvent(QDragEnterEvent* event) {
  // Only text can be dropped; other drags are not accepted.
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void GridLineEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void GridLineEdit::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) return;
  // A drop goes through the same path as a paste, so the controller applies its rules to the
  // dropped text.
  frame_.lineEditPaste(event->mimeData()->text());
  event->acceptProposedAction();
}

// ---- frame ----

GridFrame::GridFrame(GridController& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
  setObjectName(QStringLiteral("gridFrame"));
  // The order matters: the editors are children of mgTest's viewport, and the buttons and labels
  // are appended to the layout buildGrid creates.
  buildGrid();
  buildEditors();
  buildButtons();
  buildMenu();
  buildLabels();
  // The view is registered only after every widget exists, because the controller may call
  // gridChanged or focusTo at once.
  grid_.setView(this);
  reload();
}

// Unregisters the frame so the controller makes no further calls into a destroyed widget.
GridFrame::~GridFrame() { grid_.setView(nullptr); }

void GridFrame::buildGrid() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const GridConfig& config = grid_.config();
  QVBoxLayout* gridLayout = layout;
  // An empty caption means no group box; the grid goes straight into the frame's layout.
  if (!config.frameCaption.isEmpty()) {
    frame = new QGroupBox(config.frameCaption, this);
    frame->setObjectName(QStringLiteral("frame"));
    gridLayout = new QVBoxLayout(frame);
    layout->addWidget(frame, 1);
  }
  mgTest = new QTableView(this);
  mgTest->setObjectName(QStringLiteral("mgTest"));
  auto* rowHeader = new RowHeader(mgTest);
  rowHeader->setSectionsClickable(true);  // as the view's own header
  mgTest->setVerticalHeader(rowHeader);
  model_ = new GridModel(grid_, this);
  mgTest->setModel(model_);
  // The view's own selection and editing are off; the controller owns selection and editing, and
  // the overlay editors do the typing.
  mgTest->setSelectionMode(QAbstractItemView::NoSelection);
  mgTest->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mgTest->setFocusPolicy(Qt::StrongFocus);
  mgTest->setTabKeyNavigation(false);
  mgTest->setWordWrap(false);
  mgTest->horizontalHeader()->setHighlightSections(false);
  mgTest->verticalHeader()->setHighlightSections(false);
  mgTest->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  mgTest->verticalHeader()->setVisible(config.showRowNumbers);
  // The filters on the view and on the viewports of the cell area and both headers send their keys
  // and mouse events to eventFilter.
  mgTest->installEventFilter(this);
  mgTest->viewport()->installEventFilter(this);
  mgTest->horizontalHeader()->viewport()->installEventFilter(this);
  mgTest->verticalHeader()->viewport()->installEventFilter(this);
  // Any scroll bar move reaches the controller, except moves the frame makes itself (see
  // programScroll_).
  connect(mgTest->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
  connect(mgTest->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
  gridLayout->addWidget(mgTest, 1);
  if (frame) gridLayout->setContentsMargins(6, 6, 6, 6);
}

void GridFrame::buildEditors() {
  std::array<bool, kEditorCount> used{};
  for (const ColumnConfig& c : grid_.config().columns)
    if (c.editor >= 0 && c.editor < kEditorCount) used[static_cast<size_t>(c.editor)] = true;
  QWidget* port = mgTest->viewport();
  if (used[kText]) {
    txtMask = new GridLineEdit(*this, port);
    txtMask->setObjectName(QStringLiteral("txtMask"));
    txtMask->hide();
    // syncing_ is set while syncEditors writes the text, so only changes the box makes itself
    // reach the controller.
    connect(txtMask, &QLineEdit::textChanged, this, [this](const QString& t) {
      if (syncing_) return;
      syncTextEditor();  // the box edited itself (Delete, Cut): keep its caret
      grid_.editorTextChanged(t);
    });
    connect(txtMask, &QWidget::customContextMenuRequested, this, [this] {
      // The box is disabled and re-enabled before the frame's menu opens.
      txtMask->setEnabled(false);
      txtMask->setEnabled(true);
      showPopup();
    });
  }
  QComboBox** combos[] = {&cmbMask, &cmbMask2, &cmbMask3};
  for (int e = kList1; e <= kList3; ++e) {
    if (!used[static_cast<size_t>(e)]) continue;
    auto* cmb = new QComboBox(port);
    cmb->setObjectName(QString::fromLatin1(editorName(e)));
    cmb->setFocusPolicy(Qt::StrongFocus);
    cmb->hide();
    // Editability comes from the list's state at build time; syncEditors does not change it later.
    cmb->setEditable(grid_.list(e).editable);
    cmb->installEventFilter(this);
    connect(cmb, &QComboBox::activated, this, [this, e](int index) {
      if (!syncing_) grid_.listChoose(e, index);
    });
    if (QLineEdit* edit = cmb->lineEdit()) {
      // NoInsert keeps typed text out of the item list; the list's items come only from the
      // controller's state.
      cmb->setInsertPolicy(QComboBox::NoInsert);
      edit->installEventFilter(this);
      connect(edit, &QLineEdit::textEdited, this, [this, e](const QString& t) {
        if (!syncing_) grid_.listTextEdited(e, t);
      });
    }
    *combos[e - 1] = cmb;
  }
  // Every row is as tall as the taller of a default combo box and a default line edit, so either
  // overlay fits a cell.
  int height = QComboBox().sizeHint().height();
  height = std::max(height, QLineEdit().sizeHint().height());
  mgTest->verticalHeader()->setDefaultSectionSize(height);
}

void GridFrame::buildButtons() {
  const GridConfig& config = grid_.config();
  buttons_ = new QHBoxLayout;
  auto add = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Tab-only focus means a click on a button leaves the focus in the grid or its editor.
    b->setFocusPolicy(Qt::TabFocus);
    buttons_->addWidget(b);
    return b;
  };
  if (config.topLastButtons) {
    cmdTopRow = add("cmdTopRow", QStringLiteral("&Top Row"));
    cmdLastRow = add("cmdLastRow", QStringLiteral("&Last Row"));
    connect(cmdTopRow, &QPushButton::clicked, this, [this] { grid_.topRow(); });
    connect(cmdLastRow, &QPushButton::clicked, this, [this] { grid_.lastRow(); });
  }
  if (config.delRowButton) {
    cmdDelRow = add("cmdDelRow", QStringLiteral("&Del Row"));
    cmdDelRow->setEnabled(false);
    // The button starts disabled; gridChanged with Buttons sets it from delRowEnabled.
    connect(cmdDelRow, &QPushButton::clicked, this, [this] { grid_.deleteCommand(); });
  }
  if (config.sortButton != SortButton::None) {
    cmdSort = add("cmdSort", config.sortCaption);
    cmdSort->setVisible(config.sortButtonShown);
    connect(cmdSort, &QPushButton::clicked, this, [this] { grid_.sortButton(); });
  }
  buttons_->addStretch(1);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons_);
}

void GridFrame::buildMenu() {
  const GridConfig& config = grid_.config();
  mnu_edit = new QMenu(QStringLiteral("Edit"), this);
  mnu_edit->setObjectName(QStringLiteral("mnu_edit"));
  // Every item is created and connected; the config only decides whether it is visible.
  auto item = [this](const char* name, const QString& caption, bool shown) {
    QAction* a = mnu_edit->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setVisible(shown);
    return a;
  };
  mnu_delete = item("mnu_delete", QStringLiteral("Delete"), config.popupDelete);
  mnu_copy = item("mnu_copy", QStringLiteral("Copy"), config.popupCopy);
  mnu_cut = item("mnu_cut", QStringLiteral("Cut"), config.popupCut);
  mnu_paste = item("mnu_paste", QStringLiteral("Paste"), config.popupPaste);
  mnu_Sort = mnu_edit->addMenu(QStringLiteral("Sort"));
  mnu_Sort->setObjectName(QStringLiteral("mnu_Sort"));
  mnu_Sort->menuAction()->setVisible(config.popupSort);
  mnu_Sort_AZ = mnu_Sort->addAction(QStringLiteral("เรียงจากน้อยไปมาก"));
  mnu_Sort_AZ->setObjectName(QStringLiteral("mnu_Sort_AZ"));
  mnu_Sort_ZA = mnu_Sort->addAction(QStringLiteral("เรียงจากมากไปน้อย"));
  mnu_Sort_ZA->setObjectName(QStringLiteral("mnu_Sort_ZA"));
  connect(mnu_delete, &QAction::triggered, this, [this] { grid_.deleteCommand(); });
  connect(mnu_copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(grid_.copyText()); });
  connect(mnu_cut, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(grid_.cutText()); });
  connect(mnu_paste, &QAction::triggered, this, [this] { grid_.pasteBlock(QApplication::clipboard()->text()); });
  connect(mnu_Sort_AZ, &QAction::triggered, this, [this] { grid_.userSort(true); });
  connect(mnu_Sort_ZA, &QAction::triggered, this, [this] { grid_.userSort(false); });
}

void GridFrame::buildLabels() {
  const GridConfig& config = grid_.config();
  if (!config.statusLabels && !config.changedFlagTimer) return;
  auto* row = new QHBoxLayout;
  for (int i = 1; i <= 7; ++i) {
    // Labels 1 to 6 exist only with statusLabels, and label 7 only with changedFlagTimer.
    if (i <= 6 ? !config.statusLabels : !config.changedFlagTimer) continue;
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label%1").arg(i));
    // The labels show the frame's inner state; most windows keep them out of sight.
    if (i == 7 || !config.statusLabelsShown) label->hide();
    labels[static_cast<size_t>(i)] = label;
    row->addWidget(label);
  }
  row->addStretch(1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  // The timer is made only with changedFlagTimer, the same condition that creates labels[7], which
  // its slot writes to.
  if (config.changedFlagTimer) {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every 500 ms label 7 is set to DataChanged as "True" or "False".
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
      labels[7]->setText(DataChanged ? QStringLiteral("True") : QStringLiteral("False"));
    });
    Timer1->start();
  }
}

QComboBox* GridFrame::listEditor(int editor) const {
  switch (editor) {
    case kList1: return cmbMask;
    case kList2: return cmbMask2;
    case kList3: return cmbMask3;
    // kText and any other number give nullptr, which callers take as no combo box.
    default: return nullptr;
  }
}

void GridFrame::measureColumns() {
  // The room each column needs, in the grid's font: its title, the longest text its editor
  // takes (the typing limit in the widest character the column accepts), its list's items and
  // every text it holds now. A cell paints its text inside the column less the grid line and
  // the item margins, and cuts a text even a fraction of a pixel wider than that: texts are
  // measured exactly and rounded up.
  const auto& cols = grid_.config().columns;
  const QFontMetricsF fm(mgTest->font());
  const QFontMetrics titles = mgTest->horizontalHeader()->fontMetrics();
  const int gridLine = mgTest->showGrid() ? 1 : 0;
  // cellMargin is both focus frame margins plus one pixel each, plus the grid line; with a margin
  // of 1 and a grid shown it is 2*(1+1)+1 = 5.
  const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mgTest) + 1) + gridLine;
  const int titleMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, mgTest->horizontalHeader());
  auto advance = [&fm](const QString& text) { return int(std::ceil(fm.horizontalAdvance(text))); };
  auto widestChar = [&fm](const QString& chars) {
    int w = 0;
    for (const QChar c : chars) w = std::max(w, int(std::ceil(fm.horizontalAdvance(c))));
    return w;
  };
  // Free text: the mean width of the capital letters, so a name in capitals shows whole.
  const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const int freeChar = int(std::ceil(fm.horizontalAdvance(capitals) / qreal(capitals.size())));
  const int rows = grid_.rows();
  needed_.assign(cols.size(), 0);
  for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
    const ColumnConfig& col = cols[static_cast<size_t>(c)];
    // Column 0 is the row header: it has no title of its own, and its texts are measured in the
    // header font with the header margin.
    const QFontMetrics& head = c == 0 ? mgTest->fontMetrics() : titles;
    int w = c == 0 ? 0 : head.horizontalAdvance(grid_.text(0, c)) + titleMargin;
    // The larger of the two limits sets the room for typing; for example a digit column of 5
    // characters with a widest digit of 7 px and cellMargin 5 needs 5*7+5 = 40 px.
    const int chars = std::max(col.maxLength, col.typedLimit);
    if (col.editor == kText && chars > 0) {
      int each = freeChar;
      if (col.secret) each = int(std::ceil(fm.horizontalAdvance(u'*')));
      else if (col.keyClass == KeyClass::Digit) each = widestChar(QStringLiteral("0123456789"));
      else if (col.keyClass == KeyClass::Custom) each = widestChar(col.allowed);
      w = std::max(w, chars * each + cellMargin);
    }
    if (col.editor >= kList1 && col.editor <= kList3)
      for (const QString& item : grid_.list(col.editor).items) w = std::max(w, advance(item) + cellMargin);
    // Row 0 holds the titles, measured above, so cell texts start at row 1.
    for (int r = 1; r < rows; ++r) {
      const QString& text = grid_.text(r, c);
      if (text.isEmpty()) continue;
      // A secret column shows one asterisk per character, so its width is the count times the
      // asterisk's width, not the width of the text.
      const int shown = col.secret ? int(std::ceil(text.size() * fm.horizontalAdvance(u'*'))) : advance(text);
      w = std::max(w, shown + (c == 0 ? titleMargin : cellMargin));
    }
    needed_[static_cast<size_t>(c)] = w;
  }
}

int GridFrame::columnWidth(int c) const {
  const auto& cols = grid_.config().columns;
  // The configured width is a floor: 1200 twips is 80 px, and a column that needs 95 px gets 95.
  const int configured = twips(cols[static_cast<size_t>(c)].widthTwips);
  // Before measureColumns has run, needed_ is empty and only the configured width counts.
  return c < static_cast<int>(needed_.size()) ? std::max(configured, needed_[static_cast<size_t>(c)]) : configured;
}

void GridFrame::applyWidths() {
  const auto& cols = grid_.config().columns;
  // Config column 0 is the row header, so its width fixes the header, which RowHeader's sizeHint
  // then reports.
  if (!cols.empty()) mgTest->verticalHeader()->setFixedWidth(columnWidth(0));
  int width = mgTest->verticalHeader()->isVisible() ? mgTest->verticalHeader()->width() : 0;
  for (int c = 1; c < static_cast<int>(cols.size()); ++c) {
    // Config column c is model column c - 1, because the model leaves out the header column.
    mgTest->setColumnWidth(c - 1, columnWidth(c));
    width += columnWidth(c);
  }
  // The grid is as wide as its columns (and a scroll bar), not as the window, and never
  // narrower: every column shows whole without a horizontal scroll bar.
  width += 2 * mgTest->frameWidth() + mgTest->verticalScrollBar()->sizeHint().width();
  mgTest->setMaximumWidth(width);
  mgTest->setMinimumWidth(width);
  // The group box may grow only 12 px beyond the grid and its own margins.
  if (frame) frame->setMaximumWidth(width + frame->contentsMargins().left() + frame->contentsMargins().right() + 12);
}

void GridFrame::reload() {
  // The model takes the table's new shape first, so the columns are measured against the rows now
  // loaded.
  model_->reshape();
  measureColumns();
  applyWidths();
  gridChanged(All);
}

// ---- controller -> widgets ----

void GridFrame::gridChanged(unsigned what) {
  // The widths are applied again only when refresh reports true, and only for cell, current-cell
  // or selection changes.
  if ((what & (Cells | Current | Selection)) && model_->refresh()) applyWidths();
  if ((what & Current) && grid_.row() > 0 && grid_.col() > 0) {
    // Set around scrollTo so that the scroll bar moves it causes are not passed to the controller
    // as a user scroll.
    programScroll_ = true;
    // The controller's 1-based row and column are turned into the model's 0-based index; NoUpdate
    // moves the current cell without selecting anything.
    const QModelIndex current = model_->index(grid_.row() - 1, grid_.col() - 1);
    mgTest->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    mgTest->scrollTo(current);
    programScroll_ = false;
  }
  // The editors are synced on every change, whatever bits are set, so they always follow the
  // current cell.
  syncEditors();
  if (what & Buttons) {
    if (cmdDelRow) cmdDelRow->setEnabled(grid_.delRowEnabled());
    if (cmdSort) cmdSort->setText(grid_.sortCaption());
  }
  if ((what & Caption) && grid_.config().captionFromCell) Q_EMIT captionWanted(grid_.entryText());
  syncLabels();
}

void GridFrame::placeOverlay(QWidget* editor, bool list) {
  const int r = grid_.editorRow(), c = grid_.editorCol();
  // A row or column of 0 or less is a header or no cell, and the editor keeps its place.
  if (r <= 0 || c <= 0) return;
  const QRect cell = mgTest->visualRect(model_->index(r - 1, c - 1));
  const int h = mgTest->verticalHeader()->defaultSectionSize();
  // A list box is one pixel wider and starts one pixel further left; the text box starts one pixel
  // lower and is one pixel shorter.
  if (list) editor->setGeometry(cell.left() - 1, cell.top(), cell.width() + 1, h);
  else editor->setGeometry(cell.left(), cell.top() + 1, cell.width(), h - 1);
}

void GridFrame::syncEditors() {
  // While this is set, the textChanged, activated and textEdited handlers do nothing, so the
  // writes below are not sent back as edits.
  syncing_ = true;
  if (txtMask) {
    const TextState& t = grid_.textEditor();
    const bool shown = grid_.shownEditor() == kText;
    if (shown) placeOverlay(txtMask, false);
    // Without a limit from the controller the box gets 32767, QLineEdit's default maximum.
    txtMask->setMaxLength(grid_.textMaxLength() > 0 ? grid_.textMaxLength() : 32767);
    txtMask->setEchoMode(editingSecret() ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);
    // The text is written only when it differs, so an unchanged box keeps its undo state and emits
    // no change.
    if (txtMask->text() != t.text) txtMask->setText(t.text);
    if (t.selLength > 0) txtMask->setSelection(t.selStart, t.selLength);
    else txtMask->setCursorPosition(t.selStart);
    if (shown) txtMask->raise();
    txtMask->setVisible(shown);
  }
  for (int e = kList1; e <= kList3; ++e) {
    QComboBox* cmb = listEditor(e);
    if (!cmb) continue;
    const ListState& l = grid_.list(e);
    QStringList items;
    for (int i = 0; i < cmb->count(); ++i) items << cmb->itemText(i);
    // The items are rebuilt only when they differ, since clear() also resets the current index.
    if (items != l.items) {
      cmb->clear();
      cmb->addItems(l.items);
    }
    if (cmb->currentIndex() != l.index) cmb->setCurrentIndex(l.index);
    if (l.editable && cmb->currentText() != l.editText) cmb->setEditText(l.editText);
    if (l.shown) {
      placeOverlay(cmb, true);
      // Raised before being shown, so it sits above the other overlays in the viewport.
      cmb->raise();
    }
    cmb->setVisible(l.shown);
  }
  syncing_ = false;
}

void GridFrame::syncLabels() {
  auto set = [this](int i, const QString& text) {
    if (labels[static_cast<size_t>(i)]) labels[static_cast<size_t>(i)]->setText(text);
  };
  set(1, QString::number(grid_.anchorCol()));
  set(2, QString::number(grid_.anchorRow()));
  set(3, QString::number(grid_.selEndCol()));
  set(4, QString::number(grid_.selEndRow()));
  set(5, QStringLiteral("Enter cell"));
  set(6, grid_.blockSelected() ? QStringLiteral("True") : QStringLiteral("False"));
}

void GridFrame::focusTo(int target) {
  QWidget* w = target == kText ? static_cast<QWidget*>(txtMask) : listEditor(target);
  // kFocusGrid, or an editor that was never created, gives the focus to the grid.
  if (target == kFocusGrid || !w) w = mgTest;
  // A hidden editor does not take the focus; the grid always does.
  if (w->isVisible() || w == mgTest) w->setFocus(Qt::OtherFocusReason);
}

void GridFrame::showPopup() { mnu_edit->popup(QCursor::pos()); }

// ---- widgets -> controller ----

void GridFrame::scrolled() {
  // Moves caused by gridChanged's scrollTo are ignored; only user scrolls reach the controller.
  if (programScroll_) return;
  grid_.scroll();
}

bool GridFrame::eventFilter(QObject* watched, QEvent* event) {
  // The grid eats every key press and release; gridKey decides what the controller sees.
  if (watched == mgTest && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return gridKey(static_cast<QKeyEvent*>(event));
  // All viewport events go to gridMouse, which returns false for anything that is not a mouse
  // event, so painting and the rest go on as usual.
  if (watched == mgTest->viewport()) return gridMouse(event, 0);
  if (watched == mgTest->horizontalHeader()->viewport()) return gridMouse(event, Qt::Horizontal);
  if (watched == mgTest->verticalHeader()->viewport()) return gridMouse(event, Qt::Vertical);
  for (int e = kList1; e <= kList3; ++e) {
    QComboBox* cmb = listEditor(e);
    if (!cmb || event->type() != QEvent::KeyPress) continue;
    if (watched != cmb && watched != cmb->lineEdit()) continue;
    auto* ke = static_cast<QKeyEvent*>(event);
    const QChar ch = typedChar(ke);
    // Enter and Escape in a list go to the controller and are eaten, so the combo box never acts
    // on them itself.
    if (ch == kEnter || ch == kEscape) {
      grid_.listKeyPress(e, ch);
      return true;
    }
    QLineEdit* edit = cmb->lineEdit();
    if (edit && watched == edit) {
      // Paste, undo and redo in an editable list's text are dropped; text reaches it only by
      // typing.
      if (isPaste(ke) || ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Redo)) return true;
      if (!ch.isNull()) {
        // A typed character the controller refuses is eaten; an accepted one goes on to the line
        // edit, whose textEdited then reports the result.
        if (!grid_.listKeyAccepted(e, stateOf(edit), ch)) return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool GridFrame::gridKey(QKeyEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    // Auto-repeated releases are skipped, so a held key gives one key up when it is let go.
    if (!event->isAutoRepeat()) grid_.gridKeyUp(shiftState(event->modifiers()));
    return true;
  }
  // Tab and Backtab are passed on so the focus can leave the grid.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return false;
  // Paste goes to the controller only when the config shows the Paste item; otherwise it falls
  // through as an ordinary key.
  if (isPaste(event) && grid_.config().popupPaste) {
    grid_.pasteBlock(QApplication::clipboard()->text());
    return true;
  }
  // Key down always comes first, then key press only for a key that types a character; for example
  // Enter gives gridKeyDown(0, 0) and then gridKeyPress(13).
  grid_.gridKeyDown(keyCode(event->key()), shiftState(event->modifiers()));
  const QChar ch = typedChar(event);
  if (!ch.isNull()) grid_.gridKeyPress(ch);
  return true;
}

bool GridFrame::gridMouse(QEvent* event, int header) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint pos = me->position().toPoint();
  int r = -1, c = -1;
  if (header == Qt::Horizontal) {
    const int s = mgTest->horizontalHeader()->logicalIndexAt(pos);
    // A title cell is row 0 and a row-number cell is column 0; cells inside the grid are shifted
    // by one in both directions.
    if (s >= 0) r = 0, c = s + 1;
  } else if (header == Qt::Vertical) {
    const int s = mgTest->verticalHeader()->logicalIndexAt(pos);
    if (s >= 0) r = s + 1, c = 0;
  } else {
    const QModelIndex idx = mgTest->indexAt(pos);
    if (idx.isValid()) r = idx.row() + 1, c = idx.column() + 1;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    // A press outside every cell is eaten without a call, so the view never acts on it.
    if (r < 0) return true;
    // Button codes: left 1, right 2, anything else 4.
    const int button = me->button() == Qt::LeftButton ? 1 : (me->button() == Qt::RightButton ? 2 : 4);
    if (button == 1) mgTest->setFocus(Qt::MouseFocusReason);
    grid_.mouseDown(button, r, c);
  } else if (type == QEvent::MouseMove) {
    // A move counts only as a left-button drag over a cell.
    if ((me->buttons() & Qt::LeftButton) && r >= 0) grid_.mouseMove(r, c);
  } else if (me->button() == Qt::LeftButton) {
    // Only a left release is passed on; a release outside the grid is clamped to row 0 and column
    // 0.
    grid_.mouseUp(std::max(r, 0), std::max(c, 0));
  }
  // Every mouse event here is eaten, so the view's own clicking and dragging never run.
  return true;
}

void GridFrame::lineEditKey(QKeyEvent* event) {
  const int code = keyCode(event->key());
  // Up and Down leave the text box through the controller, which moves the current cell.
  if (code == kKeyUp || code == kKeyDown) {
    grid_.editorKeyDown(code);
    return;
  }
  if (isPaste(event)) {
    lineEditPaste(QApplication::clipboard()->text());
    return;
  }
  // Undo and Redo are dropped, so the box's text changes only through the controller or the box's
  // own keys allowed below.
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return;
  if (code == kKeyDelete || event->matches(QKeySequence::Cut)) {
    // The controller hears Delete (and Cut, as Delete) first; then the box deletes itself, and its
    // textChanged reports the new text.
    grid_.editorKeyDown(kKeyDelete);
    txtMask->nativeKey(event);
    return;
  }
  const QChar ch = typedChar(event);
  if (ch.isNull()) {
    // Keys that type nothing, such as Left, Right, Home and End, are left to the box.
    txtMask->nativeKey(event);
    return;
  }
  // The controller gets the box's current caret and selection before it decides what the typed
  // character does; the box itself is not changed here, and syncEditors writes the result back.
  syncTextEditor();
  grid_.editorKeyPress(ch);
}

bool GridFrame::editingSecret() const {
  const auto& cols = grid_.config().columns;
  const int c = grid_.editorCol();
  // Columns 0 and past the end count as not secret.
  return c > 0 && c < static_cast<int>(cols.size()) && cols[static_cast<size_t>(c)].secret;
}

void GridFrame::lineEditPaste(const QString& text) {
  if (editingSecret()) return;  // a secret is typed, never pasted
  // As with a key, the caret and selection are sent first so the controller knows where the paste
  // goes.
  syncTextEditor();
  grid_.editorPaste(text);
}

// The text box's text, caret and selection, as the key filter needs them.
void GridFrame::syncTextEditor() { grid_.syncTextEditor(stateOf(txtMask)); }

}  // namespace grid
