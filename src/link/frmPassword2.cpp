/*
 * A frameless dialog that asks for a password of digits, puts the exchange into the set mode of
 * the calling transfer window and sends the packed password. On the connect window with "Change
 * Password" ticked, it also sends the new level passwords as config records. The globals
 * PasswordAccepted and PasswordLinkLost report the outcome, and PasswordDialogOpen marks the
 * dialog open from its first show until finish() or destruction. The caller is the registered
 * window CurrentForm names, and its connection type picks the command layer. Input is disabled
 * while a command waits, and the third refused attempt closes the dialog.
 */
#include "link/frmPassword2.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

// Left true only when the exchange accepted the password and, where new passwords were asked for,
// every one of them was sent.
bool PasswordAccepted = false;
// True when the password got no answer and an idle command got none either; it is cleared on the
// dialog's first show.
bool PasswordLinkLost = false;

namespace {

using namespace pbxlink;

// Dialog heights in twips; divided by 15 they act as pixel floors under the layout's own size
// hint.
constexpr int kLoginHeightTwips = 1395;
constexpr int kFullHeightTwips = 4185;

template <class T>
T* named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// A masked entry of at most 10 characters whose validator admits only digits; eventFilter()
// further stops typing past six.
QLineEdit* passwordBox(QWidget* parent, const QString& name, const QColor& background) {
  auto* box = named(new QLineEdit(parent), name);
  box->setEchoMode(QLineEdit::Password);
  box->setMaxLength(10);
  // Digits only, typed or pasted.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  QPalette p = box->palette();
  p.setColor(QPalette::Base, background);
  box->setPalette(p);
  return box;
}

// Returns true for an empty string too, so callers test for emptiness first.
bool allDigits(const QString& text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Gives the hex value of one character, and 0xF for anything outside 0-9 and A-F in either case:
// 'A' gives 10, '7' gives 7, 'G' gives 15.
int nibble(QChar c) {
  const int v = QString(c).toInt(nullptr, 16);
  return (c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))) ? v : 0xF;
}

// Set mode value by calling window.
quint8 modeFor(const QString& form) {
  if (form == windows::kBilling) return ModeBilling;
  if (form == windows::kMiniBar) return ModeMiniBar;
  // Any other name falls back to ModeConfig, including the empty name used when no caller is open.
  return ModeConfig;
}

// Makes the same choice as windows::current(): null when CurrentForm names none of the three
// windows, or when that window is not registered.
TransferPort* caller() {
  if (CurrentForm == windows::kConnect || CurrentForm == windows::kBilling || CurrentForm == windows::kMiniBar)
    return windows::find(CurrentForm);
  return nullptr;
}

}  // namespace

// Builds the login frame and a hidden three-tab frame of new passwords. Level N uses chkLV[N],
// txtPSW[2N-1] and txtPSW[2N], so indexes 1-3 and 1-6 are used; only level 1 starts ticked.
frmPassword2::frmPassword2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmPassword2"));
  setWindowTitle(QString());

  Frame1 = named(new QGroupBox(QStringLiteral("Enter Password"), this), QStringLiteral("Frame1"));
  Text1 = passwordBox(Frame1, QStringLiteral("Text1"), QColor(192, 255, 192));
  Command1 = named(new QPushButton(QStringLiteral("OK"), Frame1), QStringLiteral("Command1"));
  Command2 = named(new QPushButton(QStringLiteral("Cancel"), Frame1), QStringLiteral("Command2"));
  chkPSW = named(new QCheckBox(QStringLiteral("Change Password"), Frame1), QStringLiteral("chkPSW"));
  // Neither button takes Enter on its own, which leaves Enter in the boxes to eventFilter().
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  auto* login = new QGridLayout(Frame1);
  login->addWidget(Text1, 0, 0);
  login->addWidget(Command1, 0, 1);
  login->addWidget(Command2, 0, 2);
  login->addWidget(chkPSW, 1, 0);

  SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
  const QColor yellow(255, 255, 192);
  for (int level = 1; level <= 3; ++level) {
    auto* page = new QWidget(SSTab1);
    const QString frameName = level == 2 ? QStringLiteral("Frame4") : QStringLiteral("Frame3_%1").arg(level == 1 ? 0 : 1);
    auto* frame = named(new QGroupBox(QStringLiteral("New Password"), page), frameName);
    chkLV[level] = named(new QCheckBox(QStringLiteral("Change"), frame), QStringLiteral("chkLV_%1").arg(level));
    chkLV[level]->setChecked(level == 1);
    txtPSW[2 * level - 1] = passwordBox(frame, QStringLiteral("txtPSW_%1").arg(2 * level - 1), yellow);
    txtPSW[2 * level] = passwordBox(frame, QStringLiteral("txtPSW_%1").arg(2 * level), yellow);
    auto* form = new QGridLayout(frame);
    form->addWidget(chkLV[level], 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("New Password :"), frame), 1, 0);
    form->addWidget(txtPSW[2 * level - 1], 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Retype New Password :"), frame), 2, 0);
    form->addWidget(txtPSW[2 * level], 2, 1);
    form->addWidget(new QLabel(QStringLiteral("(Six-character; no spaces)"), frame), 3, 0, 1, 2);
    (new QVBoxLayout(page))->addWidget(frame);
    SSTab1->addTab(page, QStringLiteral("Level %1").arg(level));
    connect(chkLV[level], &QCheckBox::clicked, this, [this, level] { ToggleLevel(level); });
  }
  SSTab1->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addWidget(SSTab1);

  connect(Command1, &QPushButton::clicked, this, &frmPassword2::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmPassword2::Command2_Click);
  connect(chkPSW, &QCheckBox::clicked, this, &frmPassword2::ToggleChange);
  Text1->installEventFilter(this);
  // Routes key presses of all seven password boxes through eventFilter().
  for (int i = 1; i <= 6; ++i) txtPSW[i]->installEventFilter(this);
  setTabOrder(Text1, Command1);
}

