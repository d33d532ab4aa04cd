#pragma once
// The command layer over the data link (connection types 1 to 4).

#include "link/CommandLayer.h"

namespace pbxlink {

class L3Serial final : public CommandLayer {
 public:
  void RespondSeq(quint8 address, quint8 sequence);
  // One poll of the link: the acknowledgement timer, then the waiting packet to the parser.
  void PollLink();

 protected:
  bool isServer() const override { return false; }
  void transmit(const QByteArray& packet, const QBitArray& secret, quint8 pid, quint8 cid) override;
  int fullPieceWaitMs() const override { return 4000; }
  void answerEnquiry() override;
};

L3Serial& l3Serial();

}  // namespace pbxlink
