#pragma once
// The data link: frames with checksums and doubled DLE bytes, alternating acknowledgements,
// enquiries and resends, the establish exchange, and the output to the serial port or socket of
// the transfer window that `CurrentForm` names. One instance for the whole program, reached
// through `dataLink()`; the receiving half (`ReceiveByte`) lives in DataLinkReceiver.cpp.

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "link/ReceivedSecrets.h"

namespace pbxlink {

inline constexpr quint8 DLE = 0x10;
inline constexpr quint8 STX = 0x02;
inline constexpr quint8 ETX = 0x03;
inline constexpr quint8 ACK0 = 0x30;
inline constexpr quint8 ACK1 = 0x31;
inline constexpr quint8 NAK = 0x15;
inline constexpr quint8 ENQ = 0x05;

// Bytes between STX and ETX a received frame may hold after undoubling (address + 64).
inline constexpr int kMaxFrameBytes = 65;
// Characters of modem text kept without a carriage return.
inline constexpr int kMaxModemText = 256;
// Ack timer: steps of 10 per poll; an enquiry when it passes the limit; give up after 6.
inline constexpr int kAckTimerLimit = 1000;
inline constexpr int kMaxEnquiries = 6;
inline constexpr int kEstablishWaitMs = 3000;
// The exchange's data link enquires a second after each try of a frame, as the PC's does; half a
// second more for the line and the exchange's own pace.
inline constexpr int kPeerEnquiryGapMs = kAckTimerLimit + kAckTimerLimit / 2;

enum RxStates : quint8 {
  Idle = 0,
  InData = 1,
  AwaitChecksum = 2,
  AwaitAck0Address = 4,
  AwaitAck1Address = 8,
  AwaitNakAddress = 16,
  AwaitEnqAddress = 32,
};

// Modem result codes (ModemResult).
enum ModemResults : qint16 { ModemOther = 0, ModemConnect = 1, ModemBusy = 2, ModemNoCarrier = 3, ModemNoDial = 4, ModemOk = 5 };

class DataLink {
 public:
  // Address nibbles: the PC sends low + 16 * high and accepts the nibbles swapped.
  quint8 AddrLowNibble = 1;
  quint8 AddrHighNibble = 0;
  QByteArray TxBuffer;  // the packet last handed to SendPacket, kept for resending
  QBitArray TxSecret;   // which bytes of TxBuffer never reach a log line
  quint8 TxLength = 0;
  qint32 TxFrameCount = 0;
  qint32 RxFrameCount = 0;
  bool AckReceived = true;
  qint16 AckTimer = 0;
  quint8 EnqRetryCount = 0;
  bool EnqPending = false;
  bool LinkFailed = false;
  bool Established = false;
  // The exchange's data link chasing the acknowledgement of a frame of its own: the program times
  // of its first and latest enquiry about it (0: none since the last data frame the PC took; an
  // enquiry longer than kPeerEnquiryGapMs after the one before is about another frame).
  qint64 PeerEnquiryFirstMs = 0;
  qint64 PeerEnquiryLastMs = 0;

  // Receiver.
  quint8 RxState = Idle;
  bool EscapePending = false;
  QByteArray RxBuffer = QByteArray(1001, '\0');
  int RxCount = 0;
  bool FrameWaiting = false;
  QByteArray ModemAccumulator;
  // The marks of the modem text's line so far and the replies the text ends inside (the bytes of
  // a broken frame, a carriage return among them), whose secret bytes the next line stars.
  TextSecrets ModemOpen;

  // Results of the modem lines, for the dialling code; ResetLink leaves them alone.
  qint16 ModemResult = 0;
  QString ModemLine;
  // The answers the modem still owes to the commands before the dial, and whether the dial
  // command has gone out. A modem answers its commands in order, so once the dial is out an
  // "OK" or "ERROR" line that is still owed answers an earlier command (a slow modem, or a port
  // read late), not the dial, and leaves ModemResult alone.
  int ModemAnswersDue = 0;
  bool ModemDialling = false;

  void ResetLink(quint8 lowNibble, quint8 highNibble);
  bool SendEstablish();
  // `secret` marks the packet bytes that are written as "*" in every log and trace line.
  void SendPacket(const QByteArray& packet, int length, const QBitArray& secret = QBitArray());
  void SendFrame();
  void SendAck();
  void SendNak();
  void SendEnq();
  void RetryTick();
  // The waiting packet (the frame without its address) into `out`; its length, or 0.
  int TakeFrame(QByteArray& out);
  quint8 MakeChecksum(const QByteArray& data, int length) const;
  static bool VerifyChecksum(const QByteArray& buffer, int count, quint8 checksum);
  void OutputBytes(const QByteArray& bytes, const QBitArray& secret = QBitArray());
  void ReceiveByte(quint8 value);

  // Until when the exchange's data link may still be sending a frame of its own again (program
  // time; 0 where it is not): it enquires a second after each try, as the PC does, gives the frame
  // up after as many enquiries as the PC makes, and then sends the frames behind it, the answers
  // the PC waits for among them.
  qint64 peerRetryingUntil() const;
  // The latest time at which the exchange's data link gives up the frame it enquires about now,
  // counted from its first enquiry about it (0 where it enquires about none): the end of
  // peerRetryingUntil() however many enquiries follow.
  qint64 peerGivesUpBy() const;

  quint8 ownAddress() const { return static_cast<quint8>(AddrLowNibble + 16 * AddrHighNibble); }
  bool isAcceptedAddress(quint8 b) const { return (b >> 4) == AddrLowNibble && (b & 0x0F) == AddrHighNibble; }

  // Everything back to the program's start (tests).
  void reset() { *this = DataLink(); }

  // The data frame carrying `packet` from `address`, with its doubled DLE bytes and checksum.
  static QByteArray buildFrame(quint8 address, const QByteArray& packet);

 private:
  void sendControl(quint8 kind);
  void acceptChecksum(quint8 checksum);
  void acceptAck(quint8 address, bool ack0);
  void modemText(quint8 value);
  // What a DLE and `b` after it are to the modem text's stream (TextSecrets).
  void textAtEscape(quint8 b);
  // Drops the frame under way (a data frame's bytes, if any, and `last`, the byte that broke it,
  // go on in the stream outside frames unseen) with the trace line `trace`.
  void dropFrame(const QString& trace, QByteArrayView last = {});
};

DataLink& dataLink();

}  // namespace pbxlink