frmPassword2::~frmPassword2() {
  // Clears the open flag only if showEvent() set it, which covers a dialog destroyed without going
  // through finish().
  if (loaded_) PasswordDialogOpen = false;
}

void frmPassword2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show; the set-up below runs only on the first one.
  if (loaded_) return;
  loaded_ = true;
  PasswordDialogOpen = true;
  PasswordLinkLost = false;
  AttemptCount = 0;
  // Changing passwords is offered only while the pending command is a write.
  chkPSW->setEnabled(PendingCommand == QStringLiteral("Write"));
  setFixedHeight(std::max(kLoginHeightTwips / 15, sizeHint().height()));
  Text1->setFocus();
}

// Packs up to six digits into three bytes, two per byte, high nibble first. A 0 is sent as A, an
// odd length is padded with F, and bytes past the digits stay 0xFF. "1203" becomes "12A3", giving
// 0x12 0xA3 0xFF; "123" becomes "123F", giving 0x12 0x3F 0xFF. Digits past the sixth are not
// packed.
std::array<quint8, 3> frmPassword2::PackPasswordDigits(const QString& text) {
  const int n = int(text.size());
  QString copy = text;
  copy.replace(QLatin1Char('0'), QLatin1Char('A'));
  if (n % 2 == 1) copy += QLatin1Char('F');
  std::array<quint8, 3> out{0xFF, 0xFF, 0xFF};
  for (int k = 1; k <= 3; ++k) {
    const int i = 2 * k - 1;
    // i counts from 1; when n is odd and i equals n, copy[i] is the F pad.
    if (i > n) break;
    out[k - 1] = static_cast<quint8>(nibble(copy[i - 1]) * 16 + nibble(copy[i]));
  }
  return out;
}

void frmPassword2::EnableInput() {
  // EnableInput() is called on every path that keeps the dialog open, so busy_ drops before the
  // user can act again.
  busy_ = false;
  QApplication::restoreOverrideCursor();
  unsetCursor();
  Text1->setEnabled(true);
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  chkPSW->setEnabled(PendingCommand == QStringLiteral("Write"));
  if (chkPSW->isChecked()) {
    txtPSW[1]->setEnabled(true);
    txtPSW[2]->setEnabled(true);
  }
}

void frmPassword2::DisableInput() {
  // DisableInput() is set before any check or command, so a second click, Enter or Esc (reject())
  // is ignored until EnableInput() or finish().
  busy_ = true;
  setCursor(Qt::WaitCursor);
  Text1->setEnabled(false);
  Command1->setEnabled(false);
  Command2->setEnabled(false);
  chkPSW->setEnabled(false);
  if (chkPSW->isChecked()) {
    txtPSW[1]->setEnabled(false);
    txtPSW[2]->setEnabled(false);
  }
}

void frmPassword2::appendToLog(const QString& line) {
  // Starts each line on a new line of the caller's progress log; nothing is written when no caller
  // is registered or the caller has no log.
  if (TransferPort* w = caller(); w && w->text1) w->text1(QStringLiteral("\r\n") + line);
}

