// LAN to Serial through a real converter: ser2net bridges a loopback TCP port to the
// simulator's serial pty, as a converter in front of the exchange does in the field.
#include "E2EFixture.h"

#include <QProcess>
#include <QTcpServer>

#include <csignal>

namespace e2e {
namespace {

using Ser2net = TransferE2E;

TEST_F(Ser2net, LoadAndPingThroughTheConverter) {
  clk::setSpeed(1);  // ser2net runs in real time
  sim.setSpeed(1);
  const QString link = dir.filePath(QStringLiteral("ttyEX"));
  ASSERT_FALSE(sim.startSerial(link).isEmpty()) << sim.errorString().toStdString();
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  QFile yaml(dir.filePath(QStringLiteral("ser2net.yaml")));
  ASSERT_TRUE(yaml.open(QIODevice::WriteOnly));
  yaml.write(QStringLiteral("%YAML 1.1\n---\nconnection: &exchange\n    accepter: tcp,127.0.0.1,%1\n"
                            "    enable: on\n    options:\n      kickolduser: true\n"
                            "    connector: serialdev,%2,9600n81,local\n").arg(port).arg(link).toUtf8());
  yaml.close();
  QProcess ser2net;
  ser2net.start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                                             dir.filePath(QStringLiteral("ser2net.pid")), QStringLiteral("-c"), yaml.fileName()});
  ASSERT_TRUE(ser2net.waitForStarted(5000)) << "ser2net is installed by scripts/setup";
  const qint64 pid = ser2net.processId();
  // Until ser2net listens.
  clk::pumpUntil([&] {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(100);
  }, 5000);

  key("By", QStringLiteral("3"));
  key("IPHost", QStringLiteral("127.0.0.1"));
  key("IPPort", QString::number(port));
  openWindow();
  scriptConfirmAndLogin({password});
  run(win->cmdLoad, 60000);
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("### Load Data Config by LAN to Serial ###"),
                                     QStringLiteral("Connected [127.0.0.1]"),
                                     QStringLiteral("Check your connection...") + dots(17) + QStringLiteral("OK"),
                                     QStringLiteral("Send set mode...") + dots(30) + QStringLiteral("OK"),
                                     QStringLiteral("Config Version = 1.10")}));
  EXPECT_EQ(handed, QStringList({QStringLiteral("Load 110")}));

  clk::pumpFor(200);  // ser2net lets the next client in once the last has gone
  run(win->cmdIdle, 60000);
  EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("Ping reply "))) << win->logText().toStdString();
  EXPECT_TRUE(dialogs.boxes.empty());

  ::kill(pid_t(pid), SIGTERM);
  EXPECT_TRUE(ser2net.waitForFinished(5000));
}

}  // namespace
}  // namespace e2e
