// The stored form of the number lists and the mini-bar items, before any window: what a load
// shows of a file and what a save leaves in it.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "tables/system/MiniBarData.h"
#include "tables/system/NumberListData.h"

namespace {

class ListDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.filePath(QStringLiteral("lists.tov"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Chk_Tovrin]\r\nChk=TOVRIN\r\n[LinkTrunk]\r\n05=F\r\n07=0123\r\n[VMCallBack]\r\n02=12|F\r\n"
            "[MiniBar]\r\n003=Cola|25\r\n007=F|30\r\n");
  }
  void TearDown() override { platform::ProfileFile::dropCache(); }
  QTemporaryDir dir;
  QString path;
};

// LinkTrunk loads as 30 rows, and row i holds key i+1 in two digits. The stored "F" of key 05
// loads as an empty row. The row " 55 " is saved under key 03 as "55", so surrounding blanks are
// dropped. Keys 05 and 07 come back as they were loaded.
TEST_F(ListDataTest, NumberListsKeepEveryRowInItsKey) {
  QStringList rows = tables::LoadNumberList(path, tables::kLinkTrunkList);
  ASSERT_EQ(rows.size(), 30);
  EXPECT_EQ(rows[4], QString());
  EXPECT_EQ(rows[6], QStringLiteral("0123"));
  rows[2] = QStringLiteral(" 55 ");
  tables::SaveNumberList(path, tables::kLinkTrunkList, rows);
  EXPECT_EQ(ReadKey(path, QStringLiteral("LinkTrunk"), QStringLiteral("03")), QStringLiteral("55"));
  EXPECT_EQ(ReadKey(path, QStringLiteral("LinkTrunk"), QStringLiteral("05")), QString());
  EXPECT_EQ(ReadKey(path, QStringLiteral("LinkTrunk"), QStringLiteral("07")), QStringLiteral("0123"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // Every row is written, empty ones as "NN=" with CRLF line ends, up to key 30 and never past it.
  EXPECT_TRUE(text.contains("\r\n30=\r\n"));
  EXPECT_FALSE(text.contains("\r\n31="));
}

// Key 02 "12|F" loads as check "12" with an empty insert, so "F" stands for an empty field on
// either side of the "|".
TEST_F(ListDataTest, CallBackRulesAreAllWrittenWithF) {
  QVector<tables::CallBackRule> rules = tables::LoadCallBackRules(path);
  ASSERT_EQ(rules.size(), 10);
  EXPECT_EQ(rules[1].check, QStringLiteral("12"));
  EXPECT_EQ(rules[1].insert, QString());
  // Index 6 is key 07. An empty check is written back as "F" ("F|9"), and the untouched empty rule
  // 10 is written as "F|F", so all ten keys exist after a save.
  rules[6] = {QString(), QStringLiteral("9")};
  tables::SaveCallBackRules(path, rules);
  EXPECT_EQ(ReadKey(path, QStringLiteral("VMCallBack"), QStringLiteral("02")), QStringLiteral("12|F"));
  EXPECT_EQ(ReadKey(path, QStringLiteral("VMCallBack"), QStringLiteral("07")), QStringLiteral("F|9"));
  EXPECT_EQ(ReadKey(path, QStringLiteral("VMCallBack"), QStringLiteral("10")), QStringLiteral("F|F"));
}

// Items stay under their own keys: an empty row above an item does not move it.
TEST_F(ListDataTest, MiniBarItemsKeepTheirRecords) {
  // The mini-bar loads 512 items, with index i under key i+1 in three digits. Key 007 "F|30" loads
  // with an empty name but keeps its price.
  QVector<tables::MiniBarItem> items = tables::LoadMiniBar(path);
  ASSERT_EQ(items.size(), 512);
  EXPECT_EQ(items[2].name, QStringLiteral("Cola"));
  EXPECT_EQ(items[6].name, QString());
  EXPECT_EQ(items[6].price, QStringLiteral("30"));
  // Item 2 cleared of both fields drops key 003 entirely, while item 6 keeps "F|30" because its
  // price is set. "Tea" with no price is written "Tea|F". A name of blanks with no price writes no
  // key 011.
  items[2] = {};
  items[9] = {QStringLiteral("Tea"), QString()};
  items[10] = {QStringLiteral("   "), QString()};  // blanks only: an empty item
  tables::SaveMiniBar(path, items);
  EXPECT_EQ(ReadKey(path, QStringLiteral("MiniBar"), QStringLiteral("003")), QString());
  EXPECT_EQ(ReadKey(path, QStringLiteral("MiniBar"), QStringLiteral("007")), QStringLiteral("F|30"));
  EXPECT_EQ(ReadKey(path, QStringLiteral("MiniBar"), QStringLiteral("010")), QStringLiteral("Tea|F"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_FALSE(text.contains("003="));
  EXPECT_FALSE(text.contains("011="));
}

// Each case fills only index 5 and compares the returned message, with an empty string meaning the
// item can be stored. A "|" in a name is refused because it splits the stored fields. " F " is
// refused like "F", so the name is trimmed before the check. An empty price passes, but "1a" does
// not.
TEST(MiniBarNames, WhatCannotBeStored) {
  const struct {
    const char* name;
    const char* price;
    const char* problem;
  } cases[] = {
      {"Cola", "25", ""},
      {"A|B", "1", "Item 005: the name cannot hold \"|\"."},
      {"F", "1", "Item 005: a name cannot be \"F\" alone."},
      {" F ", "", "Item 005: a name cannot be \"F\" alone."},
      {"Fanta", "", ""},
      {"Cola", "1a", "Item 005: the price must be a number."},
  };
  for (const auto& c : cases) {
    QVector<tables::MiniBarItem> items(512);
    items[5] = {QString::fromLatin1(c.name), QString::fromLatin1(c.price)};  // key 006, shown as 005
    EXPECT_EQ(tables::MiniBarProblem(items), QString::fromLatin1(c.problem)) << c.name;
  }
  QVector<tables::MiniBarItem> items(512);
  // The message names the first character the name cannot hold, here "é".
  items[0].name = QStringLiteral("Caf\u00e9");  // not in the exchange's character set
  EXPECT_EQ(tables::MiniBarProblem(items), QStringLiteral("Item 000: the name cannot hold \"\u00e9\"."));
}

}  // namespace
