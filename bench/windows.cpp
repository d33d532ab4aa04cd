// Every window of the command tree on the full-size configuration, as the technician meets it:
// the time from the click on the window's command to the end of the window's first complete
// paint (every part of it the user can see painted and flushed), and the
// time of a save after one edit (Save, or Cancel answered Yes where the window has no Save).
// Each is run several times; the table printed at the end gives the median and the worst run
// against the budget of 100 ms. The same follows on the full-size file padded to 5 MB with a
// section of long keys (the hostile file of the window tests).
//
// The runs go in rounds: each round opens every window once, on the full-size file and then on
// the padded one, so the runs of one window are spread over the whole bench. A stretch of load
// from the machine's other work (a second or two, the time one window's runs take back to back)
// then falls on one run of several windows, which their medians leave out, instead of on every
// run of one window. Each window's first open is a warm-up, right before its first run; a run
// with --benchmark_filter opens the windows it selects and no other.
//
// A window is closed as the program closes it, and the deletes the program's event loop runs
// after the click that closed it are run too, so no closed window stays alive to weigh on the
// next one; a window found alive after its close fails the bench.
//
// The edit is the user's: the last character of the first filled text field (for a grid window
// the first filled cell of its first text column) is deleted and typed again, so the window
// marks itself changed through its own key handling; in a grid of lists the first filled cell
// takes the next entry of its list; in a window of check boxes the first one is clicked off and
// on again. Where none of these is found the window is only marked changed ("marked" in the
// table).
//
// The program's windows run on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// modal transfer windows are shown, timed to the end of their first complete paint, and closed
// again.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "FullFixture.h"
#include "HostileFiles.h"
#include "QuietDialogs.h"
#include "app/Main.h"
#include "grid/GridForm.h"
#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "shell/CommandTable.h"
#include "shell/ConfigFile.h"
#include "shell/EditorForm.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"
#include "shell/WindowRegistry.h"

namespace {

constexpr double kBudgetMs = 100;
constexpr int kRuns = 7;

QElapsedTimer& benchClock() {
  static QElapsedTimer t;
  return t;
}
double nowMs() { return benchClock().nsecsElapsed() / 1e6; }

// Times the first complete paint of the watched window: the moment every part of it the user
// can see has been painted once (the window and everything inside it), taken once the event
// that painted the last of it has been handled through, so the paint itself and the flush to
// the screen are counted.
//
// A window's paint runs inside an update request or an expose event of its top-level window.
// Those events are delivered from here, so that the time can be taken after they have been
// handled; what the window's widgets painted meanwhile is gathered from their paint events.
class PaintWatch : public QObject {
 public:
  double paintedAt = -1;

  // Watches `window` from now on (null: nothing).
  void watch(QWidget* window) {
    watched_ = window;
    painted_ = QRegion();
    paintedAt = -1;
  }
  QWidget* watched() const { return watched_; }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (!watched_ || paintedAt >= 0) return false;
    if (event->type() == QEvent::Paint) {
      auto* w = qobject_cast<QWidget*>(object);
      if (w && (w == watched_ || watched_->isAncestorOf(w)))
        painted_ += static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(watched_, QPoint(0, 0)));
      return false;
    }
    const bool paints = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
    if (!paints || !waiting_ || delivering_) return false;
    delivering_ = true;
    QCoreApplication::sendEvent(object, event);
    delivering_ = false;
    noteIfWhole();
    return true;  // handled above
  }

  // Runs the event loop until the watched window has painted whole (at most two seconds).
  void waitForPaint() {
    waiting_ = true;
    const double until = nowMs() + 2000;
    while (paintedAt < 0 && nowMs() < until) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      noteIfWhole();  // a paint outside an update request (an immediate repaint)
    }
    waiting_ = false;
    if (paintedAt < 0 && watched_)
      std::fprintf(stderr, "%s was not painted whole within two seconds\n",
                   qPrintable(watched_->windowTitle()));
  }

 private:
  void noteIfWhole() {
    if (paintedAt >= 0 || !watched_ || painted_.isEmpty()) return;
    if (QRegion(watched_->visibleRegion()).subtracted(painted_).isEmpty()) paintedAt = nowMs();
  }

  QPointer<QWidget> watched_;
  QRegion painted_;  // in the watched window's coordinates
  bool waiting_ = false;
  bool delivering_ = false;
};

PaintWatch& paints() {
  static PaintWatch watch;
  return watch;
}

// Questions answered Yes (the save question among them), file dialogs cancelled; a modal
// window is shown until it has painted, then closed.
class BenchDialogs : public bench::QuietDialogs {
 public:
  int exec(QDialog& dialog) override {
    paints().watch(&dialog);
    dialog.show();
    paints().waitForPaint();
    dialog.reject();
    return QDialog::Rejected;
  }
};

struct Samples {
  bool warmedUp = false;
  std::vector<double> open, save;
  bool marked = false;  // the edit could not be typed; the window was only marked changed
};

