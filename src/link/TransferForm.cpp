/*
 * Builds the part every transfer window shares and lets its TransferCore drive it through the
 * TransferView methods. The constructor creates the log, the progress bar, the labels and three
 * timers. loadTransferWindow opens "send.log" and attaches the core with callbacks that write into
 * Text1. done() tears the window down in a fixed order under a clock abort, and Scope counts the
 * command procedures still running so that the abort is lifted only once the last of them returns.
 * The arrow timers follow the sequence counters in the transfer state, and keys typed on the send
 * button can switch TraceOn.
 */
#include "link/TransferForm.h"

#include "link/LinkGlobals.h"
#include "link/TransferState.h"
#include "link/frmSetting.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shell/Globals.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

namespace clk = platform::clock;

// Only the view loses the CR; log_ keeps the CR LF line ends, so "\r\nOK" is stored as written but
// shown as "\nOK".
QString display(QString text) { return text.remove(QLatin1Char('\r')); }

// Compared whole against the keys collected by WatchTraceWord.
const QString kTraceWord = QStringLiteral("TRACEQX7");

}  // namespace

// Each running command procedure raises depth_, including one entered again from a nested event
// loop.
TransferForm::Scope::Scope(TransferForm& form) : form_(form) { ++form_.depth_; }

TransferForm::Scope::~Scope() {
  // done() leaves the abort set while depth_ is above zero, so the last procedure to unwind lifts
  // it here, after its waits have already ended.
  if (--form_.depth_ == 0 && form_.closing_) clk::clearAbort();
}

