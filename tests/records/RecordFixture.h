#pragma once
// A configuration file to build from and an output file to parse into, both in a private
// temporary folder, with helpers to write keys and read them back. As in a get-all, the
// files are written in one batch.

#include "platform/ProfileFile.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace records::test {

// Bytes from hex text, blanks ignored: hex("12 30 00").
inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Readable form for failure messages.
inline std::string show(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

class RecordFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString in = dir.filePath(QStringLiteral("in.tov"));
  QString outPath = dir.filePath(QStringLiteral("out.tov"));
  KeyReader reader{in};
  KeyWriter out{outPath};
  // Keys are written and read back in memory; the files are written once, at the end.
  platform::ProfileBatch batch;

  void set(const QString& section, const QString& key, const QString& value) {
    ASSERT_TRUE(WriteKey(in, section, key, value));
  }
  void clear(const QString& section, const QString& key) { DeleteKey(in, section, key); }
  QString got(const QString& section, const QString& key) { return ReadKey(outPath, section, key); }
};

}  // namespace records::test
