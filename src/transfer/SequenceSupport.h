#pragma once
// What send-all and get-all share: the command layer of the window's connection type, the
// rate line's number, and the line break every log step starts with.

#include "transfer/TransferHost.h"

#include <QString>

namespace pbxlink {
class CommandLayer;
}

namespace transfer {

inline const QString kLineBreak = QStringLiteral("\r\n");

// The serial layer for connection types 1 to 4, the server's for every other value.
pbxlink::CommandLayer& layerOf(const TransferHost& host);

// `bytes` per `ms` as "##0.000" (bytes per millisecond, shown as kilobytes per second);
// "0.000" when no time was measured.
QString rateText(qint64 bytes, qint64 ms);

// The closing statistics of a send: two line breaks, bytes and packets sent, error replies,
// enquiries and the average rate, counted since the link was opened.
QString sendStatistics();

// `count` full stops followed by `tail`.
QString dots(int count, const QString& tail);

// Puts `source` in the place of `target` in one step, the way every profile write is flushed:
// the bytes go to a temporary file beside the target, named only for the moment it replaces
// the target, so the target is either its old self or a complete copy (a link is written
// through, and a copy left by a killed replace goes with the next write of the target).
// Returns false with a reason in `error` when that could not be done.
bool replaceFile(const QString& source, const QString& target, QString* error);

}  // namespace transfer
