#pragma once
// A configuration file to build from and an output file to parse into, for record tests.

#include "platform/ProfileFile.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace records::test {

// Bytes from hex text: "12 30 00" (blanks ignored).
inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

inline std::string show(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

class TableFixture : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString in = dir.filePath(QStringLiteral("in.tov"));
  QString outPath = dir.filePath(QStringLiteral("out.tov"));
  KeyReader reader{in};
  KeyWriter out{outPath};

  void set(const QString& section, const QString& key, const QString& value) {
    ASSERT_TRUE(WriteKey(in, section, key, value));
  }
  void clear(const QString& section) { DeleteSection(in, section); }
  QString got(const QString& section, const QString& key) const { return ReadKey(outPath, section, key); }

  // Runs a parser the way get-all does: every key of the table in one write of the file.
  template <class Parser>
  void parse(Parser parser, const QByteArray& bytes) {
    platform::ProfileBatch batch;
    parser(QByteArrayView(bytes), out);
    batch.commit();
    ASSERT_TRUE(out.ok());
  }

  // Whether the output file holds the key at all (an empty value counts, a deleted key not).
  bool has(const QString& section, const QString& key) const {
    QFile f(outPath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool inSection = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line.startsWith('[')) {
        inSection = line.mid(1, line.indexOf(']') - 1).trimmed().toLower() == section.toLatin1().toLower();
        continue;
      }
      const qsizetype eq = line.indexOf('=');
      if (inSection && eq > 0 && line.left(eq).trimmed().toLower() == key.toLatin1().toLower()) return true;
    }
    return false;
  }
};

}  // namespace records::test
