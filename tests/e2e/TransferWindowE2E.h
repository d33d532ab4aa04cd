#pragma once
// The billing and mini-bar transfer windows end to end: the real window, made by the factory
// the command tree uses, offscreen with scripted dialogs, against the simulator (or the peer
// TRELLIUM_PEER_* names). A test answers the start question, scripts the login and runs a
// command to its end.

#include "PeerFixture.h"

#include "link/TransferForm.h"
#include "platform/SerialLink.h"
#include "platform/TcpLink.h"
#include "shell/WindowRegistry.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <memory>

namespace e2e {

// A transfer window as the command tree opens it: through the factory of its form name, shown.
template <class W>
std::unique_ptr<W> openTransferWindow() {
  W::registerWindow();
  std::unique_ptr<W> w(qobject_cast<W*>(shell::windowFactory(QString::fromLatin1(W::staticMetaObject.className()))(nullptr)));
  if (w) w->show();
  return w;
}

// Clicks `button` of `w` and waits until its transfer has ended, at most `waitMs` of real time
// (a bound of the test's, which a busy machine must not turn into a failure at the test speed).
template <class W>
void runTransfer(W& w, QPushButton* button, qint64 waitMs = 600000) {
  QTest::mouseClick(button, Qt::LeftButton);
  platform::clock::pumpUntil([&w] { return !w.core().transferRunning(); }, qint64(waitMs * platform::clock::speed()));
  EXPECT_FALSE(w.core().transferRunning());
}

// Clicks `button` of `w` and, at every change of the log while the transfer runs, presses Esc
// on the control that has the focus (the window when none has it), as an impatient user would;
// waits until the transfer has ended and returns the number of presses.
template <class W>
int runPressingEsc(W& w, QPushButton* button, qint64 waitMs = 600000) {
  auto presses = std::make_shared<int>(0);
  const QMetaObject::Connection watch = QObject::connect(w.Text1, &QPlainTextEdit::textChanged, &w, [&w, presses] {
    QTimer::singleShot(0, &w, [&w, presses] {
      if (!w.core().transferRunning() || !w.isVisible()) return;
      QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape);
      ++*presses;
    });
  });
  runTransfer(w, button, waitMs);
  QObject::disconnect(watch);
  return *presses;
}

// What the mini-bar window says when its get or its send is refused at `version`; "" where it
// is served (the get at 1.06 and 1.07, the send from 1.06 on).
inline QString miniBarGetRefusal(int version) {
  if (version < 106) return QStringLiteral("This software is old version, Please contact vender for upgrade software.");
  if (version > 107) return QStringLiteral("Eprom is old version, Please contact vender for upgrade software.");
  return {};
}
inline QString miniBarSendRefusal(int version) {
  return version < 106 ? QStringLiteral("EPROM is old version, Please contact vender for upgrade.") : QString();
}

template <class W>
class TransferWindowE2E : public PeerE2E {
 protected:
  void TearDown() override {
    if (win) {
      win->close();
      win.reset();
    }
    PeerE2E::TearDown();
  }

  void openWindow() {
    win = openTransferWindow<W>();
    ASSERT_TRUE(win);
  }

  void run(QPushButton* button, qint64 waitMs = 600000) { runTransfer(*win, button, waitMs); }

  QStringList logLines() const { return win->logText().split(QStringLiteral("\r\n")); }

  // The modes the exchange was set to, in order.
  QList<int> modes() const {
    QList<int> out;
    for (const pbxsim::Command& c : sim.commands(0x0A)) out << (c.payload.isEmpty() ? -1 : int(quint8(c.payload[0])));
    return out;
  }

  // True when the simulator's modem saw the line hung up.
  bool hungUp() {
    const auto seen = [this] { return sim.trace().toText().contains(QStringLiteral("modem hangs up")); };
    clk::pumpUntil(seen, 5000);  // the simulator reads the line in its own time
    return seen();
  }

  void savePicture(const QString& name) {
    const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(win->grab().save(folder + QLatin1Char('/') + name));
  }

  // The opening lines of `type` before phase 2: the banner, then the link's own lines.
  static QStringList opening(const QString& banner, int type, int serialDots, int probeDots, bool connectedLine) {
    const QString check = QStringLiteral("Check your connection...") + dots(probeDots) + QStringLiteral("OK");
    const QString connected = QStringLiteral("Connected [127.0.0.1]");
    switch (type) {
      case pbxlink::Serial:
        return {banner, QStringLiteral("Initial COM Port...") + dots(serialDots) + QStringLiteral("OK"), check};
      case pbxlink::Modem:
        return {banner, QStringLiteral("Initial COM Port...") + dots(serialDots == 31 ? 45 : 23) + QStringLiteral("OK"),
                QStringLiteral("Dialing..."), QStringLiteral("CONNECT 9600")};
      case pbxlink::LanToSerial:
        return connectedLine ? QStringList{banner, connected, check} : QStringList{banner, check};
      default:
        return connectedLine ? QStringList{banner, connected} : QStringList{banner};
    }
  }

  static QString loginLine() { return QStringLiteral("Send set mode..................................OK"); }

  std::unique_ptr<W> win;
};

}  // namespace e2e
