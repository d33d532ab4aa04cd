#include "transfer/frmConnect.h"

#include "link/LinkGlobals.h"
#include "link/TransferState.h"
#include "link/frmSetting.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialLink.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"
#include "shell/WindowRegistry.h"
#include "shell/frmMsgBox.h"
#include "transfer/Sequences.h"
#include "transfer/SingleSends.h"
#include "transfer/VerifiedSend.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace clk = platform::clock;

template <class T>
T* named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QString display(QString text) { return text.remove(QLatin1Char('\r')); }

const QString kTraceWord = QStringLiteral("TRACEQX7");

// Counts a command procedure while it runs; the last one to return after the window closed
// lifts the abort that the close set.
class CommandScope {
 public:
  CommandScope(int& depth, const bool& closing) : depth_(depth), closing_(closing) { ++depth_; }
  ~CommandScope() {
    if (--depth_ == 0 && closing_) clk::clearAbort();
  }

 private:
  int& depth_;
  const bool& closing_;
};

}  // namespace

frmConnect::frmConnect(QWidget* parent)
    : ModalForm(QStringLiteral("frmConnect"), parent), core_(QStringLiteral("frmConnect"), *this) {
  setObjectName(QStringLiteral("frmConnect"));
  setWindowTitle(QStringLiteral("Transfer Config"));

  auto* connection = named(new QGroupBox(QStringLiteral("Connection"), this), QStringLiteral("fraConnection"));
  lblShow1 = named(new QLabel(connection), QStringLiteral("lblShow1"));
  lblShow2 = named(new QLabel(connection), QStringLiteral("lblShow2"));
  lblShow3 = named(new QLabel(connection), QStringLiteral("lblShow3"));
  lblRunpic = named(new QLabel(connection), QStringLiteral("lblRunpic"));
  lblRunpic->setMinimumWidth(60);
  auto* connectionLayout = new QGridLayout(connection);
  connectionLayout->addWidget(lblShow1, 0, 0);
  connectionLayout->addWidget(lblShow2, 1, 0);
  connectionLayout->addWidget(lblShow3, 2, 0);
  connectionLayout->addWidget(lblRunpic, 0, 1, 3, 1);

  auto* progress = named(new QGroupBox(QStringLiteral("Porgress Report"), this), QStringLiteral("fraProgress"));
  Text1 = named(new QPlainTextEdit(progress), QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setMinimumSize(360, 220);
  ProgressBar1 = named(new QProgressBar(progress), QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 46);
  ProgressBar1->setValue(0);
  Label2 = named(new QLabel(QStringLiteral("Used Times ="), progress), QStringLiteral("Label2"));
  lblTime = named(new QLabel(QStringLiteral("00:00:00"), progress), QStringLiteral("lblTime"));
  auto* progressLayout = new QGridLayout(progress);
  progressLayout->addWidget(Text1, 0, 0, 1, 3);
  progressLayout->addWidget(ProgressBar1, 1, 0);
  progressLayout->addWidget(Label2, 1, 1);
  progressLayout->addWidget(lblTime, 1, 2);

  auto button = [this](const QString& caption, const QString& name) {
    auto* b = named(new QPushButton(caption, this), name);
    b->setAutoDefault(false);
    return b;
  };
  cmdLoad = button(QStringLiteral("&Load Data Config"), QStringLiteral("cmdLoad"));
  cmdWrite = button(QStringLiteral("Send &Data Config"), QStringLiteral("cmdWrite"));
  cmdIdle = button(QStringLiteral("&Ping Test"), QStringLiteral("cmdIdle"));
  cmdSetting = button(QStringLiteral("&Setting"), QStringLiteral("cmdSetting"));
  cmdSendRoute = button(QStringLiteral("Send PBX Link &Table"), QStringLiteral("cmdSendRoute"));
  cmdSendIP = button(QStringLiteral("Send New &IP PBX"), QStringLiteral("cmdSendIP"));
  cmdSendMiniBar = button(QStringLiteral("Send Mini &Bar"), QStringLiteral("cmdSendMiniBar"));
  cmdCancel = button(QStringLiteral("&Close"), QStringLiteral("cmdCancel"));
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdLoad, cmdWrite, cmdIdle, cmdSetting, cmdSendRoute, cmdSendIP, cmdSendMiniBar})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(cmdCancel);

  auto* left = new QVBoxLayout;
  left->addWidget(connection);
  left->addWidget(progress, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  connect(cmdLoad, &QPushButton::clicked, this, &frmConnect::cmdLoad_Click);
  connect(cmdWrite, &QPushButton::clicked, this, &frmConnect::cmdWrite_Click);
  connect(cmdSetting, &QPushButton::clicked, this, &frmConnect::cmdSetting_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmConnect::cmdCancel_Click);
  connect(cmdIdle, &QPushButton::clicked, this, &frmConnect::cmdIdle_Click);
  connect(cmdSendRoute, &QPushButton::clicked, this, &frmConnect::cmdSendRoute_Click);
  connect(cmdSendMiniBar, &QPushButton::clicked, this, &frmConnect::cmdSendMiniBar_Click);
  connect(cmdSendIP, &QPushButton::clicked, this, &frmConnect::cmdSendIP_Click);
  cmdWrite->installEventFilter(this);

  tmrRunPic = new QTimer(this);
  tmrRunPic2 = new QTimer(this);
  tmrCntSend = new QTimer(this);
  connect(tmrRunPic, &QTimer::timeout, this, &frmConnect::tmrRunPic_Timer);
  connect(tmrRunPic2, &QTimer::timeout, this, &frmConnect::tmrRunPic2_Timer);
  connect(tmrCntSend, &QTimer::timeout, this, &frmConnect::tmrCntSend_Timer);

  handover_ = [](transfer::TransferHost& host, const QString& word, int version) {
    if (word == QStringLiteral("Load"))
      transfer::StartGetAll(host, version);
    else if (pbxlink::isSingleTableWord(word))
      transfer::SendSingleTable(host, word, version);
    else if (CompareMode)
      transfer::SendToPBX_Compare(host, version);  // ends the transfer itself
    else
      transfer::SendData_All(host, version);
  };
}

