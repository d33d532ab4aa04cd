#pragma once
// The commands that send one part of the open configuration on its own: the PBX link table
// ("WriteR", table 37), the exchange's new network address ("WriteIP", table 44) and the 512
// mini-bar items ("WriteM"). They run once the exchange is in the command's mode, the user has
// logged in and its version is known to be served.

#include "transfer/TransferHost.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace transfer {

// Each builds its records from the open configuration file (ConfigFilePath) and sends them
// through the command layer of the host's connection type, with its IDs. True when everything
// was acknowledged. A value of the file that does not fit its record throws
// std::runtime_error with the description before anything is sent. They log nothing.
bool Send_TblRoute(TransferHost& host, int version);
bool Send_IP(TransferHost& host, int version);
// Sets the progress to the number of the item being sent; stops at the first item the
// exchange does not acknowledge.
bool Send_MiniBar(TransferHost& host);

// The 512 mini-bar blocks of `configPath`, item 1 first; false with the description of the
// first value that does not fit (nothing is sent then).
bool BuildMiniBarBlocks(const QString& configPath, QList<QByteArray>* blocks, QString* error);
// Sends the blocks through the command layer of `connectionType` (block i as index i), calling
// `progress` with the item's number before it is sent and again once it is acknowledged; stops
// at the first block the exchange does not acknowledge.
bool SendMiniBarBlocks(const QList<QByteArray>& blocks, int connectionType, quint8 pid, quint8 cid,
                       const std::function<void(int item)>& progress);

// The work of a single-table command after the version gate: the sending line, the send, its
// result in the log and in a box, and the end of the transfer (the modem hung up first).
// `word` is "WriteR", "WriteM" or "WriteIP". A build failure propagates (std::runtime_error)
// for the caller's error ending.
void SendSingleTable(TransferHost& host, const QString& word, int version);

}  // namespace transfer
