// A file made by File/New from the system file shipped with the program: its tables have the
// sizes of an exchange's own configuration, so the windows of a new file offer their rows.
#include <QFile>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/RecordCodec.h"
#include "records/TableList.h"
#include "shell/Globals.h"
#include "tables/numbers/frmExtension.h"
#include "tables/numbers/frmPortSys_Def.h"
#include "transfer/GetAllPlan.h"

namespace {

class NewFileTest : public WindowTest {
 protected:
  void newFile() {
    file = dir.filePath(QStringLiteral("new.tov"));
    dialogs.files.push_back(file);
    trigger(QStringLiteral("mnu_new"));
    ASSERT_EQ(ConfigFilePath, file);
  }
  // The count keys ("Max", "Now", "Max_...") of every section of `path`.
  static QMap<QString, QString> counts(const QString& path) {
    QMap<QString, QString> out;
    const fixture::Sections sections = fixture::ReadSections(path);
    for (auto s = sections.begin(); s != sections.end(); ++s)
      for (auto k = s.value().begin(); k != s.value().end(); ++k)
        if (k.key().startsWith(QLatin1String("Max")) || k.key() == QLatin1String("Now")) out[s.key() + u'/' + k.key()] = k.value();
    return out;
  }
};

TEST_F(NewFileTest, TablesHaveTheSizesAFetchedConfigurationHas) {
  newFile();
  // An exchange with nothing configured, fetched: every table empty.
  const QString fetched = dir.filePath(QStringLiteral("fetched.tov"));
  {
    QFile f(fetched);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Chk_Tovrin]\r\nChk=tovrin\r\n");
  }
  {
    platform::ProfileBatch batch;
    records::KeyWriter out(fetched);
    for (int code : transfer::fetchedTables(110))
      records::FindCodec(code)->parse(QByteArray(records::TableLength(code, 110), '\xFF'), out, 110);
    ASSERT_TRUE(batch.commit());
  }
  QMap<QString, QString> expected = counts(fetched);
  expected[QStringLiteral("Name/Now")] = QStringLiteral("0");  // the last row with a name: none
  EXPECT_EQ(counts(file), expected);
}

TEST_F(NewFileTest, PortDefineTakesACardAndSetupNumberShowsItsRows) {
  newFile();
  ASSERT_NE(openWindow<frmPortSys_Def>(QStringLiteral("frmPortDef")), nullptr);
  EXPECT_EQ(grid().rows(), 501);
  choose(QStringLiteral("cmbCard"), QStringLiteral("1"));
  choose(QStringLiteral("cmbType"), QStringLiteral("SLIC 08"));
  clickButton(QStringLiteral("cmbInsert"));
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(cell(8, 1), QStringLiteral("1"));
  EXPECT_EQ(cell(8, 3), QStringLiteral("SLIC 08"));
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(readKey(QStringLiteral("Port_Def"), QStringLiteral("008")).section(u'|', 0, 2), QStringLiteral("1|8|12"));

  ASSERT_NE(openWindow<frmExtension>(QStringLiteral("frmExtension")), nullptr);
  EXPECT_EQ(grid().rows(), 501);
  clickCell(3, 2);
  choose(QStringLiteral("cmbMask"), QStringLiteral("Port"));
  clickCell(3, 3);
  EXPECT_TRUE(items(QStringLiteral("cmbMask2")).contains(QStringLiteral("1/8")));
}

}  // namespace
