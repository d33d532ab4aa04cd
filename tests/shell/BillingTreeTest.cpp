// The billing and mini-bar transfer windows opened from the command tree: each runs modal under
// its form name with its own settings, and the billing window keeps its folder at the close.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ShellFixture.h"
#include "billing/frmBilling.h"
#include "billing/frmMiniBarCon.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

namespace {

constexpr int kTransferMiniBarNode = 31;  // 30 - Transfer Mini Bar
constexpr int kTransferBillingNode = 33;  // 32 - Transfer File Billing

class BillingTree : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    file = configFile(QStringLiteral("site.tov"));
    openThroughMenu(file);
    ASSERT_EQ(ConfigFilePath, file);
  }
  QString file;
};

TEST_F(BillingTree, BillingWindowFromTheTreeKeepsItsFolder) {
  WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil"), dir.path());
  QString shown;
  QString title;
  dialogs.modals.push_back([&](QDialog& d) {
    auto* w = qobject_cast<frmBilling*>(&d);
    ASSERT_NE(w, nullptr);
    title = w->windowTitle();
    shown = w->txtFolder->text();
    EXPECT_EQ(CurrentForm, QStringLiteral("frmBilling"));
    w->txtFolder->setText(dir.filePath(QStringLiteral("bills")));
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  });
  clickNode(kTransferBillingNode);
  EXPECT_EQ(title, QStringLiteral("Send Billing Files"));
  EXPECT_EQ(shown, dir.path());
  EXPECT_EQ(ReadKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("LastBil")), dir.filePath(QStringLiteral("bills")));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BillingTree, MiniBarWindowFromTheTree) {
  QString title;
  dialogs.modals.push_back([&](QDialog& d) {
    auto* w = qobject_cast<frmMiniBarCon*>(&d);
    ASSERT_NE(w, nullptr);
    title = w->windowTitle();
    EXPECT_EQ(CurrentForm, QStringLiteral("frmMiniBarCon"));
    EXPECT_TRUE(w->cmdLoad->isEnabled());
  });
  clickNode(kTransferMiniBarNode);
  EXPECT_EQ(title, QStringLiteral("Transfer Mini Bar"));
  EXPECT_EQ(CurrentForm, QString());
}

}  // namespace
