#pragma once
// The whole-configuration sequences the transfer window hands over to once the link is up,
// the exchange is in configuration mode, the user has logged in and ConfigVersion is read.

#include "transfer/TransferHost.h"

namespace transfer {

// The Load's preparation, before set mode: makes the get-all's temporary output ready and
// drops one an earlier Load left. Throws std::runtime_error with the reason when the output
// cannot be made; the Load then ends on its run-time error path with nothing sent.
void PrepareGetAll();

// Get-all (the Load command): entry 1 of the step machine of the version (GetConfig_100 ..
// GetConfig_109; 109 serves 1.09 and 1.10). Returns as soon as the first table is requested;
// the rest runs on the sequence's own 10 ms step timer and always ends the transfer itself,
// with the finish (replace the open file or save under a new name) or a failure. `version`
// is ConfigVersion, already checked to be 100 to 110. Uses the output PrepareGetAll made, or
// makes it (and throws as PrepareGetAll does).
void StartGetAll(TransferHost& host, int version);

// True while a get-all's step timer runs (the window keeps its buttons off meanwhile).
bool GetAllRunning();

// Stops a running get-all at once (the window closes): no further step, nothing written over
// the open file.
void AbortGetAll();

// Send-all (the Write command): the clock, then every table of the version in its fixed
// order; set mode 0, the statistics and the closing box at the end. Returns when it has
// ended, successfully or not; the caller then calls EndTransfer.
void SendData_All(TransferHost& host, int version);

}  // namespace transfer
