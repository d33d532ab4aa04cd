#pragma once
// The verified send: the Write transfer that reads every table back from the exchange right
// after sending it and compares it byte for byte with the record sent, sending a table again
// (at most three times) when the copies differ.
//
// The transfer window calls SendToPBX_Compare once its own start of a Write has run: the link
// is open (a modem connected, its data link established), BeginTransfer has run, the exchange
// is in configuration mode, the login was accepted and the version line is logged. From there
// the verified send owns the transfer until it ends it with the host's endTransfer:
//   - versions 1.00 to 1.08: the plain send-all, then endTransfer; nothing is read back;
//   - versions 1.09 and 1.10: the clock, then the tables one by one with their read-back; the
//     call returns once the first table is requested and the rest runs on the sequence's own
//     10 ms read-back poll (VerifiedSendRunning() is true meanwhile);
//   - any other version: normal mode and the old-version line.
// The window calls AbortVerifiedSend when it closes (after requesting the clock's abort), so no
// tick of a finished or abandoned send ever reaches the window again.

#include "transfer/TransferHost.h"

namespace transfer {

// A table read-back that brings no byte for this long (program milliseconds) counts as an
// error reply of the exchange: the link is probed and the table asked for again.
inline constexpr int kReadBackStallMs = 10000;

// Compare mismatches of one table that are sent again; the next one ends the transfer.
inline constexpr int kCompareResends = 3;

// The read-back poll's period (program milliseconds). It is also the step the sequence waits
// after the OK of a read-back's last piece before its next command (the next table's probe, the
// resend, the probe before asking again), so the acknowledgement and that command reach the
// exchange apart.
inline constexpr int kReadBackPollMs = 10;

// `version` is ConfigVersion as the window read it.
void SendToPBX_Compare(TransferHost& host, int version);

// True from the start of a verified send until it has ended (its read-back poll runs
// between the steps).
bool VerifiedSendRunning();

// Stops a running verified send at once: no further step, no call of the host.
void AbortVerifiedSend();

}  // namespace transfer