frmConnect::~frmConnect() {
  // No sequence may reach a window that is gone.
  if (loaded_ && !closing_) {
    transfer::AbortVerifiedSend();
    transfer::AbortGetAll();
  }
  core_.withdraw();
  sendLog_.close();
}

void frmConnect::registerWindow() { shell::registerWindowClass<frmConnect>(QStringLiteral("frmConnect")); }

void frmConnect::Form_Load() {
  ModalForm::Form_Load();
  loaded_ = true;
  TraceKeys.clear();
  TraceKeyCount = 0;
  OutputConfigPath = GetTempDir() + QStringLiteral("outcfg.tov");
  core_.setOutputConfigPath(OutputConfigPath);
  LoadConnectSetting();
  unsetCursor();
  ArrowSeq = 0;
  QString error;
  if (!sendLog_.open(pbxlink::SendLogFile::defaultPath(), &error))
    platform::MsgBox(error + QStringLiteral("\r\nThe transfer log is not written."), platform::vbCritical);
  core_.attach(&sendLog_, [this](const QString& t) { appendLog(t); }, [this](const QString& t) { setLog(t); });
  sendLog_.writeLine(QStringLiteral("Send Config History..."));
}

void frmConnect::LoadConnectSetting() {
  core_.LoadConnectSetting();
  const pbxlink::ConnectSettings& s = core_.settings();
  lblShow1->setText(s.show1);
  lblShow2->setText(s.show2);
  lblShow3->setText(s.show3);
  ArrowSeq = 0;
}

