#pragma once
// Shared by the table benches: a full-size configuration (the port and number fixture) copied
// fresh for each run, and the time of opening and saving a table through its layer.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "../tests/tables/numbers/PortNumberFixture.h"
#include "platform/ProfileFile.h"

namespace bench {

using platform::ProfileBatch;
using platform::ProfileFile;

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
  double open = 0, save = 0;
};

inline double elapsed(const std::function<void()>& work) {
  QElapsedTimer t;
  t.start();
  work();
  return t.nsecsElapsed() / 1e6;
}

// Opens, edits and saves through the table layer.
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
  return m;
}

inline void report(const char* what, const Timing& m) {
  std::printf("%-34s open %6.1f ms, save %6.1f ms\n", what, m.open, m.save);
}

}  // namespace bench