// One file the windows are measured on, and what was measured on it.
struct FileCase {
  const char* title;
  QString path;
  std::map<int, Samples> samples;
  int widgetsLeast = -1, widgetsMost = -1;  // widgets alive when a command was clicked
};

struct Program {
  QTemporaryDir scratch;
  QString work;
  std::vector<FileCase> files;
  FileCase* file = nullptr;  // the one being measured
  MDIForm1* main = nullptr;
  int aliveAfterClose = 0;  // windows found alive after their close
};

Program& program() {
  static Program p;
  return p;
}

// A fresh copy of the measured file in place of the open one, read by the program as File/Open
// reads a file. The program reads a file when it opens it and again only when something else
// has changed it (its own saves keep what it read), so a click on a command finds the file
// read: the read of the copy is no part of a window's open. (bench_profile times the first read
// of a 5 MB file.)
void restoreFile() {
  Program& p = program();
  QFile::remove(p.work);
  QFile::copy(p.file->path, p.work);
  QFile(p.work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  platform::ProfileFile::dropCache();
  IsConfigFile(p.work);
}

QTreeWidgetItem* nodeOf(const CommandRow& row) { return program().main->node(row.no + 1); }

// Clicks the command's node as the technician does.
void clickCommand(const CommandRow& row) {
  QTreeWidget* tree = program().main->tvCommand;
  QTreeWidgetItem* item = nodeOf(row);
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Deletes the last character of `box` and types it again.
bool retypeLast(QLineEdit* box) {
  const QString text = box->text();
  if (text.isEmpty()) return false;
  box->setFocus();
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text.right(1));
  return box->text() == text;
}

// The edit (see the top of the file); true when the window took it as a change.
bool makeOneEdit(QWidget* window) {
  if (auto* form = qobject_cast<GridForm*>(window)) {
    grid::GridController& g = form->grid();
    for (int col = 1; col < g.cols(); ++col)
      for (int row = 1; row < g.rows(); ++row) {
        if (g.text(row, col).isEmpty()) continue;
        QTableView* view = form->mgTest;
        const QModelIndex at = view->model()->index(row - 1, col - 1);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        auto* editor = view->viewport()->findChild<QLineEdit*>(QStringLiteral("txtMask"));
        if (editor && editor->isVisible() && !editor->isReadOnly()) return retypeLast(editor) && DataChanged;
        // A list column: the next entry of the list picked, as with the mouse.
        for (QComboBox* list : view->viewport()->findChildren<QComboBox*>())
          if (list->isVisible() && list->count() > 1) {
            const int next = (list->currentIndex() + 1) % list->count();
            list->setFocus(Qt::MouseFocusReason);
            list->setCurrentIndex(next);
            Q_EMIT list->activated(next);
            return DataChanged;
          }
        break;
      }
    return false;
  }
  for (QLineEdit* box : window->findChildren<QLineEdit*>())
    if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && !box->text().isEmpty() && retypeLast(box))
      return DataChanged;
  // A window of check boxes: the first one clicked off and on again.
  for (QCheckBox* box : window->findChildren<QCheckBox*>())
    if (box->isVisible() && box->isEnabled()) {
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::mouseClick(box, Qt::LeftButton);
      return DataChanged;
    }
  return false;
}

