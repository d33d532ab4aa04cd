#pragma once
// The main window: a frame for the table windows with the command tree in a left-hand pane, a
// movable splitter, the "&PBX" menu with five recent files, the toolbar and the status bar.
// It owns the open configuration file (ConfigFilePath) and switches the windows of the tree
// one at a time. Sizes of the pane and the tree follow rules in twips (15 twips a pixel).

#include <QMainWindow>
#include <QString>

class QAction;
class QKeyEvent;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
struct CommandRow;

class MDIForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit MDIForm1(QWidget* parent = nullptr);
  ~MDIForm1() override;

  // The main window of the running program, or nullptr.
  static MDIForm1* instance();

  static constexpr int kTwipsPerPixel = 15;
  inline static const QString kFileFilter = QStringLiteral("PBX Config File (*.tov)|*.tov");

  // Command tree.
  void UpdateTree();
  void tvCommand_NodeClick(QTreeWidgetItem* node);
  // Enter or Space on the tree's current node opens it as a click does; true when taken.
  bool tvCommand_KeyPress(const QKeyEvent& event);
  QTreeWidgetItem* node(int number) const;  // 1 = root, row n = n + 1; nullptr when none
  int nodeNumber(const QTreeWidgetItem* node) const;
  void setNodeColour(int number, const QColor& colour);

  // Configuration file life cycle.
  void mnu_new_Click();
  void mnu_open_Click();
  bool mnu_close_Click();  // false when the open window could not be closed
  void mnu_exit_Click();
  void mnu_recent_Click(int index);
  bool NewDefault(const QString& path);
  bool OpenFile(const QString& path);
  void CloseFile();
  void ExitProgram();
  void AddRecent(const QString& path);
  void ShowRecentDash();
  void LoadRecent();
  QString recentPath(int index) const { return recent_[index]; }

  // The window's size when it opens: see kFirstSize.
  QSize firstSize() const;
  // The pane's width when the window opens: the tree's captions whole.
  int firstPaneWidth() const;

  // Frame events.
  void Toolbar1_ButtonClick(const QString& key);
  void MDIForm_Resize();
  void Picture1_Resize();
  void Picture2_MouseDown();
  void Picture2_MouseMove(int xTwips);
  void Picture2_MouseUp();
  bool isDragging() const { return dragging_; }

  // Controls.
  QMenu* mnu_system = nullptr;
  QAction* mnu_new = nullptr;
  QAction* mnu_open = nullptr;
  QAction* mnu_close = nullptr;
  QAction* mnu_recent[6] = {};  // 1..5
  QAction* mnu_dash3 = nullptr;
  QAction* mnu_exit = nullptr;
  QToolBar* Toolbar1 = nullptr;
  QWidget* Picture1 = nullptr;
  QWidget* Picture2 = nullptr;
  QTreeWidget* tvCommand = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QMdiArea* mdiArea = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenu();
  void buildToolbar();
  void buildPanes();
  void resetTree();  // the root alone
  void setFileOpen(bool open);
  void setPaneTwips(int twips);
  bool openWindow(const CommandRow& row);
  void setBusyCursor(bool busy);
  // Where the New and Open dialogs start: the dialog's file name when it has one, else the
  // folder of the open or the last used file, else the user's documents folder.
  QString dialogStart() const;

  QString dialogFileName_;
  QString recent_[6];
  bool dragging_ = false;
};