void frmPassword2::finish() {
  // This is the only way the dialog closes here: finished_ blocks any later click, and the result
  // code mirrors PasswordAccepted.
  finished_ = true;
  PasswordDialogOpen = false;
  QDialog::done(PasswordAccepted ? QDialog::Accepted : QDialog::Rejected);
}

// Checks each ticked level in order and stops at the first bad one: both boxes must hold digits,
// and their texts must match. On failure it re-enables input itself, because the caller has
// already disabled it, and shows that level's tab with the bad box selected.
bool frmPassword2::checkNewPasswords() {
  for (int level = 1; level <= 3; ++level) {
    if (!chkLV[level]->isChecked()) continue;
    QLineEdit* first = txtPSW[2 * level - 1];
    QLineEdit* second = txtPSW[2 * level];
    for (QLineEdit* box : {first, second}) {
      // Pasted text that is not digits is refused like an empty box, as on the login.
      if (!box->text().isEmpty() && allDigits(box->text())) continue;
      platform::MsgBox(QStringLiteral("Please input password"), platform::vbOKOnly);
      EnableInput();
      SSTab1->setCurrentIndex(level - 1);
      box->selectAll();
      box->setFocus();
      return false;
    }
    if (first->text() != second->text()) {
      platform::MsgBox(QStringLiteral("New password doesn't match"), platform::vbOKOnly);
      EnableInput();
      SSTab1->setCurrentIndex(level - 1);
      first->selectAll();
      first->setFocus();
      return false;
    }
  }
  return true;
}

