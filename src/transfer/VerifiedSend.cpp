#include "transfer/VerifiedSend.h"
#include "transfer/SequenceSupport.h"

#include "link/CommandLayer.h"
#include "link/LinkGlobals.h"
#include "link/LinkLog.h"
#include "link/TransferState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/Codecs.h"
#include "records/SystemRecords.h"
#include "records/TableList.h"
#include "shell/Globals.h"
#include "transfer/Sequences.h"
#include "transfer/TableSteps.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <exception>

namespace transfer {
namespace {

namespace clk = platform::clock;
using pbxlink::transfer;

const QString kNoLink = QStringLiteral("Cannot connect to PBX\r\nPlease checked your connection");
constexpr int kLastTable = 46;
constexpr int kRequestPauseMs = 100;

// The table after `code` in the order of the verified send; more than 46 when it was the last.
int nextTable(int code) {
  switch (++code) {
    case 22: return 24;
    case 28: return 33;
    case 34: return 38;
    case 44: return 45;
    default: return code;
  }
}

QString dots(int count) { return QString(count, QLatin1Char('.')); }

// The running verified send: the tables one by one, each sent, asked back and compared.
class VerifiedSend : public QObject {
 public:
  VerifiedSend() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { guarded([this] { tick(); }); });
  }

  void start(TransferHost& host, int version);
  bool running() const { return host_ != nullptr; }
  void abort() {
    timer_.stop();
    host_ = nullptr;
  }

 private:
  // Runs one step; a failure it raises ends the transfer with its description.
  template <class F>
  void guarded(F&& step) {
    try {
      step();
    } catch (const std::exception& e) {
      runtimeError(QString::fromLocal8Bit(e.what()));
    }
  }

  pbxlink::CommandLayer& layer() const { return pbxlink::commandLayerFor(host_->connectionType()); }
  quint8 pid() const { return host_->exchangeId(); }
  quint8 cid() const { return host_->cardId(); }
  void log(const QString& text) { host_->appendLog(QStringLiteral("\r\n") + text); }
  void append(const QString& text) { host_->appendLog(text); }
  static void box(const QString& text, int icon = platform::vbCritical) { platform::MsgBox(text, platform::vbOKOnly + icon); }

  void end();
  void closeAfterStartFailure();
  void runtimeError(const QString& description);

  void sendTable();  // SendData_Compare
  void request();    // GetConfig_Compare with 1
  void compare();    // GetConfig_Compare with 0
  void tick();       // the read-back poll
  void askAgain(const pbxlink::Verdict& verdict);
  void finish();

  TransferHost* host_ = nullptr;
  int version_ = 0;
  int table_ = 0;  // the table the sequence is working on
  int compareRetries_ = 0;
  QByteArray sentRecordCopy_;
  int taken_ = 0;  // the table read back last that compared equal, and the record sent for it
  QByteArray takenCopy_;
  QTimer timer_;
  bool inStep_ = false;
};

VerifiedSend& machine() {
  // Lives as long as the program: a tick may still be queued when a transfer ends.
  static VerifiedSend* m = new VerifiedSend;
  return *m;
}

void VerifiedSend::end() {
  timer_.stop();
  TransferHost* host = host_;
  host_ = nullptr;
  if (host) host->endTransfer();
}

// The end of every failure before the first table: a modem hangs up, the clock stops.
void VerifiedSend::closeAfterStartFailure() {
  if (host_->connectionType() == pbxlink::Modem) {
    host_->hangUpModem();
    host_->closeSerialPort();
  }
  host_->stopElapsedClock();
  end();
}

void VerifiedSend::runtimeError(const QString& description) {
  timer_.stop();
  if (!host_) return;
  host_->stopElapsedClock();
  log(QStringLiteral("Error : ") + description);
  box(description);
  end();
}

void VerifiedSend::start(TransferHost& host, int version) {
  abort();
  host_ = &host;
  version_ = version;
  transfer().newSequence();  // error replies of an earlier transfer do not count against this one
  guarded([&] {
    if (version >= 100 && version <= 108) {
      SendData_All(host, version);
      end();
      return;
    }
    if (version < 109 || version > 110) {
      layer().SendSetMode(pbxlink::ModeNormal, pid(), cid());
      if (!host_) return;
      log(QStringLiteral("This software is old version, Please contact vender for upgrade this software."));
      closeAfterStartFailure();
      return;
    }
    log(QStringLiteral("Sending Time..."));
    const bool timeSet = layer().SendSetTime(records::BuildClockRecord(QDateTime::currentDateTime()), pid(), cid());
    if (!host_) return;
    if (!timeSet) {
      append(dots(32) + QStringLiteral("Failed"));
      box(QStringLiteral("Send Time failed (RE)"));
      closeAfterStartFailure();
      return;
    }
    append(dots(32) + QStringLiteral("OK"));
    table_ = 1;
    taken_ = 0;
    compareRetries_ = 0;
    host_->setProgressRange(0, kLastTable);
    sendTable();
  });
}

void VerifiedSend::sendTable() {
  transfer().TableCounter = table_;
  const bool linkUp = layer().SendIdle(pid(), cid());
  if (!host_) return;
  if (!linkUp) {
    box(kNoLink);
    end();
    return;
  }
  const TableStep* step = findTableStep(table_);
  const records::TableCodec* codec = records::FindCodec(table_);
  if (!step || !codec || !codec->build) {
    runtimeError(QStringLiteral("No record for table ") + QString::number(table_));
    return;
  }
  log(QString::fromLatin1(step->announce));
  const records::Built built = codec->build(records::KeyReader(ConfigFilePath), version_);
  if (!built.ok()) {
    runtimeError(built.error);
    return;
  }
  sentRecordCopy_ = built.bytes;
  const bool sent = layer().SendConfig(built.bytes, static_cast<qint32>(built.bytes.size()),
                                       static_cast<qint16>(table_), pid(), cid());
  if (!host_) return;
  if (!sent) {
    append(failText(*step));
    box(QString::fromLatin1(step->box));
    end();
    return;
  }
  append(okText(*step));
  host_->setProgress(table_);
  request();
}

