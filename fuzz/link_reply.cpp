// Fuzz target: arbitrary reply packets into both reply parsers. The first byte picks the
// variant, the length the parser is told, and whether a request for data (a table or a
// mini-bar record, numbered by the packet's second byte) or the step that takes what came goes
// first; the rest is the packet.

#include "link/CommandLayer.h"
#include "link/L3Serial.h"
#include "link/L3Server.h"
#include "link/LinkGlobals.h"
#include "link/ReceiveRouting.h"
#include "link/TransferState.h"

#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static bool started = false;
  if (!started) {
    pbxlink::resetLinkLayers();
    started = true;
  }
  TraceOn = (data[0] & 0x80) != 0;
  const QByteArray packet(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const int claimed = (data[0] & 0x40) ? static_cast<int>(packet.size()) : (data[0] * 5) % 300;
  pbxlink::TransferState& state = pbxlink::transfer();
  const qint32 asked = packet.size() > 1 ? static_cast<quint8>(packet[1]) % 48 : 0;
  switch (data[0] & 0x0C) {
    case 0x04: state.newAnswer(pbxlink::DataRequest::Table, asked); break;
    case 0x08: state.newAnswer(pbxlink::DataRequest::MiniBar, asked); break;
    case 0x0C: state.decide(asked == 0 ? -1 : asked * 60, 0); break;
    default: break;
  }
  switch (data[0] & 0x03) {
    case 0: pbxlink::l3Serial().ParseReply(packet, claimed); break;
    case 1: pbxlink::l3Server().ParseReply(packet, claimed); break;
    case 2: pbxlink::socketReceiver().arrival(0, packet); break;
    default: pbxlink::socketReceiver().arrival(pbxlink::Lan, packet); break;
  }
  // State carries over between inputs, as over a long transfer.
  const pbxlink::TransferState& t = pbxlink::transfer();
  if (t.ReceiveCount > t.TableSize || t.ReceiveCount > pbxlink::kReceiveBufferSize ||
      t.ReceiveBuffer.size() != pbxlink::kReceiveBufferSize ||
      pbxlink::socketReceiver().pending() > pbxlink::SocketReceiver::kMaxPending)
    std::abort();
  return 0;
}
