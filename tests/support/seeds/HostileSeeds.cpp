// Writes the hostile configuration files of the window test into a folder, one file each: the
// seeds of the fuzz target over the windows' tables.
//   hostile_seeds <folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "FullFixture.h"
#include "HostileFiles.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: hostile_seeds <folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return 1;
  QTemporaryDir tmp;
  const fixture::FullFixture f = fixture::WriteFullFixture(tmp.filePath(QStringLiteral("full.tov")), 3);
  QFile in(f.path);
  if (!f.written || !in.open(QIODevice::ReadOnly)) return 1;
  const QByteArray good = in.readAll();
  int n = 0;
  for (const hostile::HostileFile& h : hostile::HostileFiles(good)) {
    QString name = QString::fromStdString(h.name);
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    QFile file(out.filePath(QStringLiteral("%1-%2.tov").arg(++n, 2, 10, QLatin1Char('0')).arg(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(h.bytes) != h.bytes.size()) return 1;
  }
  std::printf("%d files in %s\n", n, qPrintable(out.path()));
  return 0;
}