void VerifiedSend::request() {
  pbxlink::TransferState& t = transfer();
  clk::sleepMs(kRequestPauseMs);
  t.TableCounter = table_;
  const bool asked = layer().GetConfig(static_cast<qint16>(table_), pid(), cid());
  if (!host_) return;
  if (asked) {
    timer_.start(clk::timerInterval(kReadBackPollMs));
    log(QStringLiteral("Getting ") + records::GetTableName(table_) + QStringLiteral(" for compare..."));
    return;
  }
  const QString text = QStringLiteral("Request for Get Config for compare Error (RE)");
  log(text);
  box(text);
  end();
}

void VerifiedSend::tick() {
  if (!host_) {
    timer_.stop();
    return;
  }
  // A tick that comes while a step waits for the exchange starts nothing.
  if (inStep_) return;
  inStep_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inStep_};

  pbxlink::TransferState& t = transfer();
  if (t.DataArrived || t.AnswersCrossed) {
    // The piece just taken was acknowledged as it came; whatever follows it (the next table's
    // probe, the resend, a probe before asking again) waits one poll step, so the
    // acknowledgement and the next command reach the exchange apart and an exchange that takes
    // one packet per arrival misses neither.
    clk::pumpFor(kReadBackPollMs);
    if (!host_) return;
  }
  // Any size: a reply of another size than the record sent is a difference the compare finds.
  const pbxlink::Verdict v = t.decide(-1, kReadBackStallMs);
  switch (v.next) {
    case pbxlink::Next::Wait:
      return;
    case pbxlink::Next::Take:
      timer_.stop();
      compare();
      return;
    default:
      askAgain(v);
  }
}

// An error reply, a lost read-back, crossed answers or another table's reply: the link is
// probed and the table asked for again, up to three times since a table last arrived. A table
// read back that held a piece of another answer is read back again, and the sequence goes on
// from it.
void VerifiedSend::askAgain(const pbxlink::Verdict& verdict) {
  if (verdict.next != pbxlink::Next::Fail) {
    const bool linkUp = layer().SendIdle(pid(), cid());
    if (!host_) return;
    if (linkUp) {
      if (!verdict.reason.isEmpty())
        pbxlink::linelog::logLine(QStringLiteral("!Error: ") + verdict.reason + QStringLiteral(", read back again"));
      if (verdict.next == pbxlink::Next::FetchAgain && verdict.table == taken_) sentRecordCopy_ = takenCopy_;
      table_ = verdict.table;
      request();
      return;
    }
    box(kNoLink);
    end();
    return;
  }
  timer_.stop();
  host_->stopElapsedClock();
  append(dots(26) + QStringLiteral("Failed"));
  end();
}

void VerifiedSend::compare() {
  const pbxlink::TransferState& t = transfer();
  const TableStep* step = findTableStep(table_);
  const qsizetype len = sentRecordCopy_.size();
  // Exactly the bytes the exchange announced and sent, against exactly the record sent.
  const bool equal = t.TableSize == len && t.ReceiveCount == len &&
                     QByteArrayView(t.ReceiveBuffer).first(len) == QByteArrayView(sentRecordCopy_);
  if (!equal) {
    append(dots(step->readBackDots) + QStringLiteral("Failed"));
    if (++compareRetries_ <= kCompareResends) {
      sendTable();
      return;
    }
    const QString text = QStringLiteral("End transfer because compare bytes isn't compatible");
    log(text);
    box(text);
    end();
    return;
  }
  append(dots(step->readBackDots) + QStringLiteral("OK"));
  taken_ = table_;
  takenCopy_ = sentRecordCopy_;
  table_ = nextTable(table_);
  compareRetries_ = 0;
  if (table_ <= kLastTable)
    sendTable();
  else
    finish();
}

void VerifiedSend::finish() {
  pbxlink::TransferState& t = transfer();
  t.TableCounter = kLastTable;
  log(QStringLiteral("\r\nSending All Data Config Finished !!!"));
  const bool normal = layer().SendSetMode(pbxlink::ModeNormal, pid(), cid());
  if (!host_) return;
  if (!normal) {
    // Every table is in the exchange and compared equal: the failure is shown, and the
    // statistics and the finished box still follow. The transfer ends once, at the end.
    log(QStringLiteral("Set Mode to normal ") + dots(27) + QStringLiteral("Failed"));
    host_->stopElapsedClock();
    box(QStringLiteral("Set Mode Failed (RE)"));
    if (!host_) return;  // the window was closed while the box was up
    host_->closeSerialPort();
  }
  TransferHost& host = *host_;
  if (host.connectionType() == pbxlink::Modem) {
    host.hangUpModem();
    host.closeSerialPort();
  }
  append(sendStatistics());
  host.stopElapsedClock();
  host.closeSerialPort();
  box(QStringLiteral("Send All Data Config Finished"), platform::vbInformation);
  end();
}

}  // namespace

void SendToPBX_Compare(TransferHost& host, int version) { machine().start(host, version); }

bool VerifiedSendRunning() { return machine().running(); }

void AbortVerifiedSend() { machine().abort(); }

}  // namespace transfer
