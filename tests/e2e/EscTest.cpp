// Esc in the three transfer windows: while a transfer runs it does nothing, as the disabled
// Close button does nothing, so the transfer ends as usual and its log stays on the screen;
// afterwards it closes the window as Close does.
#include "WholeTransfer.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"

namespace e2e {
namespace {

using namespace pbxlink;

// What every case checks once its transfer has ended under the presses.
template <class W>
void expectEscWaitedForTheEnd(W& w, int presses, const QString& lastLine) {
  EXPECT_GT(presses, 0) << "no Esc reached the window during the transfer";
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.logText().split(QStringLiteral("\r\n")).last(), lastLine) << w.logText().toStdString();
  EXPECT_EQ(w.Text1->toPlainText(), QString(w.logText()).remove(QLatin1Char('\r')));
  // Now that the Close button is back, Esc closes the window.
  QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(CurrentForm.isEmpty());
}

class EscTransferConfig : public WholeTransfer {};

TEST_F(EscTransferConfig, EscDuringALoadDoesNothing) {
  useType(Lan);
  openRealWindow();
  scriptConfirmAndLogin({password});
  dialogs.answers.push_back(platform::vbYes);  // the fetched file replaces the open one
  const int presses = runPressingEsc(*win, win->cmdLoad);
  EXPECT_FALSE(transfer::GetAllRunning());
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?"));
  const QString last = win->logText().split(QStringLiteral("\r\n")).last();
  EXPECT_TRUE(last.startsWith(QStringLiteral("Averate Recieved Rate : "))) << win->logText().toStdString();
  expectEscWaitedForTheEnd(*win, presses, last);
}

class EscMiniBar : public TransferWindowE2E<frmMiniBarCon> {};

TEST_F(EscMiniBar, EscDuringASendDoesNothing) {
  useType(Lan);
  openWindow();
  scriptLogin({password});
  dialogs.answers.push_back(platform::vbYes);
  const int presses = runPressingEsc(*win, win->cmdWrite);
  // An exchange below 1.06 refuses the send once it has given its version.
  const QString refusal = miniBarSendRefusal(exchangeVersion(win->logText()));
  expectEscWaitedForTheEnd(*win, presses,
                           refusal.isEmpty() ? QStringLiteral("Send Mini Bar Data Config Finished !!!") : refusal);
}

class EscBilling : public TransferWindowE2E<frmBilling> {};

TEST_F(EscBilling, EscDuringASendDoesNothing) {
  useType(Lan);
  const QString folder = dir.filePath(QStringLiteral("billing"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int table = 0; table < billing::kBillingFileCount; ++table) {
    QFile f(billing::billingFilePath(folder, table));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(600, char('A' + table)));
  }
  openWindow();
  scriptLogin({password});
  win->txtFolder->setText(folder);
  dialogs.answers.push_back(platform::vbYes);
  const int presses = runPressingEsc(*win, win->cmdWrite);
  expectEscWaitedForTheEnd(*win, presses, QStringLiteral("Send billing files completed."));
}

}  // namespace
}  // namespace e2e
