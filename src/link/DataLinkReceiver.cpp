// The receiving half of the data link: one byte at a time from the serial port or the LAN to
// Serial socket. Bytes outside frames are modem text; DLE sequences start frames and control
// frames; a good data frame is acknowledged and handed to the command layer before returning.
// The trace lines of what came star the level-password bytes (ReceivedSecrets.h): a frame's
// "DLS RECV:" line those of every reply in its packet, and a line of modem text those of every
// reply that may begin in it, in the text before it that a carriage return or the bound cut, or
// in the bytes of a broken frame the receiver took without writing them (TextSecrets): a
// doubled DLE outside a frame, the byte a DLE made an escape of, a frame it dropped, refused or
// left for a DLE STX or a control kind inside it (the line lost one DLE of a doubled packet
// byte, or the frame's end). Each other DLE that begins or ends a frame or a control frame ends
// the replies of the text.

#include "link/AnswerLedger.h"
#include "link/DataLink.h"
#include "link/L3Serial.h"
#include "link/LinkLog.h"
#include "platform/Clock.h"

#include <algorithm>

namespace pbxlink {
namespace {

// The bytes of modem text as characters, "*" where `secret` marks one.
QString textLine(const QByteArray& text, const QBitArray& secret) {
  QString line = QString::fromLatin1(text);
  for (qsizetype i = 0; i < line.size(); ++i)
    if (secret.testBit(i)) line[i] = QLatin1Char('*');
  return line;
}

}  // namespace

void DataLink::dropFrame(const QString& trace, QByteArrayView last) {
  // The frame's bytes are not written, but its rest comes as modem text and continues them.
  const QByteArray frame = RxState == InData ? RxBuffer.left(RxCount) : QByteArray();
  ModemOpen.hidden(ModemAccumulator, frame + last.toByteArray());
  RxState = Idle;
  RxCount = 0;
  linelog::traceLine(trace);
}

void DataLink::modemText(quint8 value) {
  if (value != 13) {
    // Text without a carriage return is kept only up to a bound; a longer run is noise.
    if (ModemAccumulator.size() >= kMaxModemText) {
      linelog::traceLine(QStringLiteral("!Error: modem text too long."));
      // Not written, but a reply it ends inside goes on in the text that follows.
      ModemOpen.endLine(ModemAccumulator);
      ModemAccumulator.clear();
    }
    ModemAccumulator.append(char(value));
    return;
  }
  const QByteArray text = ModemAccumulator;
  // The stream goes on past the carriage return, which may be a byte of a reply cut here.
  linelog::traceLine(textLine(text, ModemOpen.endLine(text + char(13))));
  const QByteArray tail = text.mid(1);
  if ((tail.startsWith("OK") || tail.startsWith("ERROR")) && ModemAnswersDue > 0) {
    --ModemAnswersDue;
    if (ModemDialling) {
      ModemAccumulator.clear();
      return;
    }
  }
  if (tail.startsWith("CONNECT")) {
    ModemLine = QString::fromLatin1(text);
    ModemResult = ModemConnect;
  } else if (tail.startsWith("BUSY")) {
    ModemResult = ModemBusy;
  } else if (tail.startsWith("NO CARRIER")) {
    ModemResult = ModemNoCarrier;
  } else if (tail.startsWith("NO DIAL")) {
    ModemResult = ModemNoDial;
  } else if (tail.startsWith("OK")) {
    ModemResult = ModemOk;
  } else {
    ModemResult = ModemOther;
  }
  ModemAccumulator.clear();
}

void DataLink::textAtEscape(quint8 b) {
  const bool kind = b == STX || b == ACK0 || b == ACK1 || b == NAK || b == ENQ;
  if (RxState == InData && kind) {
    // No frame or control frame begins inside a data frame: most often the line lost one DLE of
    // a doubled packet byte, and the rest of the packet comes after the byte taken for an address
    // (as text) or as the frame begun again. The frame left goes on in the stream unseen.
    ModemOpen.hidden(ModemAccumulator, RxBuffer.left(RxCount) + char(b));
  } else if (kind || b == ETX) {
    // A frame or a control frame begins or ends: no reply of the text goes on past here.
    ModemOpen.frameBoundary(ModemAccumulator, b == ETX && RxState != InData);
  } else if (b == DLE && RxState != InData) {
    // A doubled DLE outside a frame: a byte of a broken frame's rest (or its address).
    ModemOpen.hidden(ModemAccumulator, "\x10");
  }
}

void DataLink::ReceiveByte(quint8 b) {
  // Step 1: text outside frames.
  if (b != DLE && !EscapePending && RxState == Idle) {
    modemText(b);
    return;
  }

  // Step 2: the byte after a DLE.
  if (EscapePending) {
    EscapePending = false;
    textAtEscape(b);
    switch (b) {
      case DLE:
        if (RxState == InData) {
          // A doubled DLE is stored like a plain byte; a run of them may carry the frame one
          // byte past the plain limit (the last byte before DLE ETX), never further.
          if (RxCount > kMaxFrameBytes) {
            dropFrame(QStringLiteral("!ERROR: packet very long."), "\x10");
            return;
          }
          RxBuffer[RxCount++] = char(DLE);
        }
        return;
      case STX:
        if (!FrameWaiting) {
          RxState = InData;
          RxCount = 0;
        }
        return;
      case ETX:
        if (RxState == InData)
          RxState = AwaitChecksum;
        else
          linelog::traceLine(QStringLiteral("!ERROR: invalid data packet."));
        return;
      case ACK0:
        RxState = AwaitAck0Address;
        return;
      case ACK1:
        RxState = AwaitAck1Address;
        return;
      case NAK:
        RxState = AwaitNakAddress;
        return;
      case ENQ:
        RxState = AwaitEnqAddress;
        return;
      default:
        // Most often a packet byte taken for an escape: the line lost the frame's STX or one
        // DLE of a doubled one.
        dropFrame(QStringLiteral("!ERROR: invalid packet."), QByteArray(1, char(b)));
        return;
    }
  }

  // Step 3: by state.
  switch (RxState) {
    case Idle:
      EscapePending = true;
      return;
    case InData:
      if (b == DLE) {
        EscapePending = true;
        return;
      }
      RxBuffer[RxCount++] = char(b);
      if (RxCount > kMaxFrameBytes) dropFrame(QStringLiteral("!ERROR: packet very long."));
      return;
    case AwaitChecksum:
      acceptChecksum(b);
      return;
    case AwaitAck0Address:
    case AwaitAck1Address:
      acceptAck(b, RxState == AwaitAck0Address);
      RxState = Idle;
      return;
    case AwaitNakAddress:
      if (isAcceptedAddress(b)) {
        linelog::traceLine(QStringLiteral("PCDLS: Recv Nak."));
        if (!AckReceived) {
          linelog::traceLine(QStringLiteral("PCDLS: Send Again."));
          SendFrame();
        }
      } else {
        linelog::traceLine(QStringLiteral("!Error: invalid address."));
      }
      RxState = Idle;
      return;
    case AwaitEnqAddress:
      if (isAcceptedAddress(b)) {
        linelog::traceLine(QStringLiteral("PCDLS: Recv Enq."));
        // The exchange did not see the acknowledgement of its last frame and may send it again,
        // a repeat nothing marks as one; or the PC never got that frame, and the exchange sends it
        // again until it gives it up, holding the frames behind it (peerRetryingUntil()).
        answerLedger().mayRepeat();
        {
          const qint64 now = std::max<qint64>(1, platform::clock::nowMs());
          // After a pause longer than its pace the exchange enquires about another frame: it gave
          // the one before up (the PC never took it), and the next is lost in its turn.
          if (PeerEnquiryFirstMs == 0 || now > PeerEnquiryLastMs + kPeerEnquiryGapMs) PeerEnquiryFirstMs = now;
          PeerEnquiryLastMs = now;
        }
        SendAck();
      } else {
        linelog::traceLine(QStringLiteral("!Error: invalid address."));
      }
      RxState = Idle;
      return;
    default:
      RxState = Idle;
      return;
  }
}

void DataLink::acceptChecksum(quint8 checksum) {
  RxState = Idle;
  // A frame refused may be one that a lost DLE cut short (one of a doubled packet byte before an
  // ETX): the rest of its packet comes as modem text, its bytes and the one taken for the
  // checksum before it in the stream.
  const auto refused = [this, checksum] { ModemOpen.hidden(ModemAccumulator, RxBuffer.left(RxCount) + char(checksum)); };
  if (RxCount == 0) {
    linelog::traceLine(QStringLiteral("!Error: invalid packet size."));
    refused();
    return;
  }
  if (!isAcceptedAddress(quint8(RxBuffer[0]))) {
    linelog::traceLine(QStringLiteral("!Error: invalid address."));
    refused();
    RxCount = 0;
    return;
  }
  const QByteArray packet = RxBuffer.mid(1, RxCount - 1);
  const bool good = VerifyChecksum(RxBuffer, RxCount, checksum);
  const QString recv = QStringLiteral("DLS RECV: ") +
                       linelog::hexBytes(packet, good ? packetSecrets(packet) : refusedPacketSecrets(packet), QStringLiteral("h "));
  if (!good) {
    linelog::traceLine(recv);
    refused();
    RxCount = 0;
    SendNak();
    return;
  }
  if (RxCount == 1) {
    linelog::traceLine(QStringLiteral("PCDLS: Establish."));
    RxFrameCount = 0;
    TxFrameCount = 0;
    Established = true;
    RxCount = 0;
    SendAck();
    return;
  }
  linelog::traceLine(recv);
  ++RxFrameCount;
  PeerEnquiryFirstMs = PeerEnquiryLastMs = 0;
  FrameWaiting = true;
  SendAck();
  l3Serial().PollLink();
}

void DataLink::acceptAck(quint8 address, bool ack0) {
  if (!isAcceptedAddress(address)) {
    linelog::traceLine(QStringLiteral("!Error: invalid address."));
    return;
  }
  linelog::traceLine(ack0 ? QStringLiteral("PCDLS: Recv Ack0.") : QStringLiteral("PCDLS: Recv Ack1."));
  if (ack0 && !Established) {
    linelog::traceLine(QStringLiteral("PCDLS: Establish."));
    Established = true;
  }
  const bool odd = TxFrameCount % 2 != 0;
  const bool confirms = ack0 ? odd : !odd;
  if (confirms) {
    AckReceived = true;
  } else if (!AckReceived && EnqPending) {
    linelog::traceLine(QStringLiteral("PCDLS: Send Again."));
    SendFrame();
  }
  EnqPending = false;
}

}  // namespace pbxlink
