// The README's pictures of the main window, taken at its first size on a 1366x768 screen:
// build/screenshots/readme/main-window.png (a new file open) and setup-number.png (Setup Number
// after a Load from the simulator's blank tables, with three numbers and names typed in, as
// the README's first steps go). docs/images holds copies of them.
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Simulator.h"
#include "WindowFixture.h"
#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "link/frmSetting.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shell/CommandTable.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "tables/numbers/NumberTable.h"
#include "transfer/Sequences.h"
#include "transfer/frmConnect.h"

namespace {

namespace clk = platform::clock;

QString picture(const char* name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots/readme");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

int transferNode() {
  for (const CommandRow& row : CommandTable())
    if (QLatin1String(row.formName) == QLatin1String("frmConnect")) return row.no + 1;
  return 0;
}

}  // namespace

class ReadmePicturesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main->resize(main->firstSize());
    pbxlink::resetLinkLayers();
    pbxlink::windows::clear();
    clk::clearAbort();
  }
  void TearDown() override {
    transfer::AbortGetAll();
    WindowTest::TearDown();
    sim.stop();
    clk::setSpeed(1);
    clk::clearAbort();
  }

  // README step 3: "31 - Transfer Config", Setting (LAN, 127.0.0.1, the simulator's port), Load
  // Data Config, Yes, the password, and Yes to replacing the open file; then Close.
  void loadFromSimulator() {
    clk::setSpeed(20);
    sim.setSpeed(20);
    sim.setVersion(110);
    sim.setPassword(QStringLiteral("123456"));
    const quint16 port = sim.listenLan();
    ASSERT_NE(port, 0) << sim.errorString().toStdString();

    QString log;
    answerNext(platform::vbYes);  // "Do you want to replace current file?"
    dialogs.modals.push_back([&](QDialog& d) {
      auto* win = qobject_cast<frmConnect*>(&d);
      ASSERT_NE(win, nullptr) << d.objectName().toStdString();
      dialogs.modals.push_back([port](QDialog& s) {
        auto* settings = qobject_cast<frmSetting*>(&s);
        ASSERT_NE(settings, nullptr) << s.objectName().toStdString();
        QTest::mouseClick(settings->Option1[pbxlink::Lan], Qt::LeftButton);  // "Send data by LAN"
        for (auto [box, text] : {std::pair{settings->txtHost, QStringLiteral("127.0.0.1")},
                                 std::pair{settings->txtPort, QString::number(port)}}) {
          box->setFocus();
          box->selectAll();
          QTest::keyClick(box, Qt::Key_Backspace);
          QTest::keyClicks(box, text);
        }
        QTest::mouseClick(settings->cmdApply, Qt::LeftButton);
      });
      QTest::mouseClick(win->cmdSetting, Qt::LeftButton);
      dialogs.modals.push_back([](QDialog& q) {  // "Do you want to load data config?": Yes
        QTest::mouseClick(q.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
      });
      dialogs.modals.push_back([](QDialog& p) {  // "Enter Password"
        auto* text = p.findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(text, nullptr) << p.objectName().toStdString();
        QTest::keyClicks(text, QStringLiteral("123456"));
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
      });
      QTest::mouseClick(win->cmdLoad, Qt::LeftButton);
      clk::pumpUntil([win] { return !win->core().transferRunning(); }, 600000);
      EXPECT_FALSE(win->core().transferRunning());
      EXPECT_FALSE(transfer::GetAllRunning());
      log = win->logText();
      if (win->isVisible()) QTest::mouseClick(win->cmdCancel, Qt::LeftButton);
    });
    clickNode(transferNode());
    EXPECT_TRUE(dialogs.modals.empty()) << "a dialog of the Load did not come";
    dialogs.modals.clear();
    EXPECT_TRUE(log.contains(QStringLiteral("Config Version = 1.10"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Get All Config Finished"))) << log.toStdString();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Get All Config Finished.\r\nDo you want to replace current file?")});
    EXPECT_EQ(ConfigFilePath, file);
  }

  pbxsim::Simulator sim;
};

TEST_F(ReadmePicturesTest, MainWindowAndSetupNumberAtTheFirstSize) {
  // PBX > New, as the README's first steps make hotel.tov.
  file = dir.filePath(QStringLiteral("hotel.tov"));
  dialogs.files.push_back(file);
  trigger(QStringLiteral("mnu_new"));
  ASSERT_EQ(ConfigFilePath, file);
  EXPECT_TRUE(main->grab().save(picture("main-window")));

  loadFromSimulator();
  if (HasFailure()) return;

  openWindow<GridForm>(QStringLiteral("frmExtension"));
  ASSERT_NE(form(), nullptr);
  auto* frame = qobject_cast<QMdiSubWindow*>(form()->parentWidget());
  ASSERT_NE(frame, nullptr);
  frame->showNormal();
  const char* rows[][2] = {{"201", "Reception"}, {"202", "Manager"}, {"203", "Store"}};
  for (int r = 0; r < 3; ++r) {
    clickCell(r + 1, tables::kNumNumber);
    typeKeys(QString::fromLatin1(rows[r][0]));
    key(Qt::Key_Return);
    clickCell(r + 1, tables::kNumName);
    typeKeys(QString::fromLatin1(rows[r][1]));
    key(Qt::Key_Return);
  }
  // What README step 4 says of the blank tables: every row on port 1/1 of company 0.
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(cell(r, tables::kNumNumber), QString::fromLatin1(rows[r - 1][0]));
    EXPECT_EQ(cell(r, tables::kNumType), QStringLiteral("Port"));
    EXPECT_EQ(cell(r, tables::kNumValue), QStringLiteral("1/1"));
    EXPECT_EQ(cell(r, tables::kNumCompany), QStringLiteral("0"));
    EXPECT_EQ(cell(r, tables::kNumName), QString::fromLatin1(rows[r - 1][1]));
  }
  EXPECT_TRUE(main->grab().save(picture("setup-number")));
  DataChanged = false;  // the pictures only: nothing is saved
}