void frmPassword2::Command1_Click() {
  if (busy_ || finished_) return;
  DisableInput();
  // Pasted text that is not digits is refused like an empty box.
  if (Text1->text().isEmpty() || !allDigits(Text1->text())) {
    platform::MsgBox(QStringLiteral("Please enter password"), platform::vbInformation);
    EnableInput();
    return;
  }
  if (chkPSW->isChecked() && !checkNewPasswords()) return;
  // The attempt is counted before the link is tried; a lost link gives it back below.
  ++AttemptCount;
  const std::array<quint8, 3> packed = PackPasswordDigits(Text1->text());
  TransferPort* w = caller();
  // Without a caller the form name is empty and the set-mode step below fails at once.
  const QString form = w ? w->formName : QString();
  CommandLayer& layer = commandLayerFor(w ? w->ConnectionType : 0);
  const quint8 pid = static_cast<quint8>(w ? w->PbxID : 15);
  const quint8 cid = static_cast<quint8>(w ? w->CardID : 15);

  // Set mode must succeed before the password goes out; a failure ends the dialog, and it ends
  // silently when the user asked to abort.
  if (!w || !layer.SendSetMode(modeFor(form), pid, cid)) {
    if (platform::clock::abortRequested()) {
      PasswordAccepted = false;
      finish();
      return;
    }
    // The connect window's log gets the failure line appended, while the other windows have their
    // whole log replaced by it.
    if (form == windows::kConnect) {
      appendToLog(QStringLiteral("Send set mode (psw)..........................Failed"));
    } else if (w && w->setText1) {
      w->setText1(QStringLiteral("Send set mode (psw)............................Failed"));
    }
    platform::MsgBox(QStringLiteral("Change to set mode failed (RE)"), platform::vbCritical);
    PasswordAccepted = false;
    finish();
    return;
  }
  if (form != windows::kConnect) appendToLog(QStringLiteral("Send set mode..................................OK"));

  // New passwords are sent only from the connect window; a failed send turns the result back to
  // not accepted even though the login itself went through.
  if (layer.CheckPassword(packed, pid, cid)) {
    PasswordAccepted = true;
    if (form == windows::kConnect && chkPSW->isChecked() && !UpdatePasswords()) {
      appendToLog(QStringLiteral("Err: Update New Password Error"));
      appendToLog(QStringLiteral("Check your connection and try again."));
      platform::MsgBox(QStringLiteral("Update New Password Error"), platform::vbCritical);
      PasswordAccepted = false;
    }
    finish();
    return;
  }
  if (platform::clock::abortRequested()) {
    PasswordAccepted = false;
    finish();
    return;
  }
  // Refused: an error reply answered one of the password's own tries. No answer at all: a
  // refusal only when the exchange still answers an idle command; otherwise the link is gone,
  // which is no wrong password and costs no attempt.
  if (!layer.refused() && !layer.SendIdle(pid, cid)) {
    // Giving the attempt back keeps a lost link from counting toward the three-attempt limit.
    --AttemptCount;
    PasswordLinkLost = true;
    appendToLog(QStringLiteral("No answer from PBX to the password."));
    platform::MsgBox(QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection"), platform::vbCritical);
    PasswordAccepted = false;
    finish();
    return;
  }
  platform::MsgBox(QStringLiteral("Password incorrect"), platform::vbOKOnly);
  EnableInput();
  Text1->selectAll();
  Text1->setFocus();
  // On the third refusal the reason goes to the caller's log and the dialog closes; before that
  // the user may retype.
  if (AttemptCount >= 3) {
    if (form == windows::kConnect) {
      appendToLog(QStringLiteral("Password incorrect or level password cannot set config."));
      appendToLog(QStringLiteral("Please contact vender."));
    } else if (form == windows::kBilling) {
      appendToLog(QStringLiteral("Password incorrect or level password cannot set billing files."));
    } else {
      appendToLog(QStringLiteral("Password incorrect or level password cannot set mini bar."));
    }
    PasswordAccepted = false;
    finish();
  }
}

void frmPassword2::Command2_Click() {
  if (busy_ || finished_) return;
  appendToLog(QStringLiteral("User cancel"));
  PasswordAccepted = false;
  finish();
}

void frmPassword2::reject() {
  // Esc while a command waits for the exchange is refused; the wait ends on its own.
  if (busy_ || finished_) return;
  Command2_Click();
}

void frmPassword2::ToggleChange() {
  // Shows the level tabs and grows the dialog, or hides them and shrinks it back; the twip heights
  // are floors, so a larger layout hint wins.
  SSTab1->setVisible(chkPSW->isChecked());
  setFixedHeight(chkPSW->isChecked() ? std::max(kFullHeightTwips / 15, sizeHint().height())
                                     : std::max(kLoginHeightTwips / 15, minimumSizeHint().height()));
}

void frmPassword2::ToggleLevel(int level) {
  // Each level's Change box enables or disables only its own pair of boxes.
  const bool on = chkLV[level]->isChecked();
  txtPSW[2 * level - 1]->setEnabled(on);
  txtPSW[2 * level]->setEnabled(on);
}

bool frmPassword2::UpdatePasswords() {
  // No level ticked: a successful login with nothing to update.
  for (int level = 1; level <= 3; ++level) {
    if (!chkLV[level]->isChecked()) continue;
    if (!SendNewPassword(PackPasswordDigits(txtPSW[2 * level - 1]->text()), level)) return false;
  }
  return true;
}

// The three packed bytes go out as one record with length 3 and code 28 + level, so levels 1 to 3
// use codes 29 to 31, the codes isSecretTable() treats as level-password tables.
bool frmPassword2::SendNewPassword(const std::array<quint8, 3>& bytes, int level) {
  TransferPort* w = caller();
  if (!w) return false;
  QByteArray record;
  for (quint8 b : bytes) record.append(char(b));
  return commandLayerFor(w->ConnectionType)
      .SendConfig(record, 3, static_cast<qint16>(28 + level), static_cast<quint8>(w->PbxID),
                  static_cast<quint8>(w->CardID));
}

bool frmPassword2::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the login box sends the password, or with Change Password ticked moves to level 1's
  // first box, and Enter is swallowed in every box. Esc goes on to the dialog, Backspace goes to
  // the box, and any other printable key that is not a digit is dropped.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!box) return QDialog::eventFilter(watched, event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (box == Text1) {
      if (!chkPSW->isChecked()) {
        Command1_Click();
      } else if (txtPSW[1]->isEnabled()) {
        txtPSW[1]->selectAll();
        txtPSW[1]->setFocus();
      }
    }
    return true;
  }
  if (key->key() == Qt::Key_Escape) return QDialog::eventFilter(watched, event);
  if (key->key() == Qt::Key_Backspace) return false;
  const QString text = key->text();
  if (text.isEmpty()) return QDialog::eventFilter(watched, event);  // arrows, Tab, ...
  const QChar c = text.at(0);
  if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
  // Pasting can leave up to ten digits in a box; the next digit typed without a selection trims
  // the text to its first six instead of adding itself. With a selection, the typed digit replaces
  // the selection.
  if (box->text().size() >= 6 && !box->hasSelectedText()) {
    box->setText(box->text().left(6));
    box->setCursorPosition(6);
    return true;
  }
  return false;
}
