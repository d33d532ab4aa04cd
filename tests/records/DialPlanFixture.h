#pragma once
// A configuration file to build from and an output file to parse into, for the round trips of
// the dialling-plan table records.

#include "platform/ProfileFile.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DialPlanTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString in = dir.filePath(QStringLiteral("in.tov"));
  QString outPath = dir.filePath(QStringLiteral("out.tov"));
  records::KeyReader reader{in};
  records::KeyWriter out{outPath};

  void set(const QString& section, const QString& key, const QString& value) {
    ASSERT_TRUE(WriteKey(in, section, key, value));
  }
  // Runs a parser as get-all does: every key it writes goes to the file in one write.
  template <class F>
  void batched(F parse) {
    platform::ProfileBatch batch;
    parse();
  }

  QString got(const QString& section, const QString& key) const { return ReadKey(outPath, section, key); }

  // Whether the output file holds the key at all (an empty value counts; a deleted key does not).
  bool present(const QString& section, const QString& key) const {
    QFile f(outPath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool inSection = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QString line = QString::fromLatin1(raw).trimmed();
      if (line.startsWith(QLatin1Char('['))) {
        inSection = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
        continue;
      }
      if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
        return true;
    }
    return false;
  }
};

// Bytes from hex text, blanks allowed: bytes("2A 31").
inline QByteArray bytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

inline QByteArray repeat(const char* hex, int times) {
  QByteArray r;
  for (int i = 0; i < times; ++i) r += bytes(hex);
  return r;
}

inline QString s(const char* text) { return QString::fromUtf8(text); }
