#pragma once
// The mini-bar get and send once the link is open (Load_SetMode and WriteM_SetMode): the modem
// probe, the login in mini-bar mode, the version gate, then the 512 items. They run on the
// window's transfer core and write into the window's log and progress bar through the core's
// view; every path out of them ends the transfer (on a modem line with the hang-up).

#include <QByteArray>
#include <QList>
#include <QString>

namespace pbxlink {
class TransferCore;
class TransferView;
}  // namespace pbxlink

namespace minibar {

// Fetches the 512 items and, only when all have arrived, writes them into section "MiniBar"
// of `configPath` at once (an interrupted get leaves the file as it was), as a window's save
// writes its tables (SaveConfigFile): a file removed, emptied, stripped of its marker or being
// written by another program meanwhile is not written, and the get ends with the save's words
// in the log and a box. True when the file was written.
bool Load_SetMode(pbxlink::TransferCore& core, pbxlink::TransferView& view, const QString& configPath);

// Sends the 512 blocks (built and checked by the caller before the link was opened).
bool WriteM_SetMode(pbxlink::TransferCore& core, pbxlink::TransferView& view, const QList<QByteArray>& blocks);

// "Averate Recieved Rate : " text of `bytes` received in `ms` milliseconds (bytes per ms).
QString rateText(qint64 bytes, qint64 ms);

}  // namespace minibar
