#include "transfer/Sequences.h"

// Placeholder until the sequences are built: each says so in the log and ends the transfer.
namespace transfer {

void StartGetAll(TransferHost& host, int) {
  host.appendLog(QStringLiteral("\r\nGetting all tables is not available yet."));
  host.endTransfer();
}

bool GetAllRunning() { return false; }

void AbortGetAll() {}

void SendData_All(TransferHost& host, int) {
  host.appendLog(QStringLiteral("\r\nSending all tables is not available yet."));
}

}  // namespace transfer
