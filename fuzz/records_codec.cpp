// Fuzz target: arbitrary bytes as a received table into its parser, then the parsed file into
// the same table's builder, and arbitrary key text into every builder. The first byte picks
// the table, the second the configuration version and the mode; the rest is the record (or,
// in the second mode, the text of every row of the table's sections).

#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/RecordCodec.h"
#include "records/TableList.h"
#include "shell/ConfigFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

const QString& scratch() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-records-XXXXXX"));
  static const QString path = dir.filePath(QStringLiteral("cfg.tov"));
  return path;
}

// Rows of every section a builder reads, each holding `text` (or the next part of it).
void writeRows(const QString& path, const QByteArray& text) {
  static const char* const kSections[] = {"Port_Def", "PortConfig", "Route_Map_Digit", "Route_List", "Route",
                                          "Group_Out", "Tenan", "Assign", "Name", "HuntGroup", "Incoming_List",
                                          "Account", "E1Map", "E1Number", "DIDRedirect", "Key", "COR",
                                          "COR_Allow", "COR_Group", "Boss", "DialPhone", "LinkTrunk",
                                          "VMCallBack", "SystemConfig", "RunScript", "MiniBar"};
  const QList<QByteArray> parts = text.split('\n');
  platform::ProfileBatch batch;
  int i = 0;
  for (const char* section : kSections) {
    WriteKey(path, QString::fromLatin1(section), QStringLiteral("Now"), QStringLiteral("3"));
    for (int row = 1; row <= 3; ++row) {
      const QString value = QString::fromLatin1(parts[i++ % parts.size()]);
      for (int width : {2, 3}) WriteKey(path, QString::fromLatin1(section), QStringLiteral("%1").arg(row, width, 10, QLatin1Char('0')), value);
    }
  }
  for (const char* key : {"Pbx", "Billing", "CCode", "VMNum", "RecNum", "Sun", "Mon", "W01", "card", "port"})
    WriteKey(path, QStringLiteral("SystemConfig"), QString::fromLatin1(key), QString::fromLatin1(parts[i++ % parts.size()]));
  batch.commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int code = data[0] % (records::kLastTable + 1);
  const int version = 100 + (data[1] & 0x0F) % 11;
  const bool keysMode = (data[1] & 0x80) != 0;
  const QByteArray rest(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  const records::TableCodec* codec = records::FindCodec(code);
  if (!codec) return 0;

  const QString& path = scratch();
  QFile::remove(path);
  platform::ProfileFile::dropCache();
  if (keysMode) {
    writeRows(path, rest);
  } else if (codec->parse) {
    platform::ProfileBatch batch;
    records::KeyWriter out(path);
    codec->parse(rest, out, version);
    batch.commit();
  }
  if (codec->build) {
    const records::Built b = codec->build(records::KeyReader(path), version);
    // A record that is built has exactly the table's length at this version.
    const int length = records::TableLength(code, version);
    if (b.ok() && length > 0 && b.bytes.size() != length) std::abort();
  }
  return 0;
}
