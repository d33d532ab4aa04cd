#pragma once
// The state a transfer's replies fill: reply flags, the receive buffer and its counters, the
// exchange's sequence number and version, and the statistics. One copy for the whole program
// (one transfer runs at a time); `transfer()` reaches it, `reset()` puts it back to its start.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace pbxlink {

// Bytes ReceiveBuffer holds (indexes 0 to 50,000).
inline constexpr int kReceiveBufferSize = 50001;

struct TransferState {
  // Reply flags, set by the reply parser, cleared by the waiting code.
  bool ReplyOK = false;
  bool ReplyConfig = false;
  bool ReplySeq = false;
  bool ReplyMiniBar = false;
  bool ReplyVersion = false;
  bool ReplyError = false;
  bool DataArrived = false;

  qint16 ReceivedSeq = 0;
  qint16 ConfigVersion = 0;
  qint32 TableCounter = 0;
  qint32 TableSize = 0;
  qint32 ReceiveCount = 0;
  QByteArray ReceiveBuffer = QByteArray(kReceiveBufferSize, '\0');
  qint16 DataReplyKind = 0;
  // The exchange's piece number (byte 4) that continues the table answer being assembled; -1
  // while no answer is being assembled (none begun, or the one begun was given up).
  qint16 NextPiece = -1;
  // The last piece stored, as it came from its code on (code, number, bytes): the exchange
  // sending it again is the same answer, not another one.
  QByteArray LastPiece;
  // The piece that completed the last whole table, as it came; kept past the next request, so
  // that another piece of its number shows the table may have been completed by a piece of
  // another answer.
  QByteArray WholeLast;
  // Two table answers came in crossing each other (a first piece while another answer was
  // still incomplete, a further piece that does not continue the answer under way): their
  // pieces cannot be told apart, so neither is stored. Set by the reply parser, cleared by
  // newAnswer(); the step machines take it as an error reply and ask for the table again.
  bool AnswersCrossed = false;
  // A piece of another answer came while none was being assembled or after the table was
  // whole: that answer is still live on the line, so the next answer to begin is not stored
  // either (it counts as crossed). Kept past newAnswer(); cleared by the crossing it causes.
  bool StrayAnswer = false;
  // A piece came with the number of the piece that completed a table already taken, and other
  // bytes: that table may hold a piece of another answer. The get-all asks for it again.
  bool TakenSpoiled = false;
  QString MiniBarName;
  qint32 MiniBarValue = 0;
  // The 20 name bytes and the 2 price bytes of the last mini-bar reply, as they came;
  // TableCounter holds its record number.
  QByteArray MiniBarItem;

  // Statistics; ResetLink zeroes them at the start of every transfer.
  qint16 ErrorCount = 0;
  qint16 EnquiryCount = 0;
  qint16 PacketCount = 0;
  qint32 BytesSent = 0;
  qint32 BytesReceived = 0;
  qint32 TransferTime = 0;

  // Command layer: sequence byte of the piece under way and the start of the current wait.
  quint8 TxSeq = 0;
  qint64 WaitStart = 0;

  void reset() { *this = TransferState(); }
  // A request for data (a table, a mini-bar record) starts a new answer: nothing of an answer
  // asked for before counts for it, neither its flags nor its bytes, size or next piece. The
  // command layer calls this before every such request and nothing else resets these fields
  // by hand. DataReplyKind stays, so a late piece of an abandoned answer is still answered; it
  // is not stored, as no answer is being assembled until the new one's first piece comes, and
  // it marks that answer as crossed (StrayAnswer).
  void newAnswer() {
    ReplyError = DataArrived = AnswersCrossed = false;
    ReceiveCount = TableSize = 0;
    NextPiece = -1;
    LastPiece.clear();
  }
  // The start of a transfer: no reply flag stands, and nothing of an answer to a request of an
  // earlier transfer counts.
  void newTransfer() {
    ReplyOK = ReplyConfig = ReplySeq = ReplyMiniBar = ReplyVersion = false;
    newAnswer();
    StrayAnswer = TakenSpoiled = false;
    WholeLast.clear();
  }
  void resetCounters() {
    ErrorCount = EnquiryCount = PacketCount = 0;
    BytesSent = BytesReceived = TransferTime = 0;
  }
  // The table bytes received so far (ReceiveCount of them).
  QByteArray receivedTable() const { return ReceiveBuffer.left(ReceiveCount); }
};

TransferState& transfer();

// Level-password tables: their bytes never reach a log line.
inline bool isSecretTable(qint32 code) { return code >= 29 && code <= 31; }

}  // namespace pbxlink
