/*
 * Runs the billing send from a window: the constructor builds the folder frame, the connection
 * frame, the progress frame and the buttons, and wires them. Form_Load reads the remembered
 * folder, then cmdWrite_Click asks for confirmation, checks the folder's billing files, begins the
 * transfer and opens the link with a callback that runs billing::SendBillingFiles on the shared
 * core, with this window as its view. While a transfer runs, the folder box is disabled, and the
 * idle state enables it again. The folder is written back to the settings by a browse choice and
 * again when the window is done.
 */
#include "billing/frmBilling.h"

#include "billing/BillingFiles.h"
#include "billing/BillingSend.h"
#include "link/ConnectSettings.h"
#include "link/LinkGlobals.h"
#include "platform/Dialogs.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"
#include "shell/WindowRegistry.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key in pbxlink::kSettingsSection that holds the last folder; loadSettings reads it, and
// cmdBrowse_Click and done write it.
const QString kFolderKey = QStringLiteral("LastBil");

}  // namespace

frmBilling::frmBilling(QWidget* parent) : TransferForm(QStringLiteral("frmBilling"), parent) {
  setWindowTitle(QStringLiteral("Send Billing Files"));

  Frame3 = named(new QGroupBox(QStringLiteral("Select Billing File Path"), this), QStringLiteral("Frame3"));
  Label3 = named(new QLabel(QStringLiteral("File Path :"), Frame3), QStringLiteral("Label3"));
  txtFolder = named(new QLineEdit(Frame3), QStringLiteral("txtFolder"));
  cmdBrowse = makeButton(QStringLiteral("..."), QStringLiteral("cmdBrowse"));
  auto* folderLayout = new QHBoxLayout(Frame3);
  folderLayout->addWidget(Label3);
  folderLayout->addWidget(txtFolder, 1);
  folderLayout->addWidget(cmdBrowse);

  cmdSetting = makeButton(QStringLiteral("&Setting"), QStringLiteral("cmdSetting"));
  cmdIdle = makeButton(QStringLiteral("&Ping Test"), QStringLiteral("cmdIdle"));
  Frame4 = connectionFrame(cmdSetting, cmdIdle);

  Frame1 = progressFrame(QStringLiteral("Progress Report"), QStringLiteral("Frame1"));

  cmdWrite = makeButton(QStringLiteral("Send &Billing Files"), QStringLiteral("cmdWrite"));
  cmdCancel = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdWrite);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame3);
  layout->addWidget(Frame4);
  layout->addWidget(Frame1, 1);
  layout->addLayout(buttons);

  connect(cmdWrite, &QPushButton::clicked, this, &frmBilling::cmdWrite_Click);
  connect(cmdBrowse, &QPushButton::clicked, this, &frmBilling::cmdBrowse_Click);
  wireCommonButtons(cmdSetting, cmdIdle, cmdCancel, cmdWrite);
  // The core is told to hang up at every end of a transfer, so each return path of
  // SendBillingFiles that calls EndTransfer also closes a modem line.
  core_.setHangUpOnEveryEnd(true);
  keepCompareMode_ = true;
}

void frmBilling::registerWindow() { shell::registerWindowClass<frmBilling>(QStringLiteral("frmBilling")); }

void frmBilling::Form_Load() {
  TransferForm::Form_Load();
  loadSettings();
  loadTransferWindow(QStringLiteral("Send Billing History"));
}

// The window's own part of the settings: the folder, and "1" written back for an empty port.
void frmBilling::loadSettings() {
  // A missing or blank key falls back to the home folder, so the folder box is never empty when
  // the window loads.
  FolderPath = ReadKey(ConfigFilePath, pbxlink::kSettingsSection, kFolderKey).trimmed();
  if (FolderPath.isEmpty()) FolderPath = QDir::homePath();
  txtFolder->setText(FolderPath);
  // Both "Port" and "PortM" are checked one by one; each blank one gets "1" written into the
  // configuration file, and a non-blank one is left alone.
  for (const QString& port : {QStringLiteral("Port"), QStringLiteral("PortM")})
    if (ReadKey(ConfigFilePath, pbxlink::kSettingsSection, port).trimmed().isEmpty())
      WriteKey(ConfigFilePath, pbxlink::kSettingsSection, port, QStringLiteral("1"));
}

