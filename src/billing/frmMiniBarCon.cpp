/*
 * Runs the mini-bar get and send from a window that has connection buttons, a progress bar of 512
 * steps and three commands. Both commands confirm with a box, set PendingCommand, begin the
 * transfer, write a banner and open the link with a callback. The get runs minibar::Load_SetMode
 * into the open configuration file; the send first builds every block from that file and runs
 * minibar::WriteM_SetMode with them. The callback stores the outcome in LastResult.
 */
#include "billing/frmMiniBarCon.h"

#include "billing/MiniBarTransfer.h"
#include "link/ConnectSettings.h"
#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "shell/WindowRegistry.h"
#include "transfer/SingleSends.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the log's first line: for what "Load MiniBar" it gives "### Load MiniBar by " plus the
// trimmed connection word plus " ###".
QString banner(const QString& what, int connectionType) {
  return QStringLiteral("### ") + what + QStringLiteral(" by ") + pbxlink::typeWord(connectionType).trimmed() +
         QStringLiteral(" ###");
}

}  // namespace

frmMiniBarCon::frmMiniBarCon(QWidget* parent) : TransferForm(QStringLiteral("frmMiniBarCon"), parent) {
  setWindowTitle(QStringLiteral("Transfer Mini Bar"));

  cmdSetting = makeButton(QStringLiteral("&Setting"), QStringLiteral("cmdSetting"));
  cmdIdle = makeButton(QStringLiteral("&Ping Test"), QStringLiteral("cmdIdle"));
  Frame4 = connectionFrame(cmdSetting, cmdIdle);

  Frame2 = progressFrame(QStringLiteral("Porgress Report"), QStringLiteral("Frame2"));
  // The range matches the 512 items that the get and the send step through.
  ProgressBar1->setRange(0, 512);

  cmdLoad = makeButton(QStringLiteral("&Load Data"), QStringLiteral("cmdLoad"));
  cmdWrite = makeButton(QStringLiteral("Send &Data"), QStringLiteral("cmdWrite"));
  cmdCancel = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdLoad);
  buttons->addWidget(cmdWrite);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame4);
  layout->addWidget(Frame2, 1);
  layout->addLayout(buttons);

  connect(cmdLoad, &QPushButton::clicked, this, &frmMiniBarCon::cmdLoad_Click);
  connect(cmdWrite, &QPushButton::clicked, this, &frmMiniBarCon::cmdWrite_Click);
  wireCommonButtons(cmdSetting, cmdIdle, cmdCancel, cmdWrite);
  // Every end of a transfer hangs up, so each early return in minibar:: that ends the transfer
  // also closes a modem line.
  core_.setHangUpOnEveryEnd(true);
  keepCompareMode_ = true;
}

void frmMiniBarCon::registerWindow() { shell::registerWindowClass<frmMiniBarCon>(QStringLiteral("frmMiniBarCon")); }

void frmMiniBarCon::Form_Load() {
  TransferForm::Form_Load();
  loadTransferWindow(QStringLiteral("Send Config History..."));
}

QList<QPushButton*> frmMiniBarCon::commandButtons() const { return {cmdLoad, cmdWrite, cmdCancel, cmdIdle, cmdSetting}; }

// ---- commands -----------------------------------------------------------------------------

void frmMiniBarCon::cmdLoad_Click() {
  Scope scope(*this);
  if (platform::MsgBox(QStringLiteral("Do you want to load data config?"), platform::vbYesNo + platform::vbInformation) !=
          platform::vbYes ||
      closing())
    return;
  PendingCommand = QStringLiteral("Load");
  core_.BeginTransfer();
  setLog(banner(QStringLiteral("Load MiniBar"), core_.connectionType()));
  core_.OpenLink([this] {
    Scope inner(*this);
    // LastResult takes the outcome of the get, true only when the configuration file was written.
    LastResult = minibar::Load_SetMode(core_, *this, ConfigFilePath);
  });
}

void frmMiniBarCon::cmdWrite_Click() {
  Scope scope(*this);
  if (platform::MsgBox(QStringLiteral("Do you want to send data Mini Bar?"), platform::vbYesNo + platform::vbInformation) !=
          platform::vbYes ||
      closing())
    return;
  // Every block is built and checked before the link opens: a value that does not fit leaves
  // the exchange's items as they are.
  QList<QByteArray> blocks;
  QString error;
  // A block that cannot be built stops here with the builder's message, before any transfer is
  // begun or any link is opened.
  if (!transfer::BuildMiniBarBlocks(ConfigFilePath, &blocks, &error)) {
    platform::MsgBox(error, platform::vbCritical);
    return;
  }
  PendingCommand = QStringLiteral("WriteM");
  core_.BeginTransfer();
  tmrCntSend->stop();
  setLog(banner(QStringLiteral("Send Mini Bar"), core_.connectionType()));
  // The blocks are copied into the callback, because the local list is gone by the time a modem
  // dial calls it after this handler has returned.
  core_.OpenLink([this, blocks] {
    Scope inner(*this);
    LastResult = minibar::WriteM_SetMode(core_, *this, blocks);
  });
}
