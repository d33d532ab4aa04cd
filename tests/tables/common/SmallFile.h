/*
 * Builds a configuration file key by key in a temporary directory. SetUp writes the check key.
 * ports and numbers fill Port_Def and Assign with their Max and Now counts and rows numbered from
 * one. savePorts and saveNumbers write a table inside a ProfileBatch and then drop the profile
 * cache, so that get reads what was actually committed.
 */
#pragma once
// A small configuration file written key by key, for the cases that need only a few rows.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "FileView.h"
#include "platform/ProfileFile.h"
#include "tables/numbers/NumberTable.h"
#include "tables/numbers/PortTable.h"

namespace tables::test {

class SmallFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // dir is declared before path, so it already exists when its filePath is taken.
  QString path = dir.filePath(QStringLiteral("small.tov"));

  void SetUp() override { set("Chk_Tovrin", "Chk", "TOVRIN"); }

  void set(const char* section, const QString& key, const QString& value) {
    ASSERT_TRUE(WriteKey(path, QString::fromLatin1(section), key, value));
  }
  void set(const char* section, const char* key, const char* value) {
    set(section, QString::fromLatin1(key), QString::fromLatin1(value));
  }
  void rows(const char* section, std::initializer_list<std::pair<const char*, const char*>> keys) {
    for (const auto& [k, v] : keys) set(section, k, v);
  }
  QString get(const char* section, const char* key) const { return rd(path, section, QString::fromLatin1(key)); }

  // A port row: card, channel, type code, number row key (field 16); the rest empty.
  static QString port(const QString& card, const QString& channel, const QString& type, const QString& number = "F") {
    // The record has 23 fields, with field 9 set to 0. For example, port("1", "2", "3", "004")
    // puts 004 in field 16 and F in the remaining fields.
    return QStringLiteral("%1|%2|%3|F|F|F|F|F|0|F|F|F|F|F|F|%4|F|F|F|F|F|F|F").arg(card, channel, type, number);
  }
  void ports(int now, std::initializer_list<QString> records) {
    set("Port_Def", QStringLiteral("Max"), QStringLiteral("500"));
    set("Port_Def", QStringLiteral("Now"), QString::number(now));
    int i = 0;
    // Records take keys key3(1), key3(2) and so on in order, whatever value is written to Now.
    for (const QString& r : records) set("Port_Def", key3(++i), r);
  }
  void numbers(std::initializer_list<QString> records, int rowsInTable = 500) {
    set("Assign", QStringLiteral("Max"), QString::number(rowsInTable));
    set("Assign", QStringLiteral("Now"), QString::number(rowsInTable));
    int i = 0;
    for (const QString& r : records) {
      ++i;
      // An empty record still uses up its key. So numbers({"", r}) stores r under key3(2) and
      // leaves key3(1) unwritten.
      if (!r.isEmpty()) set("Assign", key3(i), r);
    }
  }

  void savePorts(PortTable& t) {
    platform::ProfileBatch batch;
    savePortTable(path, t);
    ASSERT_TRUE(batch.commit());
    // The cache is dropped only after a successful commit, so later reads see the saved file
    // rather than cached values.
    platform::ProfileFile::dropCache();
  }
  void saveNumbers(NumberTable& t) {
    platform::ProfileBatch batch;
    saveNumberTable(path, t);
    ASSERT_TRUE(batch.commit());
    platform::ProfileFile::dropCache();
  }
};

}  // namespace tables::test