QList<QPushButton*> frmBilling::commandButtons() const {
  return {cmdCancel, cmdWrite, cmdBrowse, cmdSetting, cmdIdle};
}

void frmBilling::showTransferState(bool receiving) {
  TransferForm::showTransferState(receiving);
  txtFolder->setEnabled(false);
}

// The end of a transfer leaves the arrows as they last stood.
void frmBilling::showIdleState() {
  // The base idle state resets lblRunpic, so its text is saved before that call and put back after
  // it.
  const QString arrows = lblRunpic->text();
  TransferForm::showIdleState();
  lblRunpic->setText(arrows);
  txtFolder->setEnabled(true);
}

void frmBilling::done(int result) {
  // The folder, typed or chosen, is kept for the next time.
  if (loaded() && !closing() && !ConfigFilePath.isEmpty())
    WriteKey(ConfigFilePath, pbxlink::kSettingsSection, kFolderKey, txtFolder->text());
  TransferForm::done(result);
}

// ---- commands -----------------------------------------------------------------------------

void frmBilling::cmdWrite_Click() {
  Scope scope(*this);
  if (platform::MsgBox(QStringLiteral("Do you want to send Billing File?"), platform::vbYesNo + platform::vbInformation) !=
          platform::vbYes ||
      closing())
    return;
  // The pending command is set before the folder check, so it still holds "WriteBilling" when the
  // check refuses the send.
  PendingCommand = QStringLiteral("WriteBilling");
  // The same folder text serves the check and the send; an empty one holds no billing file.
  const QString folder = txtFolder->text().trimmed();
  // An empty folder text skips checkFolder and counts every billing file as missing, so it takes
  // the "No Billing Files" path below.
  const billing::FolderCheck check = folder.isEmpty() ? billing::FolderCheck{billing::kBillingFileCount, {}}
                                                      : billing::checkFolder(folder);
  // Nothing is sent when no file is present: the box is shown, and no transfer or link is begun.
  if (check.missing == billing::kBillingFileCount) {
    platform::MsgBox(QStringLiteral("No Billing Files"), platform::vbInformation);
    return;
  }
  // A file the exchange cannot take whole is refused before anything is sent.
  if (!check.tooLarge.isEmpty()) {
    platform::MsgBox(QStringLiteral("File [%1] is too large: the PBX takes at most 256 sectors of a billing file.")
                         .arg(check.tooLarge.first()),
                     platform::vbCritical);
    return;
  }
  // A partly filled folder needs a second Yes; closing() is tested after the box because the
  // window may have been closed while the box was open.
  if (check.missing > 0 &&
      (platform::MsgBox(QStringLiteral("This folder didn't contain some billing file, Do you still want to send data?"),
                        platform::vbYesNo) != platform::vbYes ||
       closing()))
    return;
  // The transfer is begun before the log banner and the link, so the banner is written into the
  // transfer window just prepared.
  core_.BeginTransfer();
  setLog(QStringLiteral("### Send Billing Files by ") + pbxlink::typeWord(core_.connectionType()).trimmed() +
         QStringLiteral(" ###"));
  // The folder string is captured by value, so the send uses the same text that was checked, even
  // after this handler has returned; the SendResult is not kept.
  core_.OpenLink([this, folder] {
    // Over a modem this runs from the dial watch, after this handler has returned.
    Scope inner(*this);
    billing::SendBillingFiles(core_, *this, folder);
  });
}

void frmBilling::cmdBrowse_Click() {
  Scope scope(*this);
  // The browse starts at the remembered folder; an empty result means no choice, and the box then
  // goes back to the remembered folder, dropping any typed text.
  const QString chosen = BrowseFolder(FolderPath, this, QStringLiteral("Browse for Folder"));
  if (closing()) return;
  if (chosen.isEmpty()) {
    txtFolder->setText(FolderPath);
    return;
  }
  FolderPath = chosen;
  txtFolder->setText(chosen);
  // The choice is saved at once instead of waiting for done.
  WriteKey(ConfigFilePath, pbxlink::kSettingsSection, kFolderKey, chosen);
}
