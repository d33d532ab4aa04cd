/*
 * The configuration transfer window builds its frames and buttons, turns each command into a
 * transfer of the shared core, and hands the transfer to a sequence once the exchange's version is
 * known. A command runs in steps. runCommand or runSingleSend records the word in PendingCommand,
 * calls BeginTransfer and logs the banner. OpenLink then calls phase2, which runs the core's
 * Phase2 with handover_ to pick the sequence from that word. The verified send runs on its own
 * read-back poll, so stopOwnWork, endTransfer and the destructor abort it before the window goes
 * or a transfer ends.
 */
#include "transfer/frmConnect.h"

#include "link/LinkGlobals.h"
#include "platform/Dialogs.h"
#include "platform/SerialLink.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"
#include "shell/WindowRegistry.h"
#include "shell/frmMsgBox.h"
#include "transfer/Sequences.h"
#include "transfer/SingleSends.h"
#include "transfer/VerifiedSend.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmConnect::frmConnect(QWidget* parent) : TransferForm(QStringLiteral("frmConnect"), parent) {
  setWindowTitle(QStringLiteral("Transfer Config"));

  auto* connection = named(new QGroupBox(QStringLiteral("Connection"), this), QStringLiteral("fraConnection"));
  // The four labels move into the connection frame and start with no text.
  for (QLabel* label : {lblShow1, lblShow2, lblShow3, lblRunpic}) {
    label->setParent(connection);
    label->clear();
  }
  auto* connectionLayout = new QGridLayout(connection);
  connectionLayout->addWidget(lblShow1, 0, 0);
  connectionLayout->addWidget(lblShow2, 1, 0);
  connectionLayout->addWidget(lblShow3, 2, 0);
  connectionLayout->addWidget(lblRunpic, 0, 1, 3, 1);

  auto* progress = named(new QGroupBox(QStringLiteral("Porgress Report"), this), QStringLiteral("fraProgress"));
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, ProgressBar1, Label2, lblTime}) w->setParent(progress);
  Text1->setMinimumSize(360, 220);
  ProgressBar1->setRange(0, 46);
  auto* progressLayout = new QGridLayout(progress);
  progressLayout->addWidget(Text1, 0, 0, 1, 3);
  progressLayout->addWidget(ProgressBar1, 1, 0);
  progressLayout->addWidget(Label2, 1, 1);
  progressLayout->addWidget(lblTime, 1, 2);

  cmdLoad = makeButton(QStringLiteral("&Load Data Config"), QStringLiteral("cmdLoad"));
  cmdWrite = makeButton(QStringLiteral("Send &Data Config"), QStringLiteral("cmdWrite"));
  cmdIdle = makeButton(QStringLiteral("&Ping Test"), QStringLiteral("cmdIdle"));
  cmdSetting = makeButton(QStringLiteral("&Setting"), QStringLiteral("cmdSetting"));
  cmdSendRoute = makeButton(QStringLiteral("Send PBX Link &Table"), QStringLiteral("cmdSendRoute"));
  cmdSendIP = makeButton(QStringLiteral("Send New &IP PBX"), QStringLiteral("cmdSendIP"));
  cmdSendMiniBar = makeButton(QStringLiteral("Send Mini &Bar"), QStringLiteral("cmdSendMiniBar"));
  cmdCancel = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdCancel"));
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
  connect(cmdSendRoute, &QPushButton::clicked, this, &frmConnect::cmdSendRoute_Click);
  connect(cmdSendMiniBar, &QPushButton::clicked, this, &frmConnect::cmdSendMiniBar_Click);
  connect(cmdSendIP, &QPushButton::clicked, this, &frmConnect::cmdSendIP_Click);
  wireCommonButtons(cmdSetting, cmdIdle, cmdCancel, cmdWrite);

  // The default handover tests the word in order: "Load" starts get-all, and any word
  // isSingleTableWord accepts goes to that table's send. Only a word that is neither reaches
  // CompareMode, which then chooses the verified send over the plain send-all. So "Write" with
  // CompareMode set goes to SendToPBX_Compare. setHandover can replace this whole choice.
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
  if (loaded() && !closing()) stopOwnWork();
}

