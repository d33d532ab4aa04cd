/*
 * Gives Guid its text form and runs the registry over one profile file. Changes go through a
 * ProfileBatch, so the writes and removals of one call are committed together or discarded.
 * removeLibrary works in two passes: first the class and type library sections that name the
 * library, then the programmatic identifier and interface sections that point at those.
 */
#include "platform/ComponentRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ProfileFile.h"

namespace component {

// Fields are zero-padded hexadecimal, upper-cased at the end: data1 0xFA51CE51 gives FA51CE51, and
// a data4 byte 0x0A gives 0A.
QString Guid::toString() const {
  return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
      .arg(data1, 8, 16, QLatin1Char('0'))
      .arg(data2, 4, 16, QLatin1Char('0'))
      .arg(data3, 4, 16, QLatin1Char('0'))
      .arg(data4[0], 2, 16, QLatin1Char('0'))
      .arg(data4[1], 2, 16, QLatin1Char('0'))
      .arg(data4[2], 2, 16, QLatin1Char('0'))
      .arg(data4[3], 2, 16, QLatin1Char('0'))
      .arg(data4[4], 2, 16, QLatin1Char('0'))
      .arg(data4[5], 2, 16, QLatin1Char('0'))
      .arg(data4[6], 2, 16, QLatin1Char('0'))
      .arg(data4[7], 2, 16, QLatin1Char('0'))
      .toUpper();
}

Guid Guid::fromString(QStringView text) {
  QStringView t = text.trimmed();
  // Braces are stripped only as a pair; a single brace leaves the length check to fail.
  if (t.startsWith(u'{') && t.endsWith(u'}')) t = t.mid(1, t.size() - 2);
  // 8-4-4-4-12 hexadecimal digits.
  if (t.size() != 36 || t[8] != u'-' || t[13] != u'-' || t[18] != u'-' || t[23] != u'-')
    return {};
  // With the dashes gone, 32 digits remain: data1 is 0-7, data2 8-11, data3 12-15, and data4 the
  // pairs from 16 on.
  QString hex = t.toString();
  hex.remove(u'-');
  bool ok = true;
  for (QChar c : hex)
    if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) ok = false;
  if (!ok) return {};
  Guid g;
  g.data1 = hex.mid(0, 8).toUInt(nullptr, 16);
  g.data2 = quint16(hex.mid(8, 4).toUInt(nullptr, 16));
  g.data3 = quint16(hex.mid(12, 4).toUInt(nullptr, 16));
  for (int i = 0; i < 8; ++i) g.data4[i] = quint8(hex.mid(16 + 2 * i, 2).toUInt(nullptr, 16));
  return g;
}

QString Registry::path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Trelcfg/component-registry.ini");
}

bool Registry::writeSections(const QList<Section>& sections) {
  const QString file = path();
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  platform::ProfileBatch batch;
  bool ok = true;
  for (const Section& s : sections) {
    const QByteArray name = s.name.toUtf8();
    // Removing the section first makes this a replacement: keys missing from the new list do not
    // survive.
    platform::ProfileFile::removeSection(file, name);
    for (const auto& [key, value] : s.values)
      ok = platform::ProfileFile::write(file, name, key.toUtf8(), value.toUtf8()) && ok;
  }
  if (!ok) {
    // One failed write drops the whole batch, so no section is left half written.
    batch.discard();
    return false;
  }
  return batch.commit();
}

bool Registry::removeSections(const QStringList& names) {
  const QString file = path();
  platform::ProfileBatch batch;
  for (const QString& name : names) platform::ProfileFile::removeSection(file, name.toUtf8());
  return batch.commit();
}

bool Registry::removeLibrary(const QString& library) {
  const QString file = path();
  if (!platform::ProfileFile::writable(file)) return false;
  QStringList names;
  for (const QByteArray& name : platform::ProfileFile::sections(file)) names << QString::fromUtf8(name);
  auto kind = [](const QString& name, QLatin1String prefix) {
    return name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : QString();
  };
  QStringList doomed;
  QList<Guid> classes;
  QList<QPair<Guid, QString>> typeLibraries;  // identifier and version
  for (const QString& name : names) {
    if (const QString clsid = kind(name, QLatin1String("CLSID\\")); !clsid.isEmpty()) {
      // A plain string comparison: the path must equal the registered value exactly.
      if (value(name, QStringLiteral("InprocServer32")) != library) continue;
      doomed << name;
      classes << Guid::fromString(clsid);
    } else if (const QString lib = kind(name, QLatin1String("TypeLib\\")); !lib.isEmpty()) {
      if (value(name, QStringLiteral("Path")) != library) continue;
      doomed << name;
      // The section is named TypeLib\identifier\version; the version is kept so that its
      // interfaces can be matched.
      typeLibraries << qMakePair(Guid::fromString(lib.section(u'\\', 0, 0)), lib.section(u'\\', 1));
    }
  }
  // A second pass, because a ProgID or Interface section can come before the section it points at.
  for (const QString& name : names) {
    if (!kind(name, QLatin1String("ProgID\\")).isEmpty()) {
      const Guid clsid = Guid::fromString(value(name, QStringLiteral("CLSID")));
      // The null test keeps an unreadable CLSID value from matching a class section whose own name
      // was unreadable.
      if (!clsid.isNull() && classes.contains(clsid)) doomed << name;
    } else if (!kind(name, QLatin1String("Interface\\")).isEmpty()) {
      const Guid lib = Guid::fromString(value(name, QStringLiteral("TypeLib")));
      if (!lib.isNull() && typeLibraries.contains(qMakePair(lib, value(name, QStringLiteral("Version")))))
        doomed << name;
    }
  }
  // Nothing to remove counts as success, with no write.
  return doomed.isEmpty() || removeSections(doomed);
}

QString Registry::value(const QString& section, const QString& key) {
  return QString::fromUtf8(platform::ProfileFile::read(path(), section.toUtf8(), key.toUtf8()));
}

Guid Registry::classOf(const QString& progId) {
  return Guid::fromString(value(QStringLiteral("ProgID\\") + progId, QStringLiteral("CLSID")));
}

QString Registry::serverOf(const Guid& clsid) {
  if (clsid.isNull()) return {};
  return value(QStringLiteral("CLSID\\") + clsid.toString(), QStringLiteral("InprocServer32"));
}

}  // namespace component