TransferForm::TransferForm(const QString& formName, QWidget* parent)
    : ModalForm(formName, parent), core_(formName, *this) {
  setObjectName(formName);
  // Read-only, so Text1 changes only through appendLog and setLog, which keep log_ in step.
  Text1 = named(new QPlainTextEdit(this), QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  ProgressBar1 = named(new QProgressBar(this), QStringLiteral("ProgressBar1"));
  ProgressBar1->setValue(0);
  Label2 = named(new QLabel(QStringLiteral("Used Times ="), this), QStringLiteral("Label2"));
  lblTime = named(new QLabel(QStringLiteral("00:00:00"), this), QStringLiteral("lblTime"));
  lblShow1 = named(new QLabel(QStringLiteral("DID :"), this), QStringLiteral("lblShow1"));
  lblShow2 = named(new QLabel(QStringLiteral("SID :"), this), QStringLiteral("lblShow2"));
  lblShow3 = named(new QLabel(QStringLiteral("Label5"), this), QStringLiteral("lblShow3"));
  lblRunpic = named(new QLabel(this), QStringLiteral("lblRunpic"));
  lblRunpic->setMinimumWidth(60);
  tmrRunPic = new QTimer(this);
  tmrRunPic2 = new QTimer(this);
  tmrCntSend = new QTimer(this);
  connect(tmrRunPic, &QTimer::timeout, this, &TransferForm::tmrRunPic_Timer);
  connect(tmrRunPic2, &QTimer::timeout, this, &TransferForm::tmrRunPic2_Timer);
  connect(tmrCntSend, &QTimer::timeout, this, &TransferForm::tmrCntSend_Timer);
}

TransferForm::~TransferForm() {
  // Also withdraws and closes the log for a window destroyed without going through done().
  core_.withdraw();
  sendLog_.close();
}

// The trace keys are reset only here, so each load gives a fresh nine-key allowance for the trace
// word.
void TransferForm::loadTransferWindow(const QString& firstLine) {
  loaded_ = true;
  TraceKeys.clear();
  TraceKeyCount = 0;
  LoadConnectSetting();
  unsetCursor();
  ArrowSeq = 0;
  QString error;
  // A log that cannot be opened is reported, but the load goes on without it.
  if (!sendLog_.open(pbxlink::SendLogFile::defaultPath(), &error))
    platform::MsgBox(error + QStringLiteral("\r\nThe transfer log is not written."), platform::vbCritical);
  // From here on, the core's writes to Text1 pass through appendLog and setLog.
  core_.attach(&sendLog_, [this](const QString& t) { appendLog(t); }, [this](const QString& t) { setLog(t); });
  sendLog_.writeLine(firstLine);
}

void TransferForm::LoadConnectSetting() {
  // The core's read overwrites CompareMode, so the value is saved first and put back when
  // keepCompareMode_ is set.
  const bool compare = CompareMode;
  core_.LoadConnectSetting();
  if (keepCompareMode_) CompareMode = compare;
  const pbxlink::ConnectSettings& s = core_.settings();
  lblShow1->setText(s.show1);
  lblShow2->setText(s.show2);
  lblShow3->setText(s.show3);
  ArrowSeq = 0;
}

void TransferForm::done(int result) {
  // Only the first close of a loaded window runs the teardown, and closing_ blocks any second
  // entry.
  if (loaded_ && !closing_) {
    closing_ = true;
    // Every wait ends first and the window's own work stops (nothing of it reaches the window
    // again); then the core's close handler, the log and the ports.
    clk::requestAbort();
    stopOwnWork();
    core_.closeHandler();
    tmrRunPic->stop();
    tmrRunPic2->stop();
    tmrCntSend->stop();
    core_.withdraw();
    sendLog_.close();
    // When a command procedure is still on the stack, the last Scope destructor lifts the abort
    // instead.
    if (depth_ == 0) clk::clearAbort();
  }
  ModalForm::done(result);
}

// ---- layout pieces -------------------------------------------------------------------------

QPushButton* TransferForm::makeButton(const QString& caption, const QString& name) {
  auto* b = named(new QPushButton(caption, this), name);
  // Keeps Enter from pressing the button.
  b->setAutoDefault(false);
  return b;
}

QGroupBox* TransferForm::connectionFrame(QPushButton* setting, QPushButton* ping) {
  auto* frame = named(new QGroupBox(QStringLiteral("Connection"), this), QStringLiteral("Frame4"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(lblShow1, 0, 0);
  grid->addWidget(lblShow2, 1, 0);
  grid->addWidget(lblShow3, 2, 0);
  grid->addWidget(setting, 0, 1);
  grid->addWidget(ping, 1, 1);
  grid->setColumnStretch(0, 1);
  return frame;
}

QGroupBox* TransferForm::progressFrame(const QString& title, const QString& name) {
  auto* frame = named(new QGroupBox(title, this), name);
  Text1->setMinimumSize(420, 220);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Text1, 0, 0, 1, 4);
  grid->addWidget(ProgressBar1, 1, 0);
  grid->addWidget(lblRunpic, 1, 1);
  grid->addWidget(Label2, 1, 2);
  grid->addWidget(lblTime, 1, 3);
  return frame;
}

// ---- common buttons ------------------------------------------------------------------------

void TransferForm::wireCommonButtons(QPushButton* setting, QPushButton* ping, QPushButton* close, QPushButton* send) {
  connect(setting, &QPushButton::clicked, this, &TransferForm::cmdSetting_Click);
  connect(ping, &QPushButton::clicked, this, &TransferForm::cmdIdle_Click);
  connect(close, &QPushButton::clicked, this, &TransferForm::cmdCancel_Click);
  // Kept for keyPressEvent, which tests whether the button is enabled.
  closeButton_ = close;
  watchTraceWordOn(send);
}

void TransferForm::cmdIdle_Click() {
  // A close during the ping ends its waits, and the abort is lifted once this returns.
  Scope scope(*this);
  core_.Ping();
}

void TransferForm::cmdSetting_Click() {
  Scope scope(*this);
  {
    // The block destroys the dialog before the settings are reloaded; the close test afterwards
    // covers a window closed while the dialog was open.
    frmSetting dialog(this);
    platform::Dialogs::get().exec(dialog);
  }
  if (!closing_) LoadConnectSetting();
}

void TransferForm::cmdCancel_Click() {
  // Disables the window and shows the wait cursor before reject() leads into done().
  setEnabled(false);
  setCursor(Qt::WaitCursor);
  reject();
}

// ---- log, progress, state -----------------------------------------------------------------

void TransferForm::appendLog(const QString& text) {
  log_ += text;
  QTextCursor cursor = Text1->textCursor();
  // Moving to the end makes the text land after the log whatever the user has selected.
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(display(text));
  Text1->setTextCursor(cursor);
  Text1->ensureCursorVisible();
}

void TransferForm::setLog(const QString& text) {
  log_ = text;
  Text1->setPlainText(display(text));
  Text1->moveCursor(QTextCursor::End);
}

void TransferForm::setProgressRange(int minimum, int maximum) { ProgressBar1->setRange(minimum, maximum); }
void TransferForm::setProgress(int value) { ProgressBar1->setValue(value); }

void TransferForm::showTransferState(bool receiving) {
  setCursor(Qt::WaitCursor);
  // Receiving shows "<" arrows on the right (tmrRunPic2, every 100 ms); sending shows ">" arrows
  // on the left (tmrRunPic).
  lblRunpic->setAlignment(receiving ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  if (receiving) {
    tmrRunPic->stop();
    tmrRunPic2->start(clk::timerInterval(100));
  } else {
    tmrRunPic->start(clk::timerInterval(100));
    tmrRunPic2->stop();
  }
  lblRunpic->clear();
  // commandButtons() comes from the concrete window.
  for (QPushButton* b : commandButtons()) b->setEnabled(false);
}

void TransferForm::showIdleState() {
  unsetCursor();
  tmrRunPic->stop();
  tmrRunPic2->stop();
  // The elapsed clock stops too, but lblTime keeps showing the last time.
  tmrCntSend->stop();
  lblRunpic->clear();
  for (QPushButton* b : commandButtons()) b->setEnabled(true);
}

void TransferForm::startArrows(bool receiving) { (receiving ? tmrRunPic2 : tmrRunPic)->start(clk::timerInterval(100)); }

void TransferForm::startElapsedClock() { tmrCntSend->start(clk::timerInterval(1000)); }
void TransferForm::stopElapsedClock() { tmrCntSend->stop(); }

void TransferForm::ResetTimeLabel() {
  ElapsedSeconds = ElapsedMinutes = ElapsedHours = 0;
  lblTime->setText(QStringLiteral("00:00:00"));
}

void TransferForm::tmrCntSend_Timer() {
  // Carries at 60: from 00:59:59 one tick gives 01:00:00. Hours do not wrap, and more than two
  // digits simply widen the text, as in "100:00:00".
  if (++ElapsedSeconds == 60) {
    ElapsedSeconds = 0;
    if (++ElapsedMinutes == 60) {
      ElapsedMinutes = 0;
      ++ElapsedHours;
    }
  }
  lblTime->setText(QStringLiteral("%1:%2:%3")
                       .arg(ElapsedHours, 2, 10, QLatin1Char('0'))
                       .arg(ElapsedMinutes, 2, 10, QLatin1Char('0'))
                       .arg(ElapsedSeconds, 2, 10, QLatin1Char('0')));
}

void TransferForm::advanceArrows(const QString& arrow, int seq) {
  // The row changes only on a tick where the sequence counter has moved. It grows "" → ">" → ">>"
  // → ">>>" → ">>>>", then becomes empty and starts again. A row of the other arrow, left after a
  // change of direction, is also cleared.
  if (seq != ArrowSeq) {
    const QString now = lblRunpic->text();
    QString next;
    if (now.isEmpty())
      next = arrow;
    else if (now == QString(now.size(), arrow[0]) && now.size() < 4)
      next = now + arrow;
    lblRunpic->setText(next);
  }
  // ArrowSeq is shared by both directions and is set on every tick.
  ArrowSeq = seq;
}

void TransferForm::tmrRunPic_Timer() { advanceArrows(QStringLiteral(">"), pbxlink::transfer().TxSeq); }
void TransferForm::tmrRunPic2_Timer() { advanceArrows(QStringLiteral("<"), pbxlink::transfer().ReceivedSeq); }

// ---- trace switch -------------------------------------------------------------------------

void TransferForm::watchTraceWordOn(QPushButton* button) {
  traceButton_ = button;
  button->installEventFilter(this);
}

void TransferForm::WatchTraceWord(int keyAscii) {
  // After nine keys nothing more is counted, so TraceOn stays where the ninth key left it until
  // the next load.
  if (TraceKeyCount == 9) return;
  ++TraceKeyCount;
  TraceKeys += QChar(keyAscii);
  // TraceOn is true only while the collected keys equal the word exactly, so typing one more key
  // turns it off again. The title suffix added on a match stays in place.
  if (TraceKeys == kTraceWord) {
    TraceOn = true;
    setWindowTitle(windowTitle() + QStringLiteral(" - Layer 2 debug on"));
  } else {
    TraceOn = false;
  }
}

bool TransferForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == traceButton_ && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Only the first character of the key's text counts.
    if (!text.isEmpty()) WatchTraceWord(text.at(0).unicode());
  }
  // The key still reaches the button.
  return ModalForm::eventFilter(watched, event);
}

void TransferForm::keyPressEvent(QKeyEvent* event) {
  // isEnabledTo(this) ignores the window's own enabled state, so Esc is swallowed only while the
  // button itself, or a parent below the window, is disabled.
  if (event->key() == Qt::Key_Escape && closeButton_ && !closeButton_->isEnabledTo(this)) {
    event->accept();
    return;
  }
  ModalForm::keyPressEvent(event);
}
