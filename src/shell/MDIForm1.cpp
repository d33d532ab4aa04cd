#include "shell/MDIForm1.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QTreeWidget>

#include "shell/CommandTable.h"
#include "shell/Globals.h"
#include "shell/ShellOps.h"

namespace {
MDIForm1* g_instance = nullptr;

constexpr int kTreeBottomTwips = 1350;  // window height not given to the tree
constexpr int kTreeRightTwips = 50;     // gap right of the tree in its pane
constexpr int kPaneMinTwips = 1000;
constexpr int kPaneMarginTwips = 1500;  // the pane stays this much narrower than the window
constexpr int kPaneStepTwips = 50;
constexpr int kSplitterPixels = 8;  // wide enough to grab, as a splitter handle

// The first size: room for the whole command tree and the largest table window. It fits a
// 1366x768 screen with a task bar and the window's frame; a smaller screen gets all of its
// room (less a frame) and the scroll bars of the window area.
constexpr QSize kFirstSize(1344, 680);
constexpr QSize kFrameRoom(16, 48);  // a window frame and its title bar

int toPixels(int twips) { return qRound(twips / double(MDIForm1::kTwipsPerPixel)); }

// Tree rows as high as a caption or its picture, without the view's extra spacing, so the
// root and the 33 commands fit the tree at the first size on a low screen.
class CompactRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(option.fontMetrics.height() + 1, option.decorationSize.height()));
    return size;
  }
};
}  // namespace

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MDIForm1"));
  g_instance = this;
  buildMenu();
  buildToolbar();
  buildPanes();
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  setStatusBar(StatusBar1);
  resize(firstSize());

  // Load.
  setWindowTitle(kMainCaption);
  resetTree();
  FormClosing = false;
  LoadRecent();
  ShowRecentDash();
  setFileOpen(false);
}

MDIForm1::~MDIForm1() {
  if (g_instance == this) g_instance = nullptr;
}

MDIForm1* MDIForm1::instance() { return g_instance; }

void MDIForm1::buildMenu() {
  menuBar()->setNativeMenuBar(false);
  mnu_system = menuBar()->addMenu(QStringLiteral("&PBX"));
  mnu_system->setObjectName(QStringLiteral("mnu_system"));
  auto add = [this](const QString& text, const QString& name) {
    QAction* a = mnu_system->addAction(text);
    a->setObjectName(name);
    return a;
  };
  mnu_new = add(QStringLiteral("&New"), QStringLiteral("mnu_new"));
  mnu_open = add(QStringLiteral("&Open"), QStringLiteral("mnu_open"));
  mnu_system->addSeparator();
  mnu_close = add(QStringLiteral("&Close"), QStringLiteral("mnu_close"));
  mnu_system->addSeparator();
  for (int k = 1; k <= 5; ++k) {
    mnu_recent[k] = add(QString(), QStringLiteral("mnu_recent%1").arg(k));
    mnu_recent[k]->setVisible(false);
    connect(mnu_recent[k], &QAction::triggered, this, [this, k] { mnu_recent_Click(k); });
  }
  mnu_dash3 = mnu_system->addSeparator();
  mnu_dash3->setObjectName(QStringLiteral("mnu_dash3"));
  mnu_dash3->setVisible(false);
  mnu_exit = add(QStringLiteral("E&xit"), QStringLiteral("mnu_exit"));
  connect(mnu_new, &QAction::triggered, this, [this] { mnu_new_Click(); });
  connect(mnu_open, &QAction::triggered, this, [this] { mnu_open_Click(); });
  connect(mnu_close, &QAction::triggered, this, [this] { mnu_close_Click(); });
  connect(mnu_exit, &QAction::triggered, this, [this] { mnu_exit_Click(); });
}

void MDIForm1::buildToolbar() {
  Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  const struct {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap icon;
  } buttons[] = {
      {"new", "New", QStyle::SP_FileIcon},
      {"open", "Open", QStyle::SP_DialogOpenButton},
      {"close", "Close", QStyle::SP_DialogCloseButton},
      {"exit", "Exit", QStyle::SP_BrowserStop},
  };
  for (const auto& b : buttons) {
    QAction* a = Toolbar1->addAction(style()->standardIcon(b.icon), QString::fromLatin1(b.caption));
    const QString key = QString::fromLatin1(b.key);
    a->setObjectName(key);
    a->setData(key);
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
  }
}

void MDIForm1::buildPanes() {
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Picture1 = new QWidget(central);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->installEventFilter(this);
  tvCommand = new QTreeWidget(Picture1);
  tvCommand->setObjectName(QStringLiteral("tvCommand"));
  tvCommand->setHeaderHidden(true);
  tvCommand->setColumnCount(1);
  tvCommand->setUniformRowHeights(true);
  tvCommand->setItemDelegate(new CompactRows(tvCommand));
  Picture1->setFixedWidth(firstPaneWidth());
  // The open window's node shows by its background colour alone.
  tvCommand->setSelectionMode(QAbstractItemView::NoSelection);
  tvCommand->move(0, 0);
  connect(tvCommand, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { tvCommand_NodeClick(item); });
  tvCommand->installEventFilter(this);

  Picture2 = new QWidget(central);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setFixedWidth(kSplitterPixels);
  Picture2->setCursor(Qt::SplitHCursor);
  Picture2->setMouseTracking(true);
  Picture2->installEventFilter(this);

  mdiArea = new QMdiArea(central);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  // Several table windows are taller than the area at the window's first size; scroll bars keep
  // their buttons (OK, Cancel) in reach without maximising.
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  layout->addWidget(Picture1);
  layout->addWidget(Picture2);
  layout->addWidget(mdiArea, 1);
  setCentralWidget(central);
}

