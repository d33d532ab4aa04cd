#pragma once
// A configuration file in a private folder for the restriction-class, class-group and
// port-profile tests: written from lines, read back key by key and as bytes, and checked by
// building every table record from it as a send-all would.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "tables/restriction/RestrictionTables.h"
#include "shell/ConfigFile.h"


namespace tablestest {

inline QString s(const char* text) { return QString::fromUtf8(text); }

// Whether the file holds the key at all (an empty value counts, a deleted key not).
inline bool hasKey(const QString& path, const QString& section, const QString& k) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bool in = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      in = line.mid(1, line.indexOf(']') - 1).toLower() == section.toLatin1().toLower();
    } else if (in && line.toLower().startsWith(k.toLatin1().toLower() + '=')) {
      return true;
    }
  }
  return false;
}

// Every table record a send-all builds from the file, for the exchange versions of both
// profile layouts, builds without an error and at its length.
inline void expectEveryTableBuilds(const QString& path) {
  for (int version : {105, 110}) {
    for (int code = 1; code <= 46; ++code) {
      const records::TableCodec* codec = records::FindCodec(code);
      if (!codec || !codec->build) continue;
      const records::Built built = codec->build(records::KeyReader(path), version);
      EXPECT_TRUE(built.ok()) << "table " << code << " version " << version << ": " << built.error.toStdString();
      const int length = records::TableLength(code, version);
      if (built.ok() && length > 0) EXPECT_EQ(built.bytes.size(), length) << "table " << code;
    }
  }
}

// The keys in which two files' sections differ, "section/key: got | expected" each.
template <class Sections>
QStringList differences(const Sections& got, const Sections& expected) {
  QStringList out;
  QStringList sections = got.keys() + expected.keys();
  sections.removeDuplicates();
  for (const QString& section : sections) {
    const auto a = got.value(section), b = expected.value(section);
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    for (const QString& k : keys) {
      if (a.value(k) != b.value(k) || a.contains(k) != b.contains(k))
        out << section + QLatin1Char('/') + k + QStringLiteral(": ") + a.value(k) + QStringLiteral(" | ") + b.value(k);
    }
  }
  return out;
}

// Runs a save in one write of the file, as a window's save runs.
template <class Save>
bool inOneWrite(Save save) {
  platform::ProfileBatch batch;
  const bool ok = save();
  return batch.commit() && ok;
}

class ProfileTablesTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::ProfileFile::dropCache(); }

  // Writes the configuration file from INI lines (the marker section comes first).
  void writeFile(const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Chk_Tovrin]\r\nChk=TOVRIN\r\n");
    for (const QString& line : lines) f.write(line.toLatin1() + "\r\n");
  }
  QByteArray bytes() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString key(const QString& section, const QString& k) const { return ReadKey(path, section, k); }
  bool has(const QString& section, const QString& k) const { return hasKey(path, section, k); }
  void expectEveryTableBuilds() const { tablestest::expectEveryTableBuilds(path); }

  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("site.tov"));
};

}  // namespace tablestest
