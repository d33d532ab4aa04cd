#pragma once
// What the transfer windows share around their transfer core: the progress log Text1, the
// progress bar, the elapsed-time clock, the activity arrows, the connection summary labels,
// the trace word typed on the send button, "send.log", and a close that ends every wait
// before the window goes. Each window adds its buttons and its commands.
//
//   class frmX : public TransferForm {
//     ... buttons ...
//     QList<QPushButton*> commandButtons() const override { return {cmdWrite, cmdCancel, ...}; }
//   };
//   // in a command handler:
//   Scope scope(*this);           // a close during the command ends its waits
//   if (closing()) return;        // after any modal step

#include "link/SendLogFile.h"
#include "link/TransferCore.h"
#include "shell/ModalForm.h"

#include <QList>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TransferForm : public ModalForm, public pbxlink::TransferView {
  Q_OBJECT

 public:
  TransferForm(const QString& formName, QWidget* parent);
  ~TransferForm() override;

  pbxlink::TransferCore& core() { return core_; }
  // The log exactly as written (line ends CR LF).
  const QString& logText() const { return log_; }
  QString sendLogPath() const { return sendLog_.path(); }

  // The buttons every transfer window has: the ping, the connection settings, the close.
  void cmdIdle_Click();
  void cmdSetting_Click();
  void cmdCancel_Click();

  void ResetTimeLabel();
  void tmrCntSend_Timer();
  void tmrRunPic_Timer();
  void tmrRunPic2_Timer();
  void WatchTraceWord(int keyAscii);

  void done(int result) override;

  // TransferView.
  void appendLog(const QString& text) override;
  void showTransferState(bool receiving) override;
  void showIdleState() override;
  void startArrows(bool receiving) override;
  void startElapsedClock() override;
  void stopElapsedClock() override;
  void resetTimeLabel() override { ResetTimeLabel(); }
  void setProgressRange(int minimum, int maximum) override;
  void setProgress(int value) override;
  void setWindowEnabled(bool enabled) override { setEnabled(enabled); }
  QWidget* dialogParent() override { return this; }

  QPlainTextEdit* Text1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblTime = nullptr;
  QLabel* lblShow1 = nullptr;
  QLabel* lblShow2 = nullptr;
  QLabel* lblShow3 = nullptr;
  QLabel* lblRunpic = nullptr;
  QTimer* tmrRunPic = nullptr;
  QTimer* tmrRunPic2 = nullptr;
  QTimer* tmrCntSend = nullptr;

 protected:
  // Counts a command procedure while it runs; the last one to return after the window closed
  // lifts the abort that the close set.
  class Scope {
   public:
    explicit Scope(TransferForm& form);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TransferForm& form_;
  };

  // The buttons a transfer disables.
  virtual QList<QPushButton*> commandButtons() const = 0;
  // Extra work of the close, before the core's close handler (stop the window's own timers
  // and sequences).
  virtual void stopOwnWork() {}

  // The load's common part: "send.log" created anew with its first line, the window listed
  // for the link layers, the settings read.
  void loadTransferWindow(const QString& firstLine);
  // Reads the connection settings and shows their summary.
  void LoadConnectSetting();
  // `widget` with its object name.
  template <class T>
  static T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
  }
  // A command button (never the default button).
  QPushButton* makeButton(const QString& caption, const QString& name);
  // Frame4 "Connection": the summary labels beside the settings and ping buttons.
  QGroupBox* connectionFrame(QPushButton* setting, QPushButton* ping);
  // The progress frame: the log above the bar, the arrows and the clock.
  QGroupBox* progressFrame(const QString& title, const QString& name);
  // Connects the settings, ping and close buttons to their handlers and watches the send
  // button for the trace word.
  void wireCommonButtons(QPushButton* setting, QPushButton* ping, QPushButton* close, QPushButton* send);
  // Replaces the whole log.
  void setLog(const QString& text);
  // The send button, whose key presses collect the trace word.
  void watchTraceWordOn(QPushButton* button);
  bool closing() const { return closing_; }
  bool loaded() const { return loaded_; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Esc does what the Close button does: nothing while a transfer keeps the button disabled.
  void keyPressEvent(QKeyEvent* event) override;

  pbxlink::TransferCore core_;
  // The window does not read key "compare": CompareMode keeps its value.
  bool keepCompareMode_ = false;

 private:
  void advanceArrows(const QString& arrow, int seq);

  pbxlink::SendLogFile sendLog_;
  QPushButton* traceButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QString log_;
  QString TraceKeys;
  int TraceKeyCount = 0;
  int ElapsedHours = 0;
  int ElapsedMinutes = 0;
  int ElapsedSeconds = 0;
  int ArrowSeq = 0;
  int depth_ = 0;  // command procedures running (nested event loops included)
  bool loaded_ = false;
  bool closing_ = false;
};
