#pragma once
// Character fields received from the exchange. Their bytes become the text of a key value, so a
// byte that would change the structure of the record or of the file ("|", a line break or any
// other control character) never reaches the value.

#include <QByteArrayView>
#include <QString>

namespace records {

// The characters of `bytes` in code page 874: 0x00 bytes (and 0xFF bytes where `skipFF`) are
// left out without ending the text, "|" and control characters are dropped, and blanks at both
// ends are removed.
QString receivedText(QByteArrayView bytes, bool skipFF = false);

}  // namespace records
