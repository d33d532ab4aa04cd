#pragma once
// Shared by the table benches: a full-size configuration (the port and number fixture) copied
// fresh for each run, the time of opening and saving a table through its layer, and the time
// of one ProfileBatch writing the same keys with the same values.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "../tests/tables/numbers/PortNumberFixture.h"
#include "platform/ProfileFile.h"

namespace bench {

using platform::ProfileBatch;
using platform::ProfileFile;

const QByteArrayList kSections = {"Port_Def", "Assign", "Name", "Group_Out", "E1Map", "BOSS",
                                  "Account", "HuntGroup", "Incoming_List", "DIDRedirect"};

struct Key {
  QByteArray section, key, value;
};

// Every key of the sections a save writes, as the file holds them.
inline QList<Key> keysOf(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  QList<Key> keys;
  QByteArray section;
  for (QByteArray line : f.readAll().split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      section = line.mid(1, line.indexOf(']') - 1);
      continue;
    }
    const int eq = line.indexOf('=');
    if (eq > 0 && kSections.contains(section)) keys.push_back({section, line.left(eq), line.mid(eq + 1)});
  }
  return keys;
}

inline QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

inline QByteArray fixture() {
  static const QByteArray bytes = [] {
    const QString path = scratch().filePath(QStringLiteral("fixture.tov"));
    tables::test::PortNumberFixture fx(path, 7);
    ProfileFile::dropCache();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  return bytes;
}

inline QString freshCopy(const QString& name) {
  const QString path = scratch().filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(fixture());
  f.close();
  ProfileFile::dropCache();
  return path;
}

struct Timing {
  double open = 0, save = 0, batch = 0;
  int keys = 0;
};

inline double elapsed(const std::function<void()>& work) {
  QElapsedTimer t;
  t.start();
  work();
  return t.nsecsElapsed() / 1e6;
}

// Opens, edits and saves through the table layer, then writes the keys the save left, with
// their values, into a fresh copy in one batch.
template <class Open, class Edit, class Save>
Timing measure(Open open, Edit edit, Save save) {
  Timing m;
  const QString path = freshCopy(QStringLiteral("save.tov"));
  decltype(open(path)) table;
  m.open = elapsed([&] { table = open(path); });
  edit(table);
  m.save = elapsed([&] {
    ProfileBatch batch;
    save(path, table);
    if (!batch.commit()) std::fprintf(stderr, "save failed\n");
  });
  ProfileFile::dropCache();
  const QList<Key> keys = keysOf(path);
  m.keys = static_cast<int>(keys.size());
  const QString plain = freshCopy(QStringLiteral("batch.tov"));
  m.batch = elapsed([&] {
    ProfileBatch batch;
    for (const Key& k : keys) ProfileFile::write(plain, k.section, k.key, k.value);
    if (!batch.commit()) std::fprintf(stderr, "batch failed\n");
  });
  return m;
}

inline void report(const char* what, const Timing& m) {
  std::printf("%-34s open %6.1f ms, save %6.1f ms, one batch of the same %d keys %6.1f ms, ratio %.2f\n", what,
              m.open, m.save, m.keys, m.batch, m.save / m.batch);
}


}  // namespace bench
