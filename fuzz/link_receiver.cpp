// Fuzz target: arbitrary bytes from the line into the data-link receiver (and through it the
// reply parser). Every byte of the input is fed in order, with the trace on so every trace
// path runs; the receiver's bounds are checked after each input.

#include "link/CommandLayer.h"
#include "link/DataLink.h"
#include "link/LinkGlobals.h"
#include "link/TransferState.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pbxlink::resetLinkLayers();
  TraceOn = true;
  pbxlink::DataLink& dl = pbxlink::dataLink();
  for (size_t i = 0; i < size; ++i) {
    dl.ReceiveByte(data[i]);
    if (dl.RxCount > 66 || dl.ModemAccumulator.size() > pbxlink::kMaxModemText) std::abort();
  }
  const pbxlink::TransferState& t = pbxlink::transfer();
  if (t.ReceiveCount > t.TableSize || t.ReceiveBuffer.size() != pbxlink::kReceiveBufferSize) std::abort();
  return 0;
}
