#pragma once
// Reading a saved configuration back in the terms the checks use.

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "FullFixture.h"
#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "tables/numbers/TableRows.h"

#include <ostream>


namespace tables::test {

inline QString rd(const QString& path, const char* section, const QString& key) {
  return ReadKey(path, QString::fromLatin1(section), key).trimmed();
}

inline QByteArray bytesOf(const QString& path) {
  platform::ProfileFile::dropCache();
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Reads the table back and saves it again without an edit: the file must stay byte for byte.
template <class Read, class Save>
void expectSecondSaveKeepsBytes(const QString& path, Read read, Save save) {
  const QByteArray first = bytesOf(path);
  auto again = read(path);
  save(again);
  EXPECT_EQ(bytesOf(path), first);
}

// Name text of each number row that has a number, by its key.
inline QHash<QString, QString> numberTags(const QString& path) {
  QHash<QString, QString> tags;
  for (int j = 1; j <= 500; ++j) {
    const QString rec = rd(path, "Assign", key3(j));
    if (rec.isEmpty() || isNone(field(rec, 1)) || isNone(field(rec, 5))) continue;
    tags.insert(key3(j), rd(path, "Name", key3(leadingNumber(field(rec, 5)))));
  }
  return tags;
}

inline QHash<QString, QString> invert(const QHash<QString, QString>& h) {
  QHash<QString, QString> out;
  for (auto it = h.begin(); it != h.end(); ++it) out.insert(it.value(), it.key());
  return out;
}

// Tables whose builders read the sections these saves write.
inline QString refusedTables(const QString& path) {
  QString refused;
  records::KeyReader in(path);
  for (int code : {4, 11, 13, 14, 15, 16, 17, 18, 20, 45}) {
    const records::TableCodec* c = records::FindCodec(code);
    if (!c || !c->build) continue;
    const records::Built b = c->build(in, 110);
    if (!b.ok()) refused += QStringLiteral("%1: %2; ").arg(code).arg(b.error);
  }
  return refused;
}

// References that lead nowhere, among those held by row key. (Keys and DSS name numbers by
// their digits: a number the user cleared or retyped leaves them, which no save repairs.) A
// port may also name the boss number it rings.
inline QStringList brokenByKey(const QString& path) {
  QStringList out;
  for (const QString& line : fixture::BrokenReferences(path)) {
    if (line.startsWith(QLatin1String("Key ")) || line.startsWith(QLatin1String("DSS "))) continue;
    const qsizetype at = line.indexOf(QLatin1String(": Assign "));
    if (line.endsWith(QLatin1String("is not bound to this port")) && at > 0 &&
        field(rd(path, "Assign", line.mid(at + 9, 3)), 2) == QLatin1String("7"))
      continue;
    out << line;
  }
  return out;
}

}  // namespace tables::test
