/*
 * Ties the command layer to the one data link: outgoing packets go through SendPacket, and
 * PollLink runs the acknowledgement timer before handing any waiting frame to ParseReply.
 */
#include "link/L3Serial.h"

#include "link/DataLink.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/TransferState.h"

namespace pbxlink {

L3Serial& l3Serial() {
  static L3Serial layer;
  return layer;
}

// The pid and cid are ignored; the whole packet goes to the data link with its secret marks.
void L3Serial::transmit(const QByteArray& packet, const QBitArray& secret, quint8, quint8) {
  dataLink().SendPacket(packet, static_cast<int>(packet.size()), secret);
}

void L3Serial::RespondSeq(quint8 address, quint8 sequence) {
  linelog::traceLine(QStringLiteral("Send Respond Seq = ") + QString::number(sequence));
  QByteArray packet = answerPacket(address, 0x89);
  packet.append(char(sequence));
  dataLink().SendPacket(packet, static_cast<int>(packet.size()));
}

void L3Serial::answerEnquiry() {
  // ReceivedSeq is cut to its low byte when sent.
  const qint16 seq = transfer().ReceivedSeq;
  linelog::traceLine(QStringLiteral("Recieve ENQ, Send Res Seq = ") + QString::number(seq));
  RespondSeq(LinkAddress, static_cast<quint8>(seq));
}

void L3Serial::PollLink() {
  DataLink& link = dataLink();
  link.RetryTick();
  QByteArray packet;
  const int length = link.TakeFrame(packet);
  if (length > 0) ParseReply(packet, length);
}

}  // namespace pbxlink
