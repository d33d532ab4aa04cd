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

template <class T>
T* named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QString banner(const QString& what, int connectionType) {
  return QStringLiteral("### ") + what + QStringLiteral(" by ") + pbxlink::typeWord(connectionType).trimmed() +
         QStringLiteral(" ###");
}

}  // namespace

frmMiniBarCon::frmMiniBarCon(QWidget* parent) : TransferForm(QStringLiteral("frmMiniBarCon"), parent) {
  setWindowTitle(QStringLiteral("Transfer Mini Bar"));
  auto button = [this](const QString& caption, const QString& name, QWidget* owner) {
    auto* b = named(new QPushButton(caption, owner), name);
    b->setAutoDefault(false);
    return b;
  };

  Frame4 = named(new QGroupBox(QStringLiteral("Connection"), this), QStringLiteral("Frame4"));
  cmdSetting = button(QStringLiteral("&Setting"), QStringLiteral("cmdSetting"), Frame4);
  cmdIdle = button(QStringLiteral("&Ping Test"), QStringLiteral("cmdIdle"), Frame4);
  auto* connectionLayout = new QGridLayout(Frame4);
  connectionLayout->addWidget(lblShow1, 0, 0);
  connectionLayout->addWidget(lblShow2, 1, 0);
  connectionLayout->addWidget(lblShow3, 2, 0);
  connectionLayout->addWidget(cmdSetting, 0, 1);
  connectionLayout->addWidget(cmdIdle, 1, 1);
  connectionLayout->setColumnStretch(0, 1);

  Frame2 = named(new QGroupBox(QStringLiteral("Porgress Report"), this), QStringLiteral("Frame2"));
  Text1->setParent(Frame2);
  Text1->setMinimumSize(420, 220);
  ProgressBar1->setRange(0, 512);
  auto* progressLayout = new QGridLayout(Frame2);
  progressLayout->addWidget(Text1, 0, 0, 1, 4);
  progressLayout->addWidget(ProgressBar1, 1, 0);
  progressLayout->addWidget(lblRunpic, 1, 1);
  progressLayout->addWidget(Label2, 1, 2);
  progressLayout->addWidget(lblTime, 1, 3);

  cmdLoad = button(QStringLiteral("&Load Data"), QStringLiteral("cmdLoad"), this);
  cmdWrite = button(QStringLiteral("Send &Data"), QStringLiteral("cmdWrite"), this);
  cmdCancel = button(QStringLiteral("&Close"), QStringLiteral("cmdCancel"), this);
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
  connect(cmdIdle, &QPushButton::clicked, this, &TransferForm::cmdIdle_Click);
  connect(cmdSetting, &QPushButton::clicked, this, &TransferForm::cmdSetting_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &TransferForm::cmdCancel_Click);
  watchTraceWordOn(cmdWrite);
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
  if (!transfer::BuildMiniBarBlocks(ConfigFilePath, &blocks, &error)) {
    platform::MsgBox(error, platform::vbCritical);
    return;
  }
  PendingCommand = QStringLiteral("WriteM");
  core_.BeginTransfer();
  tmrCntSend->stop();
  setLog(banner(QStringLiteral("Send Mini Bar"), core_.connectionType()));
  core_.OpenLink([this, blocks] {
    Scope inner(*this);
    LastResult = minibar::WriteM_SetMode(core_, *this, blocks);
  });
}