void frmConnect::registerWindow() { shell::registerWindowClass<frmConnect>(QStringLiteral("frmConnect")); }

void frmConnect::Form_Load() {
  TransferForm::Form_Load();
  // GetTempDir is joined to the name without a separator. The core gets the same path before the
  // transfer window is loaded.
  OutputConfigPath = GetTempDir() + QStringLiteral("outcfg.tov");
  core_.setOutputConfigPath(OutputConfigPath);
  loadTransferWindow(QStringLiteral("Send Config History..."));
}

QList<QPushButton*> frmConnect::commandButtons() const {
  return {cmdLoad, cmdWrite, cmdCancel, cmdIdle, cmdSetting, cmdSendRoute, cmdSendMiniBar, cmdSendIP};
}

// The sequences running on their own timers stop: no tick of theirs reaches the window again.
void frmConnect::stopOwnWork() {
  transfer::AbortVerifiedSend();
  transfer::AbortGetAll();
}

// ---- commands -----------------------------------------------------------------------------

void frmConnect::cmdLoad_Click() { runCommand(QStringLiteral("Load")); }
void frmConnect::cmdWrite_Click() { runCommand(QStringLiteral("Write")); }

void frmConnect::runCommand(const QString& word) {
  Scope scope(*this);
  // The word is set before the confirmation box is shown, and phase2 later reads it to choose the
  // sequence.
  PendingCommand = word;
  // The answer is cleared first, so a value left by an earlier box cannot count as this box's
  // answer; an empty value below means not confirmed.
  DialogValue.clear();
  {
    frmMsgBox confirm(this);
    platform::Dialogs::get().exec(confirm);
  }
  // closing() is checked because the window can be closed while the modal box runs; nothing is
  // started for a closing window.
  if (DialogValue.isEmpty() || closing()) return;
  core_.BeginTransfer();
  const QString kind = pbxlink::typeWord(core_.connectionType()).trimmed();
  // The banner example: a Load gives "### Load Data Config by " plus the trimmed type word plus "
  // ###".
  setLog((word == QStringLiteral("Load") ? QStringLiteral("### Load Data Config by ")
                                          : QStringLiteral("### Send Data Config by ")) +
         kind + QStringLiteral(" ###"));
  // phase2 is passed as the continuation, so this method can return before phase2 runs, as it does
  // over a modem.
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
  Scope scope(*this);
  // A No, or a close during the box, returns before PendingCommand is touched, so the earlier word
  // stays.
  if (platform::MsgBox(question, platform::vbYesNo + platform::vbInformation) != platform::vbYes || closing()) return;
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
  Scope scope(*this);
  // The word is read before Phase2 runs, so the cleanup below tests the command this phase2 began
  // with.
  const bool load = PendingCommand == QStringLiteral("Load");
  // The first callback's return value tells the core whether a verified send is still running
  // after the handover. PrepareGetAll is handed to the core, which decides when to call it.
  core_.Phase2(
      [this](int version) {
        if (handover_) handover_(*this, PendingCommand, version);
        // A verified send reads its tables back on its own timer and ends the transfer itself.
        return transfer::VerifiedSendRunning();
      },
      [] { transfer::PrepareGetAll(); });
  // A Load that ended before its get-all began leaves no temporary output behind.
  if (load && !transfer::GetAllRunning()) transfer::AbortGetAll();
}

// ---- the host of the sequences ------------------------------------------------------------

// However a transfer ends, no verified send of it runs on.
void frmConnect::endTransfer() {
  // The verified send calls endTransfer itself to finish. Aborting first stops its poll before the
  // core ends the link, so no later tick reaches the window.
  transfer::AbortVerifiedSend();
  core_.EndTransfer();
}

void frmConnect::hangUpModem() {
  // Any other connection type, or a port already closed, makes this a no-op, so a sequence can
  // call it whatever the link.
  if (core_.connectionType() == pbxlink::Modem && core_.serial().isOpen()) core_.HangUpModem();
}

