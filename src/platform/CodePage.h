#pragma once
// Configuration files, the system file and the text fields of the exchange's tables are bytes
// in the Thai Windows code page 874. The program converts them at the edge, where text meets a
// widget or the wire. The conversion is lossless both ways for every byte: the few byte values
// that code page 874 leaves undefined map to private-use characters and back again.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

QString fromCp874(QByteArrayView bytes);

// Characters outside the code page become "?".
QByteArray toCp874(QStringView text);

// True when every character of `text` has a byte in the code page.
bool fitsCp874(QStringView text);

}  // namespace platform
