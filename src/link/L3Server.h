#pragma once
// The command layer of the Server connection type: every packet in a 129-byte envelope written
// straight to the transfer window's socket; no data link.

#include "link/CommandLayer.h"

namespace pbxlink {

inline constexpr int kEnvelopeSize = 129;
inline constexpr int kReplyHeadSize = 8;

class L3Server final : public CommandLayer {
 public:
  // Writes the envelope of `length` packet bytes; always true.
  bool SendEnvelope(const QByteArray& packet, quint8 pid, quint8 cid, quint8 length, quint8 code,
                    const QBitArray& secret = QBitArray());

  static QByteArray buildEnvelope(const QByteArray& packet, quint8 address, quint8 length, quint8 code);

  using CommandLayer::SendCommand;
  // The exchange routine with the envelope code its packets go out with (every operation of
  // the layer uses 1).
  bool SendCommand(const QByteArray& payload, qint32 length, quint8 command, quint8 pid, quint8 cid, qint16 replyKind,
                   bool noSequence, quint8 code);

 protected:
  bool isServer() const override { return true; }
  void transmit(const QByteArray& packet, const QBitArray& secret, quint8 pid, quint8 cid) override;
  int fullPieceWaitMs() const override { return 3000; }
  void answerEnquiry() override {}

 private:
  quint8 envelopeCode_ = 1;
};

L3Server& l3Server();

}  // namespace pbxlink
