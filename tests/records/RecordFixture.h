#pragma once
// A configuration file to build from and an output file to parse into, both in a private
// temporary folder, with helpers to write keys and read them back. As in a get-all, the files
// are written in one batch: keys are written and read in memory and the files are written once,
// at the end of the test (or when a test looks at the file itself).

#include "platform/ProfileFile.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace records::test {

// Bytes from hex text, blanks ignored: hex("12 30 00").
inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The bytes of `text` `times` over: repeat("00 FF", 200).
inline QByteArray repeat(const char* text, int times) { return hex(text).repeated(times); }

// Readable form for failure messages.
inline std::string show(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Text from UTF-8, for the rows of case tables.
inline QString s(const char* text) { return QString::fromUtf8(text); }

class RecordFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString in = dir.filePath(QStringLiteral("in.tov"));
  QString outPath = dir.filePath(QStringLiteral("out.tov"));
  KeyReader reader{in};
  KeyWriter out{outPath};

  void set(const QString& section, const QString& key, const QString& value) {
    ASSERT_TRUE(WriteKey(in, section, key, value));
  }
  void clear(const QString& section, const QString& key) { DeleteKey(in, section, key); }
  void clearSection(const QString& section) { DeleteSection(in, section); }
  QString got(const QString& section, const QString& key) const { return ReadKey(outPath, section, key); }

  // Runs a parser (with its version argument, where it takes one) into the output file; no
  // write may fail.
  template <class Parser, class... Version>
  void parse(Parser parser, const QByteArray& bytes, Version... version) {
    parser(QByteArrayView(bytes), out, version...);
    ASSERT_TRUE(out.ok());
  }

  // Whether the output file holds the key at all (an empty value counts, a deleted key not).
  bool has(const QString& section, const QString& key) {
    flush();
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

 private:
  // Writes the files now; the writes after it go into a new batch.
  void flush() {
    batch_.reset();
    batch_.emplace();
  }

  std::optional<platform::ProfileBatch> batch_{std::in_place};
};

}  // namespace records::test
