#pragma once
// Character fields received from the exchange. Their bytes become the text of a key value, so a
// byte that would change the structure of the record or of the file ("|", a line break or any
// other control character) never reaches the value.

#include <QByteArrayView>
#include <QString>

namespace records {

// How the bytes of one received character field are read. The default suits a field of a
// record with several fields: 0x00 bytes are left out without ending the text, "|" and
// control characters (below 0x20, and 0x7F) are dropped, and blanks at both ends are removed.
struct ReceivedTextRule {
  bool endAtZero = false;  // the text ends at its first 0x00 byte
  bool skipFF = false;     // 0xFF bytes are left out as well
  bool keepBar = false;    // "|" stays: the value is one whole field
  bool trim = true;        // blanks at both ends are removed
};

// The characters of `bytes` in code page 874, read by `rule`. Control characters never stay.
QString receivedText(QByteArrayView bytes, ReceivedTextRule rule = {});

}  // namespace records
