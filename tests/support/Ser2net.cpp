#include "Ser2net.h"

#include "platform/Clock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

bool Ser2net::start(const QString& device) {
  QTcpServer probe;  // a free loopback port for ser2net
  if (!probe.listen(QHostAddress::LocalHost, 0)) {
    error_ = QStringLiteral("no free loopback port: ") + probe.errorString();
    return false;
  }
  port_ = probe.serverPort();
  probe.close();
  QFile yaml(dir_.filePath(QStringLiteral("ser2net.yaml")));
  if (!yaml.open(QIODevice::WriteOnly)) {
    error_ = yaml.errorString();
    return false;
  }
  // Each read of the device goes out at once, in its own segment: with ser2net's wait for more
  // characters and Nagle's algorithm on its socket, a reply that follows an acknowledgement
  // waits for the PC's delayed acknowledgement, tens of milliseconds a frame, which a test
  // running the program's clock faster makes look like an exchange that is slow to answer.
  yaml.write(QStringLiteral("%YAML 1.1\n---\nconnection: &exchange\n    accepter: tcp(nodelay),127.0.0.1,%1\n"
                            "    enable: on\n    options:\n      kickolduser: true\n      chardelay: false\n"
                            "    connector: serialdev,%2,9600n81,local\n").arg(port_).arg(device).toUtf8());
  yaml.close();
  process_.start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                                             dir_.filePath(QStringLiteral("ser2net.pid")), QStringLiteral("-c"),
                                             yaml.fileName()});
  if (!process_.waitForStarted(5000)) {
    error_ = QStringLiteral("ser2net did not start (it is installed by scripts/setup): ") + process_.errorString();
    return false;
  }
  // Until ser2net listens, however long a busy machine makes it take to start: the bound is
  // of real time, not of the program clock the test runs fast, and ser2net ending first ends
  // the wait.
  QDeadlineTimer deadline(30000);
  bool listening = false;
  while (!listening && !deadline.hasExpired() && process_.state() == QProcess::Running) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port_);
    listening = s.waitForConnected(1000);
    platform::clock::pumpOnce();  // the line's other end goes on meanwhile
    if (!listening) process_.waitForFinished(20);  // refused at once: a pause before the next try
  }
  if (!listening) error_ = QStringLiteral("ser2net does not accept on port %1").arg(port_);
  return listening;
}

bool Ser2net::stop() {
  if (process_.state() == QProcess::NotRunning) return true;
  ::kill(pid_t(process_.processId()), SIGTERM);
  return process_.waitForFinished(5000);
}
