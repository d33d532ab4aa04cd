// The billing files apart from any window or link: the sectors of a file, the path of a file
// in a folder, the files a version takes, and what the folder check counts.
#include "billing/BillingFiles.h"
#include "billing/MiniBarTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace billing;

TEST(BillingFiles, Sectors) {
  const struct {
    int length;
    int size;
    QList<int> sectors;
  } cases[] = {
      {1024, 512, {512, 512}}, {1025, 512, {512, 512, 1}}, {1000, 504, {504, 496}},
      {0, 510, {0}},           {1, 510, {1}},              {510, 510, {510}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    QByteArray data(c.length, '\0');
    for (int i = 0; i < c.length; ++i) data[i] = char(i * 13);
    const QList<QByteArray> sectors = sectorsOf(data, c.size);
    QList<int> sizes;
    for (const QByteArray& s : sectors) sizes << int(s.size());
    EXPECT_EQ(sizes, c.sectors);
    EXPECT_EQ(sectors.join(), data) << "the bytes in order, nothing padded";
  }
}

TEST(BillingFiles, NamesSizesAndVersions) {
  EXPECT_EQ(QString::fromLatin1(billingFile(0).name), QStringLiteral("tbl0.bil"));
  EXPECT_EQ(QString::fromLatin1(billingFile(13).name), QStringLiteral("tblC08.bil"));
  EXPECT_EQ(billingFile(10).sectorSize, 504);
  EXPECT_EQ(maxFileSize(0), 131072);
  EXPECT_EQ(maxFileSize(3), 130560);
  EXPECT_EQ(maxFileSize(10), 129024);
  EXPECT_EQ(filesForVersion(110), 14);
  EXPECT_EQ(filesForVersion(109), 13);
  EXPECT_EQ(filesForVersion(0), 13);
  EXPECT_EQ(filesForVersion(111), 0);
  // One path builder, whatever the folder text ends with.
  EXPECT_EQ(billingFilePath(QStringLiteral("/data/bil"), 2), QStringLiteral("/data/bil/tbl1.bil"));
  EXPECT_EQ(billingFilePath(QStringLiteral("/data/bil/"), 2), QStringLiteral("/data/bil/tbl1.bil"));
  EXPECT_EQ(billingFilePath(QStringLiteral("/"), 2), QStringLiteral("/tbl1.bil"));
}

// Only regular files count; a file too large for 256 sectors is named.
TEST(BillingFiles, FolderCheck) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto write = [&](int table, qint64 size) {
    QFile f(billingFilePath(dir.path(), table));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.resize(size);
  };
  EXPECT_EQ(checkFolder(dir.path()).missing, 14);
  write(0, 131072);
  write(3, 130561);
  write(5, 0);
  QDir(dir.path()).mkdir(QStringLiteral("tbl1.bil"));                                      // a folder
  ASSERT_EQ(::mkfifo(billingFilePath(dir.path(), 7).toLocal8Bit().constData(), 0600), 0);  // a pipe
  QFile::link(billingFilePath(dir.path(), 5), billingFilePath(dir.path(), 8));              // a link to a file
  const FolderCheck check = checkFolder(dir.path());
  EXPECT_EQ(check.missing, 14 - 4);
  EXPECT_EQ(check.tooLarge, QStringList{billingFilePath(dir.path(), 3)});

  QByteArray data;
  QString error;
  EXPECT_FALSE(readBillingFile(billingFilePath(dir.path(), 7), 7, &data, &error)) << "a pipe is never read";
  EXPECT_FALSE(readBillingFile(billingFilePath(dir.path(), 3), 3, &data, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("tblC0.bil")));
  EXPECT_TRUE(readBillingFile(billingFilePath(dir.path(), 0), 0, &data, &error));
  EXPECT_EQ(data.size(), 131072);
}

TEST(MiniBarRate, BytesPerMillisecond) {
  EXPECT_EQ(minibar::rateText(11264, 2000), QStringLiteral("Averate Recieved Rate : 5.632 KBps"));
  EXPECT_EQ(minibar::rateText(0, 0), QStringLiteral("Averate Recieved Rate : 0.000 KBps"));
}

}  // namespace
