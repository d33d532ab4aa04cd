// The settings dialog as the technician reaches it: "31 - Transfer Config" from the command
// tree, then its Setting button; Enter answers the dialog as its focused control says.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "WindowFixture.h"
#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/TransferWindows.h"
#include "link/frmSetting.h"
#include "shell/CommandTable.h"
#include "transfer/frmConnect.h"

namespace {

int transferNode() {
  for (const CommandRow& row : CommandTable())
    if (QLatin1String(row.formName) == QLatin1String("frmConnect")) return row.no + 1;
  return 0;
}

class SettingDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    pbxlink::resetLinkLayers();
    pbxlink::windows::clear();
  }
};

// Enter in a box or on a choice gives OK (the settings are written and the dialog closes);
// Enter on the focused Close button closes without writing.
TEST_F(SettingDialogTest, EnterAnswersTheDialog) {
  useFile({});
  const struct {
    const char* where;
    const char* host;
    const char* stored;  // "IPHost" afterwards
  } cases[] = {{"txtHost", "10.0.0.5", "10.0.0.5"}, {"Option1_4", "10.0.0.6", "10.0.0.6"}, {"cmdCancel", "10.0.0.7", "10.0.0.6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    bool closedByEnter = false;
    dialogs.modals.push_back([&](QDialog& d) {
      auto* win = qobject_cast<frmConnect*>(&d);
      ASSERT_NE(win, nullptr) << d.objectName().toStdString();
      dialogs.modals.push_back([&](QDialog& s) {
        auto* settings = qobject_cast<frmSetting*>(&s);
        ASSERT_NE(settings, nullptr) << s.objectName().toStdString();
        QTest::mouseClick(settings->Option1[pbxlink::Lan], Qt::LeftButton);  // "Send data by LAN"
        settings->txtHost->setFocus();
        settings->txtHost->selectAll();
        QTest::keyClicks(settings->txtHost, QString::fromLatin1(c.host));
        auto* target = settings->findChild<QWidget*>(QString::fromLatin1(c.where));
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        closedByEnter = !settings->isVisible();
      });
      QTest::mouseClick(win->cmdSetting, Qt::LeftButton);
      if (win->isVisible()) QTest::mouseClick(win->cmdCancel, Qt::LeftButton);
    });
    clickNode(transferNode());
    EXPECT_TRUE(dialogs.modals.empty()) << "the transfer window or its settings did not open";
    dialogs.modals.clear();
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(readKey(QStringLiteral("Chk_Tovrin"), QStringLiteral("IPHost")), QString::fromLatin1(c.stored));
  }
}

}  // namespace