// Closes the command's window when it is still open, as the program does when the technician
// moves on (nothing saved), then runs the deletes that the program's event loop runs once the
// click's handler has returned: the window's frame was closed with WA_DeleteOnClose and goes
// there, the window with it. `window` (a modal window was deleted when it closed) must then be
// gone.
void closeWindow(const CommandRow& row, const QPointer<QWidget>& window) {
  const QString formName = QString::fromLatin1(row.formName);
  if (shell::liveWindow(formName)) {
    DataChanged = false;
    CloseForm(formName);
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (window) {
    std::fprintf(stderr, "%s is still alive after its close\n", row.caption);
    ++program().aliveAfterClose;
  }
}

void measure(const CommandRow& row, Samples& s) {
  const QString formName = QString::fromLatin1(row.formName);
  restoreFile();

  FileCase& file = *program().file;
  const int widgets = static_cast<int>(QApplication::allWidgets().size());
  file.widgetsLeast = file.widgetsLeast < 0 ? widgets : std::min(file.widgetsLeast, widgets);
  file.widgetsMost = std::max(file.widgetsMost, widgets);

  paints().watch(nullptr);
  const double start = nowMs();
  clickCommand(row);
  QPointer<QWidget> window = shell::liveWindow(formName);
  if (!row.modal) {
    if (!window) {
      std::fprintf(stderr, "%s did not open\n", row.caption);
      return;
    }
    paints().watch(window);
    paints().waitForPaint();
  }
  if (paints().paintedAt < 0)
    std::fprintf(stderr, "%s: no complete paint was seen\n", row.caption);
  else
    s.open.push_back(paints().paintedAt - start);

  if (row.modal) window = paints().watched();
  if (auto* editor = qobject_cast<EditorForm*>(window.data())) {
    if (!makeOneEdit(editor)) {
      s.marked = true;
      DataChanged = true;
    }
    QPushButton* save = editor->cmdOK ? editor->cmdOK : editor->cmdCancel;
    const double before = nowMs();
    save->click();  // Cancel asks the save question, which is answered Yes
    s.save.push_back(nowMs() - before);
  }
  closeWindow(row, window);
}

// One run of the window (one round); its first is preceded by a warm-up open.
void BM_Window(benchmark::State& state, FileCase* file, const CommandRow* row) {
  program().file = file;
  Samples& s = file->samples[row->no];
  if (!s.warmedUp) {
    Samples warm;
    measure(*row, warm);
    s.warmedUp = true;
  }
  for (auto _ : state) {
    const size_t opens = s.open.size();
    measure(*row, s);
    const double open = s.open.size() > opens ? s.open.back() : 0;
    state.SetIterationTime(open / 1e3);
  }
}

// Only the tables at the end report: a line for each run of each window would say nothing of it.
class TablesOnly : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>&) override {}
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void printTable(const FileCase& file) {
  std::printf("\nEvery window of the command tree on %s, %d runs each, budget %.0f ms\n", file.title, kRuns,
              kBudgetMs);
  std::printf("%-30s %9s %9s %9s %9s  %s\n", "command", "open med", "open max", "save med", "save max", "");
  int over = 0;
  for (const CommandRow& row : CommandTable()) {
    const auto found = file.samples.find(row.no);
    if (found == file.samples.end()) continue;
    const Samples& s = found->second;
    const bool late = worst(s.open) > kBudgetMs || worst(s.save) > kBudgetMs;
    over += late;
    char save[2][16] = {"-", "-"};
    if (!s.save.empty()) {
      std::snprintf(save[0], sizeof save[0], "%.1f", median(s.save));
      std::snprintf(save[1], sizeof save[1], "%.1f", worst(s.save));
    }
    std::printf("%-30s %9.1f %9.1f %9s %9s  %s%s\n", row.caption, median(s.open), worst(s.open), save[0], save[1],
                late ? "OVER BUDGET" : "ok", s.marked ? " (no edit found: marked changed)" : "");
  }
  std::printf("%d window(s) over the budget of %.0f ms (times in ms; \"-\": the window has no save)\n", over,
              kBudgetMs);
  std::printf("widgets alive at a command's click: %d to %d\n", file.widgetsLeast, file.widgetsMost);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The offscreen platform's notes on window hints say nothing about the times.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg || !text.contains(QLatin1String("propagateSizeHints")))
      std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  benchClock().start();
  benchmark::Initialize(&argc, argv);

  Program& p = program();
  const QString folder = p.scratch.filePath(QStringLiteral("program"));
  QDir().mkpath(folder);
  QFile::copy(QStringLiteral(TRELLIUM_SOURCE_DIR "/data/system.qxr"), folder + QStringLiteral("/system.qxr"));
  SetProgramFolder(folder);
  const QString fixture = p.scratch.filePath(QStringLiteral("fixture.tov"));
  const QString big = p.scratch.filePath(QStringLiteral("big.tov"));
  p.work = p.scratch.filePath(QStringLiteral("full.tov"));
  QFile full(fixture), padded(big);
  if (!fixture::WriteFullFixture(fixture, 1).written || !full.open(QIODevice::ReadOnly) ||
      !padded.open(QIODevice::WriteOnly) || padded.write(hostile::FiveMegabyteFile(full.readAll())) < 0 ||
      !padded.flush()) {
    std::fprintf(stderr, "cannot write the files to measure on\n");
    return 1;
  }
  p.files.push_back({"the full-size file", fixture, {}});
  p.files.push_back({"the full-size file padded to 5 MB", big, {}});
  p.file = &p.files.front();
  restoreFile();

  BenchDialogs dialogs;
  platform::Dialogs::set(&dialogs);
  app.installEventFilter(&paints());
  registerAllWindows();
  InitGlobals();
  p.main = new MDIForm1;
  p.main->resize(1366, 740);
  p.main->show();
  QCoreApplication::processEvents();
  // File/Open, as the technician opens the file.
  ConfigFilePath.clear();
  p.main->OpenFile(p.work);

  for (int round = 0; round < kRuns; ++round)
    for (FileCase& file : p.files)
      for (const CommandRow& row : CommandTable()) {
        const std::string name = (&file == &p.files.front() ? std::string() : std::string("5 MB/")) + row.caption;
        benchmark::RegisterBenchmark(name.c_str(), BM_Window, &file, &row)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
      }
  TablesOnly reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const FileCase& file : p.files) printTable(file);
  benchmark::Shutdown();

  delete p.main;
  platform::Dialogs::set(nullptr);
  if (p.aliveAfterClose) {
    std::fprintf(stderr, "%d window(s) still alive after their close\n", p.aliveAfterClose);
    return 1;
  }
  return 0;
}