void frmConnect::done(int result) {
  if (loaded_ && !closing_) {
    closing_ = true;
    // Every wait ends first and the sequences running on their own timers stop (no tick of
    // theirs reaches the window again); the exchange is taken back to normal mode while the
    // serial port is open; then the log and the ports close.
    clk::requestAbort();
    transfer::AbortVerifiedSend();
    transfer::AbortGetAll();
    core_.closeHandler();
    tmrRunPic->stop();
    tmrRunPic2->stop();
    tmrCntSend->stop();
    core_.withdraw();
    sendLog_.close();
    if (depth_ == 0) clk::clearAbort();
  }
  ModalForm::done(result);
}

// ---- commands -----------------------------------------------------------------------------

void frmConnect::cmdLoad_Click() { runCommand(QStringLiteral("Load")); }
void frmConnect::cmdWrite_Click() { runCommand(QStringLiteral("Write")); }

void frmConnect::runCommand(const QString& word) {
  CommandScope scope(depth_, closing_);
  PendingCommand = word;
  DialogValue.clear();
  {
    frmMsgBox confirm(this);
    platform::Dialogs::get().exec(confirm);
  }
  if (DialogValue.isEmpty() || closing_) return;
  core_.BeginTransfer();
  const QString kind = pbxlink::typeWord(core_.connectionType()).trimmed();
  setLog((word == QStringLiteral("Load") ? QStringLiteral("### Load Data Config by ")
                                          : QStringLiteral("### Send Data Config by ")) +
         kind + QStringLiteral(" ###"));
  core_.OpenLink([this] { phase2(); });
}

void frmConnect::cmdSendRoute_Click() {
  runSingleSend(QStringLiteral("WriteR"), QStringLiteral("Do you want to send data PBX Link Table?"),
                QStringLiteral("Send PBX Link Table"));
}

void frmConnect::cmdSendMiniBar_Click() {
  runSingleSend(QStringLiteral("WriteM"), QStringLiteral("Do you want to send data Mini Bar?"),
                QStringLiteral("Send Mini Bar"));
}

void frmConnect::cmdSendIP_Click() {
  runSingleSend(QStringLiteral("WriteIP"), QStringLiteral("Do you want to send new address PBX?"),
                QStringLiteral("Send New PBX IP Address"));
}

// The single-table sends ask with a plain Yes/No box and note their word only once confirmed.
void frmConnect::runSingleSend(const QString& word, const QString& question, const QString& what) {
  CommandScope scope(depth_, closing_);
  if (platform::MsgBox(question, platform::vbYesNo + platform::vbInformation) != platform::vbYes || closing_) return;
  PendingCommand = word;
  core_.BeginTransfer();
  setLog(QStringLiteral("### ") + what + QStringLiteral(" by ") + pbxlink::typeWord(core_.connectionType()).trimmed() +
         QStringLiteral(" ###"));
  core_.OpenLink([this] { phase2(); });
  tmrCntSend->stop();
}

void frmConnect::phase2() {
  // Over a modem this runs from the dial watch, after the button's handler has returned: it
  // counts as a command of its own, so a close keeps its waits ended until it returns.
  CommandScope scope(depth_, closing_);
  core_.Phase2([this](int version) {
    if (handover_) handover_(*this, PendingCommand, version);
    // A verified send reads its tables back on its own timer and ends the transfer itself.
    return transfer::VerifiedSendRunning();
  });
}

void frmConnect::cmdSetting_Click() {
  CommandScope scope(depth_, closing_);
  {
    frmSetting dialog(this);
    platform::Dialogs::get().exec(dialog);
  }
  if (!closing_) LoadConnectSetting();
}

void frmConnect::cmdCancel_Click() {
  setEnabled(false);
  setCursor(Qt::WaitCursor);
  reject();
}

void frmConnect::cmdIdle_Click() {
  CommandScope scope(depth_, closing_);
  core_.Ping();
}

// ---- log, progress, state -----------------------------------------------------------------

