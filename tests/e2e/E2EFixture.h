#pragma once
// The fixture of the end-to-end transfers: the real frmConnect, offscreen, with scripted
// dialogs, against the exchange simulator (or, for the connection type named by
// TRELLIUM_PEER_TYPE, the peer named by TRELLIUM_PEER_TCP / TRELLIUM_PEER_SERIAL with the
// password TRELLIUM_PEER_PASSWORD). What runs after the version gate is recorded, not run:
// these tests end at the gate.

#include "TransferWindowE2E.h"

#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "platform/Clock.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "transfer/frmConnect.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace e2e {

class TransferE2E : public TransferWindowE2E<frmConnect> {
 protected:
  void openWindow() {
    win = std::make_unique<frmConnect>();
    win->setHandover([this](transfer::TransferHost& host, const QString& word, int version) {
      handed << QStringLiteral("%1 %2").arg(word).arg(version);
      if (word == QStringLiteral("Load")) host.endTransfer();  // as a get-all would, at its end
    });
    win->show();
  }

  // The confirmation's Yes, then the login with each of `passwords` in turn.
  void scriptConfirmAndLogin(const QStringList& passwords) {
    dialogs.modals.push_back([](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton); });
    if (!passwords.isEmpty()) scriptLogin(passwords);
  }

  // Clicks a button of the window and waits until the transfer has ended, at most `waitMs` of
  // real time: the bound is the test's, not the program's, and a busy machine stretches a
  // transfer run at the test speed far past the same span of program time.
  void run(QPushButton* button, qint64 waitMs = 300000) {
    QTest::mouseClick(button, Qt::LeftButton);
    clk::pumpUntil([this] { return !win->core().transferRunning(); }, qint64(waitMs * clk::speed()));
    EXPECT_FALSE(win->core().transferRunning());
    EXPECT_TRUE(win->cmdLoad->isEnabled());
  }

  QStringList logLines() const { return win->logText().split(QStringLiteral("\r\n")); }
  QStringList sendLogLines() const {
    QFile f(win->sendLogPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  // The version line as the window writes it, at the exchange's version.
  void expectVersionLine(const QString& line, bool load) {
    const int version = exchangeVersion(line);
    EXPECT_EQ(line, load ? QStringLiteral("Config Version = ") + pbxlink::formatVersionLoad(version)
                         : QStringLiteral("Version : ") + pbxlink::formatVersion(version));
    if (!external) {
      EXPECT_EQ(version, 110);
    }
  }

  QStringList handed;
};

}  // namespace e2e
