/*
 * Builds, on first use, a 256-entry table from code page 874 bytes to characters and a hash back,
 * then converts through them one character per byte. A byte the system decoder cannot map, or any
 * byte from 0x80 up when no decoder is available, gets its private-use character, so every byte
 * survives a round trip.
 */
#include "platform/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace platform {
namespace {

constexpr char16_t kUndefinedBase = 0xF700;  // private use: byte b decodes to U+F700 + b

struct Table {
  std::array<char16_t, 256> toUnicode{};
  QHash<char16_t, uchar> fromUnicode;

  Table() {
    QStringDecoder decoder("windows-874");
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      char16_t u = kUndefinedBase + b;
      if (decoder.isValid()) {
        // Each byte is decoded on its own, so no state left by the previous byte can change its
        // result.
        decoder.resetState();
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        if (s.size() == 1 && s[0] != QChar::ReplacementCharacter) u = s[0].unicode();
      } else if (b < 0x80) {
        u = static_cast<char16_t>(b);
      }
      toUnicode[b] = u;
      // If two bytes decode to the same character, the later byte replaces the earlier one in the
      // reverse lookup.
      fromUnicode.insert(u, static_cast<uchar>(b));
    }
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

QString fromCp874(QByteArrayView bytes) {
  const Table& t = table();
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) d[i] = QChar(t.toUnicode[static_cast<uchar>(bytes[i])]);
  return out;
}

QByteArray toCp874(QStringView text) {
  const Table& t = table();
  // One byte per UTF-16 unit, so the output is always text.size() bytes long.
  QByteArray out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      out[i] = static_cast<char>(c);
      continue;
    }
    auto it = t.fromUnicode.constFind(c);
    out[i] = it == t.fromUnicode.constEnd() ? '?' : static_cast<char>(*it);
  }
  return out;
}

bool fitsCp874(QStringView text) {
  const Table& t = table();
  for (QChar ch : text)
    if (ch.unicode() >= 0x80 && !t.fromUnicode.contains(ch.unicode())) return false;
  return true;
}

}  // namespace platform