void frmConnect::appendLog(const QString& text) {
  log_ += text;
  QTextCursor cursor = Text1->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(display(text));
  Text1->setTextCursor(cursor);
  Text1->ensureCursorVisible();
}

void frmConnect::setLog(const QString& text) {
  log_ = text;
  Text1->setPlainText(display(text));
  Text1->moveCursor(QTextCursor::End);
}

void frmConnect::setProgressRange(int minimum, int maximum) { ProgressBar1->setRange(minimum, maximum); }
void frmConnect::setProgress(int value) { ProgressBar1->setValue(value); }

// However a transfer ends, no verified send of it runs on.
void frmConnect::endTransfer() {
  transfer::AbortVerifiedSend();
  core_.EndTransfer();
}

void frmConnect::hangUpModem() {
  if (core_.connectionType() == pbxlink::Modem && core_.serial().isOpen()) core_.HangUpModem();
}

void frmConnect::showTransferState(bool receiving) {
  setCursor(Qt::WaitCursor);
  lblRunpic->setAlignment(receiving ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  if (receiving) {
    tmrRunPic->stop();
    tmrRunPic2->start(clk::timerInterval(100));
  } else {
    tmrRunPic->start(clk::timerInterval(100));
    tmrRunPic2->stop();
  }
  lblRunpic->clear();
  for (QPushButton* b : {cmdLoad, cmdWrite, cmdCancel, cmdIdle, cmdSetting, cmdSendRoute, cmdSendMiniBar, cmdSendIP})
    b->setEnabled(false);
}

void frmConnect::showIdleState() {
  unsetCursor();
  tmrRunPic->stop();
  tmrRunPic2->stop();
  tmrCntSend->stop();
  lblRunpic->clear();
  for (QPushButton* b : {cmdLoad, cmdWrite, cmdCancel, cmdIdle, cmdSetting, cmdSendRoute, cmdSendMiniBar, cmdSendIP})
    b->setEnabled(true);
}

void frmConnect::startArrows(bool receiving) {
  (receiving ? tmrRunPic2 : tmrRunPic)->start(clk::timerInterval(100));
}

void frmConnect::startElapsedClock() { tmrCntSend->start(clk::timerInterval(1000)); }
void frmConnect::stopElapsedClock() { tmrCntSend->stop(); }

void frmConnect::ResetTimeLabel() {
  ElapsedSeconds = ElapsedMinutes = ElapsedHours = 0;
  lblTime->setText(QStringLiteral("00:00:00"));
}

void frmConnect::tmrCntSend_Timer() {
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

void frmConnect::advanceArrows(const QString& arrow, int seq) {
  if (seq != ArrowSeq) {
    const QString now = lblRunpic->text();
    QString next;
    if (now.isEmpty())
      next = arrow;
    else if (now == QString(now.size(), arrow[0]) && now.size() < 4)
      next = now + arrow;
    lblRunpic->setText(next);
  }
  ArrowSeq = seq;
}

void frmConnect::tmrRunPic_Timer() { advanceArrows(QStringLiteral(">"), pbxlink::transfer().TxSeq); }
void frmConnect::tmrRunPic2_Timer() { advanceArrows(QStringLiteral("<"), pbxlink::transfer().ReceivedSeq); }

// ---- trace switch -------------------------------------------------------------------------

void frmConnect::WatchTraceWord(int keyAscii) {
  if (TraceKeyCount == 9) return;
  ++TraceKeyCount;
  TraceKeys += QChar(keyAscii);
  if (TraceKeys == kTraceWord) {
    TraceOn = true;
    setWindowTitle(windowTitle() + QStringLiteral(" - Layer 2 debug on"));
  } else {
    TraceOn = false;
  }
}

bool frmConnect::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmdWrite && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty()) WatchTraceWord(text.at(0).unicode());
  }
  return ModalForm::eventFilter(watched, event);
}
