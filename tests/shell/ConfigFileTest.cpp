/*
 * Checks the | field helpers, the tovrin marker test and key reads and writes in a configuration
 * file. GetField and SetField count fields differently: GetField treats a run of separators as
 * one, while SetField counts every separator. On a record with an empty field the same n can
 * therefore name different fields.
 */
#include "shell/ConfigFile.h"

#include "platform/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct GetCase {
  const char* record;
  int n;
  const char* expected;
};

TEST(FieldRecord, GetFieldSkipsSeparatorsAtTheStartOfAField) {
  const GetCase cases[] = {
      {"a||b|", 2, "b"},      // a run of separators counts as one
      {"|a|b", 1, "a"},       // a leading separator is skipped
      {"a|b", 2, "b"},        // the last field needs no separator
      {"a|b|", 3, ""},        // past the end
      {"", 1, ""},            // empty record
      {"a| b |", 2, " b "},   // no trimming
      {"a|b|", 0, ""},        // n of 0
      {"a|b|", -1, ""},       // n below 0
      {"F|F|F|F|F", 5, "F"},  // the usual empty markers
      {"x", 1, "x"},
  };
  for (const GetCase& c : cases)
    EXPECT_EQ(GetField(QString::fromLatin1(c.record), c.n), QString::fromLatin1(c.expected))
        << c.record << " field " << c.n;
}

struct SetCase {
  const char* record;
  int n;
  const char* value;
  const char* expected;
};

// Field n is the text between the (n-1)th separator and the next. With too few separators the
// record is unchanged; with no separator at all the result is the trimmed value alone.
TEST(FieldRecord, SetFieldCountsSeparatorsLiterally) {
  const SetCase cases[] = {
      {"a|b|c|", 2, " x ", "a|x|c|"},
      {"a|b", 2, "x", "a|x"},
      {"a|b|", 3, "x", "a|b|x"},   // no separator added
      {"a|b|", 4, "x", "a|b|"},    // too few separators: unchanged
      {"a||c|", 3, "x", "a||x|"},  // the empty field counts
      {"a|b|", 1, "x", "x|b|"},
      {"a|b|", 0, "x", "a|b|"},
      {"a|b|", -2, "x", "a|b|"},
      {"abc", 1, " x ", "x"},      // no separator at all: the trimmed value alone
      {"a|b|", 1, "\t\xA0x\xA0 ", "\xA0x\xA0|b|"},  // blanks and tabs only: a no-break space stays
  };
  for (const SetCase& c : cases)
    EXPECT_EQ(SetField(QString::fromLatin1(c.record), c.n, QString::fromLatin1(c.value)),
              QString::fromLatin1(c.expected))
        << c.record << " field " << c.n;
}

// Matches tovrin with any case and surrounding blanks; any other character makes it fail.
TEST(FieldRecord, MarkerTest) {
  const struct {
    const char* value;
    bool isConfig;
  } cases[] = {{"TOVRIN", true}, {" tovrin ", true}, {"ToVrIn", true},
               {"tovrinx", false}, {"tovrin.", false}, {"", false}, {"tov rin", false}};
  for (const auto& c : cases) EXPECT_EQ(IsConfigMarker(QString::fromLatin1(c.value)), c.isConfig) << c.value;
}

// The file is only a path in a fresh temporary directory, so each test starts with it missing.
class ConfigFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("site.tov"));
};

// Section and key names match in any case. Thai text is written one byte per character, so it
// reads back unchanged only through the same code page.
TEST_F(ConfigFileTest, ReadWriteDeleteThroughTheCodePage) {
  EXPECT_EQ(ReadKey(file, QStringLiteral("A"), QStringLiteral("k")), QString());
  const QString thai = QString::fromUtf8("ห้องประชุม|F|");
  ASSERT_TRUE(WriteKey(file, QStringLiteral("Number"), QStringLiteral("001"), thai));
  EXPECT_EQ(ReadKey(file, QStringLiteral("NUMBER"), QStringLiteral("001")), thai);

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("001=\xcb\xe9\xcd\xa7"));  // stored as single bytes
  f.close();

  ASSERT_TRUE(DeleteKey(file, QStringLiteral("number"), QStringLiteral("001")));
  EXPECT_EQ(ReadKey(file, QStringLiteral("Number"), QStringLiteral("001")), QString());
  ASSERT_TRUE(WriteKey(file, QStringLiteral("Number"), QStringLiteral("002"), QStringLiteral("x")));
  ASSERT_TRUE(DeleteSection(file, QStringLiteral("NUMBER")));
  EXPECT_EQ(ReadKey(file, QStringLiteral("Number"), QStringLiteral("002")), QString());
}

// IsConfigFile applies the marker test to key Chk of section Chk_Tovrin, and a missing file fails.
TEST_F(ConfigFileTest, MarkerOfAFile) {
  EXPECT_FALSE(IsConfigFile(file));  // missing
  ASSERT_TRUE(WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral(" tovrin ")));
  EXPECT_TRUE(IsConfigFile(file));
  ASSERT_TRUE(WriteKey(file, QStringLiteral("Chk_Tovrin"), QStringLiteral("Chk"), QStringLiteral("tovrin1")));
  EXPECT_FALSE(IsConfigFile(file));
}

}  // namespace
