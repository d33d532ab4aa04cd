// Send-all: the exchange's clock, then every table of the configuration version in its fixed
// order, set mode 0, the statistics and the closing box.

#include "transfer/Sequences.h"
#include "transfer/SequenceSupport.h"

#include "link/CommandLayer.h"
#include "link/TransferState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/Codecs.h"
#include "records/SystemRecords.h"
#include "records/TableList.h"
#include "shell/Globals.h"

#include <QDateTime>

namespace transfer {
namespace {

using platform::MsgBox;

// One step of send-all. `code` 0 is the clock (set-time command). `progress` -1 leaves the
// bar where it is.
struct SendStep {
  int code;
  int fromVersion;
  const char* line;
  int okDots;
  const char* failed;  // the text after the dots of a failed step
  int failedDots;
  const char* box;
  int progress;
};

constexpr SendStep kSteps[] = {
    {0, 100, "Sending Time...", 32, "Failed", 32, "Send Time failed (RE)", 1},
    {1, 100, "Sending Port Config...", 22, "Failed", 22, "Send Port Config failed (RE)", 1},
    {2, 100, "Sending PABX Mode...", 20, "Failed", 20, "Send PABX Mode failed (RE)", 2},
    {3, 100, "Sending Billing Mode...", 19, "Failed", 19, "Send Billing Mode failed (RE)", 3},
    {4, 100, "Sending Port...", 32, "Failed", 32, "Send Port failed (RE)", 4},
    {5, 100, "Sending Class Digit...", 22, "Failed", 22, "Send Class Digit failed (RE)", 5},
    {6, 100, "Sending Class of Digit Allow...", 9, "Failed", 9, "Send Class of Digit Allow failed (RE)", 6},
    {7, 100, "Sending Class of Service...", 13, "Failed", 13, "Send Class of Service failed (RE)", 7},
    {8, 100, "Sending Route Map Digit...", 13, "Failed (RE)", 13, "Send Route Map Digit failed (RE)", 8},
    {9, 100, "Sending Route List...", 23, "Failed", 23, "Send Route List failed (RE)", 9},
    {10, 100, "Sending Route...", 30, "Failed", 30, "Send Route failed (RE)", 10},
    {11, 100, "Sending Group Out...", 23, "Failed", 23, "Send Group Out failed (RE)", 11},
    {12, 100, "Sending Tenan...", 29, "Failed", 29, "Send Tenan failed (RE)", 12},
    {13, 100, "Sending Assign Number...", 15, "Failed", 15, "Send Assign Number failed (RE)", 13},
    {14, 100, "Sending Assign Name...", 18, "Failed", 18, "Send Assign Name failed (RE)", 14},
    {15, 100, "Sending Hunt Group...", 20, "Failed", 20, "Send Hunting Group failed (RE)", 15},
    {16, 100, "Sending Incoming List...", 18, "Failed", 18, "Send Incoming List failed (RE)", 16},
    {17, 101, "Sending Account...", 28, "Failed", 27, "Send Account failed (RE)", 17},
    {18, 100, "Sending Map E1...", 26, "Failed", 26, "Send Map E1 failed (RE)", 18},
    {19, 100, "Sending DID Number...", 19, "Failed", 19, "Send DID Number failed (RE)", 19},
    {20, 100, "Sending DID...", 33, "Failed", 33, "Send DID failed (RE)", 20},
    {21, 100, "Sending VM Number...", 20, "Failed", 20, "Sending VM Number failed (RE)", 21},
    {24, 100, "Sending Day Time...", 24, "Failed", 24, "Send Day Time failed (RE)", 24},
    {25, 100, "Sending Night Time...", 22, "Failed", 22, "Send Night Time failed (RE)", 25},
    {26, 100, "Sending Weekend...", 24, "Failed", 24, "Send Weekend failed (RE)", 26},
    {27, 107, "Sending Key Config...", 11, "Failed", 11, "Send key config failed (RE)", 27},
    {33, 101, "Sending Run Script...", 24, "Failed", 24, "Send Run Script failed (RE)", 33},
    {38, 102, "Sending Key Dial Phone...", 16, "Failed", 17, "Send Key Dial Phone failed (RE)", 38},
    {39, 102, "Sending Link Trunk Number...", 11, "Failed", 11, "Send Key Link Trunk Number failed (RE)", 39},
    {40, 104, "Sending Card & Port VM...", 17, "Failed", 16, "Send Card & Port VM Number failed (RE)", 40},
    {41, 105, "Sending VM Call Back...", 20, "Failed", 19, "Send VM Call Back failed (RE)", 41},
    {42, 106, "Sending Port Config2...", 23, "Failed", 22, "Send port config2 failed (RE)", 42},
    {43, 107, "Sending Time Limit of Route List...", 6, "Failed", 6, "Send Time Limit of Route List failed (RE)", 43},
    {45, 108, "Sending setup boss and secretary...", 4, "Failed", 4, "Send Setup Boss and Secretary Failed (RE)", -1},
    {46, 109, "Sending Record Number...", 20, "Failed", 20, "Sending Record Number failed (RE)", 46},
};

// The Route table is the one step whose failure does not stop the send.
constexpr int kRouteTable = 10;

enum class Outcome { Sent, Refused, BuildError };

// Builds the table's record from the open file and sends it. A record that cannot be built
// is never sent; `error` then says why.
Outcome sendTable(TransferHost& host, int code, int version, QString* error) {
  const quint8 pid = host.exchangeId(), cid = host.cardId();
  if (code == 0)
    return layerOf(host).SendSetTime(records::BuildClockRecord(QDateTime::currentDateTime()), pid, cid)
               ? Outcome::Sent
               : Outcome::Refused;
  const records::TableCodec* codec = records::FindCodec(code);
  const int length = records::TableLength(code, version);
  if (!codec || !codec->build) {
    *error = QStringLiteral("No record for table %1").arg(code);
    return Outcome::BuildError;
  }
  const records::Built built = codec->build(records::KeyReader(ConfigFilePath), version);
  if (!built.ok()) {
    *error = built.error;
    return Outcome::BuildError;
  }
  if (built.bytes.size() != length) {
    *error = QStringLiteral("Record of table %1 has %2 bytes instead of %3").arg(code).arg(built.bytes.size()).arg(length);
    return Outcome::BuildError;
  }
  return layerOf(host).SendConfig(built.bytes, length, static_cast<qint16>(code), pid, cid) ? Outcome::Sent
                                                                                           : Outcome::Refused;
}

}  // namespace

void SendData_All(TransferHost& host, int version) {
  pbxlink::TransferState& t = pbxlink::transfer();
  host.setProgressRange(0, 46);
  t.TransferTime = 0;
  const SendStep* routeFailed = nullptr;  // the send goes on without the Route table

  for (const SendStep& step : kSteps) {
    if (version < step.fromVersion) continue;
    host.appendLog(kLineBreak + QString::fromLatin1(step.line));
    QString error;
    const Outcome outcome = sendTable(host, step.code, version, &error);
    if (outcome == Outcome::BuildError) {
      // A value that does not fit its bytes: nothing of this table went out.
      host.appendLog(kLineBreak + QStringLiteral("Error : ") + error);
      MsgBox(error, platform::vbCritical);
      host.stopElapsedClock();
      return;
    }
    if (outcome == Outcome::Sent) {
      host.appendLog(dots(step.okDots, QStringLiteral("OK")));
      if (step.progress >= 0) host.setProgress(step.progress);
      continue;
    }
    host.appendLog(dots(step.failedDots, QString::fromLatin1(step.failed)));
    if (platform::clock::abortRequested()) {
      // The window closed mid-send: the send stops here, without a box (not even after the
      // Route table, whose failure otherwise lets the send go on).
      host.stopElapsedClock();
      return;
    }
    MsgBox(QString::fromLatin1(step.box), platform::vbCritical);
    if (step.code == kRouteTable) {
      routeFailed = &step;
      continue;
    }
    host.stopElapsedClock();
    return;
  }

  host.setProgress(46);
  host.appendLog(kLineBreak + kLineBreak + QStringLiteral("Sending All Data Config Finished !!!"));
  if (!layerOf(host).SendSetMode(pbxlink::ModeNormal, host.exchangeId(), host.cardId())) {
    host.appendLog(kLineBreak + QStringLiteral("Set Mode to normal ") + dots(27, QStringLiteral("Failed")));
    if (!platform::clock::abortRequested()) MsgBox(QStringLiteral("Set Mode Failed (RE)"), platform::vbCritical);
    host.stopElapsedClock();
    return;
  }
  host.hangUpModem();
  host.appendLog(sendStatistics());
  // A send that went on without the Route table says so last, in the log and in its box.
  if (routeFailed) host.appendLog(kLineBreak + kLineBreak + QString::fromLatin1(routeFailed->box));
  host.stopElapsedClock();
  host.closeSerialPort();
  if (routeFailed)
    MsgBox(QStringLiteral("Send All Data Config Finished") + kLineBreak + QString::fromLatin1(routeFailed->box),
           platform::vbExclamation);
  else
    MsgBox(QStringLiteral("Send All Data Config Finished"), platform::vbInformation);
}

}  // namespace transfer
