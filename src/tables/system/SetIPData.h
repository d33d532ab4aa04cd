#pragma once
// Section "IP": the last two bytes of the exchange's MAC address (key "MAC") and its IP address
// (key "IP"), as the IP PBX window shows and writes them. The configuration window's IP send
// carries them to the exchange.

#include <QString>
#include <array>

namespace tables {

class SetIPData {
 public:
  std::array<QString, 2> mac;    // bytes 5 and 6, hexadecimal box texts
  std::array<QString, 4> octets; // box texts

  void load(const QString& path);
  QString macRecord() const;
  QString ipRecord() const;
  void save(const QString& path) const;
};

// The four fixed leading bytes of the MAC address, as the window shows them: a locally
// administered prefix, since the file keeps only the last two bytes.
inline const QString kMacPrefix = QStringLiteral("02 - 00 - 00 - 00 -");

// The key filter of the MAC byte boxes: hexadecimal digits and Backspace; every key marks the
// window changed.
int MacByteKey(QString& text, bool selected, int key, bool& marks);

}  // namespace tables
