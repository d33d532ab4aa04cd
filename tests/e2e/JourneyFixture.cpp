/*
 * Sets up, drives and tears down the journey fixture, which runs the program's real windows
 * against an in-process simulated exchange, or against an external one named by environment
 * variables. SetUp clears shared link and clock state, and useConnection must then pick the link
 * type, clock speed and listening address before any transfer. Each transfer goes through
 * inTransferWindow, which queues a handler for the modal transfer window and clicks its tree node.
 * Inside it, setConnection and runTransfer queue handlers for the settings, compare and password
 * dialogs, and they are answered in that order. The file helpers and the window-closing helpers
 * check the file path, the message boxes shown and the changed flag that the steps leave behind.
 */
#include "Journey.h"

#include "ControlRegistration.h"
#include "PeerVersion.h"
#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "link/frmSetting.h"
#include "platform/Clock.h"
#include "shell/CommandTable.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/WindowRegistry.h"
#include "tables/features/frmBoss.h"
#include "tables/numbers/TableRows.h"
#include "tables/numbers/frmPortSys_Def.h"
#include "transfer/GetAllPlan.h"
#include "transfer/Sequences.h"
#include "transfer/VerifiedSend.h"
#include "transfer/frmConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

namespace journey {

namespace clk = platform::clock;

namespace {

// Fast enough for the pauses of a get-all, slow enough that the in-process exchange always
// answers inside a scaled wait on a loaded machine (as the other whole transfers run).
constexpr double kSpeed = 20;

// qEnvironmentVariable gives an empty string for an unset variable, and useConnection reads that
// as no external peer.
QString env(const char* name) { return qEnvironmentVariable(name); }

// Writes a PNG of the widget into the build tree's screenshots folder, making the folder first; a
// failed save is a non-fatal failure.
void picture(QWidget& w, const QString& name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The tree node of the transfer window is the frmConnect row's number plus one; the result is 0
// when no row names frmConnect.
int transferNode() {
  for (const CommandRow& row : CommandTable())
    if (QLatin1String(row.formName) == QLatin1String("frmConnect")) return row.no + 1;
  return 0;
}

}  // namespace

void Journey::SetUp() {
  WindowTest::SetUp();
  // The job uses every real window: the boss window in place of the shell tests' probe.
  shell::registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  QString output;
  ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();

  // Clears the link layers, the transfer windows and the clock's abort flag, so nothing from an
  // earlier test carries over.
  pbxlink::resetLinkLayers();
  pbxlink::windows::clear();
  clk::clearAbort();
}

void Journey::useConnection(int connection) {
  type = connection;
  const bool serialLine = type == pbxlink::Serial || type == pbxlink::Modem;
  // The peer is external only when TRELLIUM_PEER_TYPE equals this connection's number and the
  // matching address variable is set. For a serial line that variable is TRELLIUM_PEER_SERIAL;
  // otherwise it is TRELLIUM_PEER_TCP.
  external = env("TRELLIUM_PEER_TYPE") == QString::number(type) &&
             !env(serialLine ? "TRELLIUM_PEER_SERIAL" : "TRELLIUM_PEER_TCP").isEmpty();
  if (external) {
    password = env("TRELLIUM_PEER_PASSWORD");
    // A real exchange runs in wall time, so the clock is not sped up.
    clk::setSpeed(1);
    if (serialLine) {
      pbxlink::setSerialDevice(type == pbxlink::Serial ? 1 : 2, env("TRELLIUM_PEER_SERIAL"));
    } else {
      // TRELLIUM_PEER_TCP takes the form host:port; without a colon, value(1) leaves the port
      // empty.
      const QStringList hp = env("TRELLIUM_PEER_TCP").split(QLatin1Char(':'));
      host = hp.value(0);
      port = hp.value(1);
    }
    return;
  }
  // A real converter is a process of its own and carries the bytes in the wall's time: the job
  // through it runs at the program's own speed, each wait as long as in the field.
  const double speed = type == pbxlink::LanToSerial ? 1 : kSpeed;
  // The program's clock and the simulator share one speed so that the waits on both sides agree.
  clk::setSpeed(speed);
  sim.setSpeed(speed);
  sim.setPassword(password);
  quint16 listening = 0;
  switch (type) {
    case pbxlink::Serial:
    case pbxlink::Modem: {
      // The technician names the line's device for "Com1" / "Com2" in the program's settings.
      const QString tty = type == pbxlink::Serial ? sim.startSerial() : sim.startModem();
      ASSERT_FALSE(tty.isEmpty()) << sim.errorString().toStdString();
      pbxlink::setSerialDevice(type == pbxlink::Serial ? 1 : 2, tty);
      if (type == pbxlink::Modem) dial.emplace(sim);
      return;
    }
    case pbxlink::LanToSerial:
      // The simulator's serial line opens at ser2net's link path, and ser2net bridges it to TCP;
      // the program connects to ser2net's port.
      ser2net = std::make_unique<Ser2net>();
      ASSERT_FALSE(sim.startSerial(ser2net->linkPath()).isEmpty()) << sim.errorString().toStdString();
      ASSERT_TRUE(ser2net->start(ser2net->linkPath())) << ser2net->errorString().toStdString();
      listening = ser2net->port();
      break;
    case pbxlink::Lan:
      listening = sim.listenLan();
      break;
    default:
      listening = sim.listenServer();
  }
  // A port of 0 means the listener did not start; the port is kept as text because setConnection
  // types it.
  ASSERT_NE(listening, 0) << sim.errorString().toStdString();
  port = QString::number(listening);
}

void Journey::TearDown() {
  // Stops any send or get-all still running before the windows go.
  transfer::AbortVerifiedSend();
  transfer::AbortGetAll();
  WindowTest::TearDown();
  ser2net.reset();  // before the line it bridges goes
  dial.reset();
  sim.stop();
  // Restores normal speed and clears the open file and form, so the next test starts with no file.
  clk::setSpeed(1);
  clk::clearAbort();
  ConfigFilePath.clear();
  CurrentForm.clear();
}

void Journey::learnVersion(const QString& log) {
  if (!external) return;
  // toInt gives 0 when the variable is unset or not a number, and then the version is read from
  // the transfer log.
  const int told = env("TRELLIUM_PEER_VERSION").toInt();
  version = told ? told : e2e::versionShown(log);
}

bool Journey::carries(int fromVersion, const char* what) const {
  // A fetchedAt of 0 counts as carrying everything. With fetchedAt 102 and fromVersion 103, a note
  // is printed and false is returned, so the caller skips the check.
  if (fetchedAt == 0 || fetchedAt >= fromVersion) return true;
  std::printf("[ LEFT OUT ] the check of %s: a Load at %d does not bring it back\n", what, fetchedAt);
  return false;
}

// ---- the file ----

QString Journey::newFile(const QString& name) {
  // The path is queued for the scripted file dialog that mnu_new brings up; the failure message
  // lists every dialog text.
  if (!ConfigFilePath.isEmpty()) trigger(QStringLiteral("mnu_close"));
  const QString path = dir.filePath(name);
  dialogs.files.push_back(path);
  trigger(QStringLiteral("mnu_new"));
  EXPECT_EQ(ConfigFilePath, path) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  file = path;
  return path;
}

void Journey::openFile(const QString& path) {
  if (!ConfigFilePath.isEmpty()) trigger(QStringLiteral("mnu_close"));
  openThroughMenu(path);
  EXPECT_EQ(ConfigFilePath, path) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  file = path;
}

// ---- the transfer window ----

void Journey::inTransferWindow(const std::function<void(frmConnect&)>& body) {
  bool shown = false;
  // The handler runs when the modal transfer window opens; Cancel closes the window if the body
  // left it open, and shown proves it came.
  dialogs.modals.push_back([&](QDialog& d) {
    auto* win = qobject_cast<frmConnect*>(&d);
    ASSERT_NE(win, nullptr) << d.objectName().toStdString();
    shown = true;
    body(*win);
    if (win->isVisible()) QTest::mouseClick(win->cmdCancel, Qt::LeftButton);
  });
  clickNode(transferNode());
  EXPECT_TRUE(shown) << "the transfer window did not open";
  EXPECT_EQ(CurrentForm, QString());
}

void Journey::setConnection(frmConnect& win) {
  // Option1 is indexed by the connection type, so the type's number picks its "Send data by"
  // option.
  dialogs.modals.push_back([this](QDialog& d) {
    auto* s = qobject_cast<frmSetting*>(&d);
    ASSERT_NE(s, nullptr) << d.objectName().toStdString();
    QTest::mouseClick(s->Option1[type], Qt::LeftButton);  // "Send data by ..."
    // Select-all and Backspace empty the box before typing, so no old text stays.
    const auto retype = [](QLineEdit* box, const QString& text) {
      box->setFocus();
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Backspace);
      QTest::keyClicks(box, text);
      EXPECT_EQ(box->text(), text);
    };
    const auto pick = [](QComboBox* list, const QString& item) {
      const int at = list->findText(item);
      ASSERT_GE(at, 0) << item.toStdString();
      list->setCurrentIndex(at);
    };
    switch (type) {
      case pbxlink::Serial:
        pick(s->cmbPort, QStringLiteral("Com1"));
        pick(s->cmbBPS, QStringLiteral("9600"));
        break;
      case pbxlink::Modem:
        pick(s->cmbPortModem, QStringLiteral("Com2"));
        retype(s->txtTel, QStringLiteral("5551234"));
        break;
      default:
        retype(s->txtHost, host);
        retype(s->txtPort, port);
    }
    QTest::mouseClick(s->cmdApply, Qt::LeftButton);
  });
  QTest::mouseClick(win.cmdSetting, Qt::LeftButton);
  // Applying the settings stores the type under the file's Chk_Tovrin section, key By.
  EXPECT_EQ(ReadKey(ConfigFilePath, QStringLiteral("Chk_Tovrin"), QStringLiteral("By")), QString::number(type));
}

void Journey::runTransfer(frmConnect& win, QPushButton* button, bool compare) {
  // The compare dialog comes first and the password dialog second; the checkbox is clicked only
  // when it is shown and not already as wanted.
  dialogs.modals.push_back([compare](QDialog& d) {
    auto* box = d.findChild<QCheckBox*>(QStringLiteral("Check1"));
    ASSERT_NE(box, nullptr);
    if (box->isVisible() && box->isChecked() != compare) QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  // The password is copied so that the handler does not reach back into the fixture.
  const QString login = password;
  dialogs.modals.push_back([login](QDialog& d) {
    auto* text = d.findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr) << d.objectName().toStdString();
    QTest::keyClicks(text, login);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  // At most ten minutes of real time, whatever the test speed: a busy machine stretches the job.
  clk::pumpUntil([&win] { return !win.core().transferRunning(); }, qint64(600000 * clk::speed()));
  EXPECT_FALSE(win.core().transferRunning());
  EXPECT_FALSE(transfer::VerifiedSendRunning());
  EXPECT_FALSE(transfer::GetAllRunning());
  // A handler left over means an expected dialog never came; clearing it keeps it from answering a
  // later modal.
  EXPECT_TRUE(dialogs.modals.empty()) << "a dialog of the transfer did not come";
  dialogs.modals.clear();
}

QString Journey::writeToExchange(bool compare, bool setUp) {
  QString log;
  // Clearing the boxes leaves only this transfer's messages for the final check.
  dialogs.boxes.clear();
  inTransferWindow([&](frmConnect& win) {
    if (setUp) {
      setConnection(win);
    } else {  // the open file already names the exchange: the window shows where it sends
      const QString shown = win.lblShow1->text() + u' ' + win.lblShow2->text() + u' ' + win.lblShow3->text();
      // For a TCP link with host h and port 5000, the expected text is "h, Port: 5000".
      const QString where = type == pbxlink::Serial  ? QStringLiteral("COM1, 9600")
                            : type == pbxlink::Modem ? QStringLiteral("COM2, 5551234")
                                                     : host + QStringLiteral(", Port: ") + port;
      EXPECT_TRUE(shown.contains(pbxlink::typeWord(type).trimmed()) && shown.contains(where)) << shown.toStdString();
    }
    runTransfer(win, win.cmdWrite, compare);
    log = win.logText();
    learnVersion(log);
    picture(win, QStringLiteral("journey-frmConnect-write-") + pbxlink::typeWord(type).trimmed().replace(u' ', u'-'));
  });
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Send All Data Config Finished")}) << log.toStdString();
  return log;
}

QString Journey::loadFromExchange() {
  QString log;
  dialogs.boxes.clear();
  answerNext(platform::vbYes);  // replace the open file with what the exchange holds
  inTransferWindow([&](frmConnect& win) {
    setConnection(win);
    runTransfer(win, win.cmdLoad, false);
    log = win.logText();
    learnVersion(log);
    picture(win, QStringLiteral("journey-frmConnect-load-") + pbxlink::typeWord(type).trimmed().replace(u' ', u'-'));
  });
  EXPECT_EQ(dialogs.texts(),
            QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")})
      << log.toStdString();
  return log;
}

// ---- windows ----

void Journey::saveThroughCancel() {
  const std::size_t boxes = dialogs.boxes.size();
  // The edits must have set DataChanged, and Cancel must raise exactly one box, the save question.
  // Empty answers prove the queued Yes was used.
  EXPECT_TRUE(DataChanged) << "the edits did not mark the window changed";
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString()) << "the window stayed open";
  ASSERT_EQ(dialogs.boxes.size(), boxes + 1) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(dialogs.boxes.back().text, kSaveQuestion);
  EXPECT_TRUE(dialogs.answers.empty()) << "no save question came";
  dialogs.answers.clear();
}

void Journey::closeUnchanged() {
  const std::size_t boxes = dialogs.boxes.size();
  // Cancel on an unchanged window must close it without asking anything.
  EXPECT_FALSE(DataChanged) << "looking at the window marked it changed";
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(dialogs.boxes.size(), boxes) << "a check changed the window: " << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(CurrentForm, QString()) << "the window stayed open";
}

QString Journey::portKeyOf(const QString& label) const {
  // A label "2/5" gives card "2" and channel "5". The loop scans ports 1 to kPortCapacity in
  // Port_Def and returns the key of the first record whose fields 1 and 2 match, or empty when
  // none does.
  const QString card = label.section(QLatin1Char('/'), 0, 0), channel = label.section(QLatin1Char('/'), 1, 1);
  for (int p = 1; p <= tables::kPortCapacity; ++p) {
    const QString rec = ReadKey(ConfigFilePath, QStringLiteral("Port_Def"), tables::key3(p));
    if (tables::field(rec, 1) == card && tables::field(rec, 2) == channel) return tables::key3(p);
  }
  return {};
}

}  // namespace journey
