// The README's pictures of the main window, taken at its first size on a 1366x768 screen:
// build/screenshots/readme/main-window.png (a new file open) and setup-number.png (three
// numbers and names typed into Setup Number). docs/images holds copies of them.
#include <QDir>
#include <QMdiSubWindow>

#include "WindowFixture.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"

namespace {

QString picture(const char* name) {
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots/readme");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

}  // namespace

class ReadmePicturesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main->resize(main->firstSize());
  }
};

TEST_F(ReadmePicturesTest, MainWindowAndSetupNumberAtTheFirstSize) {
  // PBX > New, as the README's first steps make hotel.tov.
  file = dir.filePath(QStringLiteral("hotel.tov"));
  dialogs.files.push_back(file);
  trigger(QStringLiteral("mnu_new"));
  ASSERT_EQ(ConfigFilePath, file);
  EXPECT_TRUE(main->grab().save(picture("main-window")));

  openWindow<GridForm>(QStringLiteral("frmExtension"));
  ASSERT_NE(form(), nullptr);
  auto* frame = qobject_cast<QMdiSubWindow*>(form()->parentWidget());
  ASSERT_NE(frame, nullptr);
  frame->showNormal();
  const char* rows[][2] = {{"201", "Reception"}, {"202", "Manager"}, {"203", "Store"}};
  for (int r = 0; r < 3; ++r) {
    clickCell(r + 1, 1);
    typeKeys(QString::fromLatin1(rows[r][0]));
    key(Qt::Key_Return);
    clickCell(r + 1, 5);
    typeKeys(QString::fromLatin1(rows[r][1]));
    key(Qt::Key_Return);
  }
  EXPECT_EQ(cell(3, 5), QStringLiteral("Store"));
  EXPECT_TRUE(main->grab().save(picture("setup-number")));
  DataChanged = false;  // the pictures only: nothing is saved
}
