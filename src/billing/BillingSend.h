#pragma once
// The billing send once the link is open (SendBillingFiles): the modem probe, the login in
// billing mode, the version gate, then every billing file of the folder, sector by sector, and
// normal mode again. It runs on the window's transfer core and writes into the window's log,
// progress bar and clock through the core's view; every path out of it ends the transfer (on a
// modem line with the hang-up).

#include <QString>

namespace pbxlink {
class TransferCore;
class TransferView;
}  // namespace pbxlink

namespace billing {

// Files sent by the last run (tests and the window's picture).
struct SendResult {
  int filesSent = 0;
  bool completed = false;
};

SendResult SendBillingFiles(pbxlink::TransferCore& core, pbxlink::TransferView& view, const QString& folder);

}  // namespace billing