QSize MDIForm1::firstSize() const {
  const QScreen* shown = screen();
  if (!shown) return kFirstSize;
  return kFirstSize.boundedTo(shown->availableGeometry().size() - kFrameRoom);
}

int MDIForm1::firstPaneWidth() const {
  // The widest caption two levels deep, with its picture, the view's frame and margins and
  // the gap the pane keeps right of the tree.
  const QFontMetrics fm = tvCommand->fontMetrics();
  int text = fm.horizontalAdvance(kRootText);
  for (const CommandRow& row : CommandTable()) text = std::max(text, fm.horizontalAdvance(QLatin1String(row.caption)));
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tvCommand) + 1);
  const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tvCommand) + 4;
  const int width = 2 * tvCommand->indentation() + icon + text + margins + 2 * tvCommand->frameWidth();
  return width + toPixels(kTreeRightTwips) + 4;
}

void MDIForm1::setFileOpen(bool open) {
  mnu_new->setEnabled(!open);
  mnu_open->setEnabled(!open);
  mnu_close->setEnabled(open);
  for (QAction* a : Toolbar1->actions()) {
    const QString key = a->data().toString();
    if (key == QLatin1String("new") || key == QLatin1String("open")) a->setEnabled(!open);
    if (key == QLatin1String("close")) a->setEnabled(open);
  }
}

void MDIForm1::Toolbar1_ButtonClick(const QString& key) {
  if (key == QLatin1String("new"))
    mnu_new_Click();
  else if (key == QLatin1String("open"))
    mnu_open_Click();
  else if (key == QLatin1String("close"))
    mnu_close_Click();
  else if (key == QLatin1String("exit"))
    mnu_exit_Click();
  unsetCursor();
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  // The open table window is saved without a question; a save that did not happen keeps
  // the program running with the window and its edits.
  if (!CurrentForm.isEmpty() && !CloseForm(CurrentForm)) {
    event->ignore();
    return;
  }
  event->accept();
}

void MDIForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  MDIForm_Resize();
}

void MDIForm1::MDIForm_Resize() {
  if (isMinimized()) return;
  const int heightTwips = height() * kTwipsPerPixel -
                          StatusBar1->height() * kTwipsPerPixel - kTreeBottomTwips;
  if (heightTwips > 0) tvCommand->resize(tvCommand->width(), toPixels(heightTwips));
}

void MDIForm1::Picture1_Resize() {
  const int widthTwips = (Picture1->width() - tvCommand->x()) * kTwipsPerPixel - kTreeRightTwips;
  if (widthTwips >= 0) tvCommand->resize(toPixels(widthTwips), tvCommand->height());
}

void MDIForm1::setPaneTwips(int twips) {
  if (twips < 0) return;
  Picture1->setFixedWidth(toPixels(twips));
}

void MDIForm1::Picture2_MouseDown() { dragging_ = true; }

void MDIForm1::Picture2_MouseUp() { dragging_ = false; }

void MDIForm1::Picture2_MouseMove(int xTwips) {
  const int pane = Picture1->width() * kTwipsPerPixel;
  if (pane < kPaneMinTwips) {
    setPaneTwips(kPaneMinTwips);
    dragging_ = false;
  } else if (pane > width() * kTwipsPerPixel - kPaneMarginTwips) {
    setPaneTwips(pane - kPaneStepTwips);
    dragging_ = false;
  } else if (dragging_) {
    setPaneTwips(pane + xTwips);
  }
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1 && event->type() == QEvent::Resize) {
    Picture1_Resize();
  } else if (watched == tvCommand && event->type() == QEvent::KeyPress) {
    if (tvCommand_KeyPress(*static_cast<QKeyEvent*>(event))) return true;
  } else if (watched == Picture2) {
    switch (event->type()) {
      case QEvent::Paint: {
        // A splitter's handle, so the bar shows where to grab it.
        QPainter painter(Picture2);
        QStyleOption option;
        option.initFrom(Picture2);
        option.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_Splitter, &option, &painter, Picture2);
        return true;
      }
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Picture2_MouseDown();
        return true;
      case QEvent::MouseMove:
        Picture2_MouseMove(qRound(static_cast<QMouseEvent*>(event)->position().x()) *
                           kTwipsPerPixel);
        return true;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Picture2_MouseUp();
        return true;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::setBusyCursor(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
    tvCommand->setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
    tvCommand->unsetCursor();
  }
}
