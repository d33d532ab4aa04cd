// Get-all: the step machine that requests the tables of the configuration version one by one
// on its own step timer, parses each complete reply into a temporary copy, and at the end lets
// the user put the copy in the place of the open file or save it under a new name. Its course
// (which table next, the probe, asking and fetching again, the check after the last table) is
// GetAllSteps; this file is what it does in the window and in the copy.
//
// What the replies mean (take the table, ask for it again, fetch a table taken again, fail)
// is decided by the transfer state, as for every sequence: a reply is taken only when it
// carries the table that was requested, with exactly the bytes that table has at this
// version, from one answer; anything else counts as an error reply (probe, request again, at
// most three times), and so does a table that stops arriving (nothing for kGetAllStallMs). A
// table taken that another answer's piece completed is fetched again, also after the last
// table: the get-all checks once more before it sets normal mode. The copy is written once (one
// profile batch for the whole get-all) into a folder of its own, and the open file is replaced
// only after a complete get-all and the user's Yes, in one step.

#include "transfer/Sequences.h"
#include "transfer/GetAllPlan.h"
#include "transfer/GetAllSteps.h"
#include "transfer/SequenceSupport.h"

#include "link/CommandLayer.h"
#include "link/ConnectSettings.h"
#include "link/LinkLog.h"
#include "link/TransferState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/Utilities.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace transfer {
namespace {

namespace clk = platform::clock;
using platform::Dialogs;
using platform::MsgBox;

const QString kOutputName = QStringLiteral("outcfg.tov");
const QString kSaveFilter = QStringLiteral("PBX Config File (*.tov)|*.tov");
// Settings of the open file's "Chk_Tovrin" that go with the file into its replacement: the
// connection settings as the file holds them (the window's copy stands in only for a key the
// file lacks, so a direct link's IDs and the keys of the other connection types stay), and
// the keys the window does not hold.
const char* const kKeptKeys[] = {"Port", "PortM", "Tel",  "By",  "IPHost",  "IPPort", "DCPU",
                                 "PID",  "CID",   "BPS",  "CUT", "compare", "LastBil"};

class GetAll : public GetAllSteps {
 public:
  void prepare();
  void start(TransferHost& host, int version);
  void abort() { finishUp(false); }

 protected:
  void progress(int value) override { host_->setProgress(value); }
  bool request(int code) override;
  void awaiting(int code) override;
  void idle() override { timer_->stop(); }
  void requestFailed() override;
  void taken(int code, const QByteArray& data) override;
  bool probe() override;
  bool rewrite(int code, const Parsed& parsed) override;
  void triesOut() override;
  void finished() override;

 private:
  bool saveCopy();
  bool copyTo(const QString& target);
  void fail(bool callEnd);
  void finishUp(bool callEnd);

  TransferHost* host_ = nullptr;
  qint64 startMs_ = 0;
  QString outputPath_;
  std::unique_ptr<QTimer> timer_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<platform::ProfileBatch> batch_;
};

GetAll& machine() {
  static GetAll m;
  return m;
}

// The last name chosen in the save dialog; the next save dialog starts from it.
QString& lastSaveName() {
  static QString name;
  return name;
}

// The copy's own folder, made before the exchange is asked for anything; a folder that cannot
// be made is a run-time error of the Load.
void GetAll::prepare() {
  finishUp(false);  // a get-all left over is never driven again
  auto folder = std::make_unique<QTemporaryDir>(GetTempDir() + QStringLiteral("getall-XXXXXX"));
  if (!folder->isValid())
    throw std::runtime_error(
        (QStringLiteral("Cannot create the temporary file ") + kOutputName + QStringLiteral(": ") + folder->errorString())
            .toStdString());
  folder_ = std::move(folder);
}

void GetAll::start(TransferHost& host, int version) {
  std::unique_ptr<QTemporaryDir> prepared = std::move(folder_);
  finishUp(false);  // a get-all left over is never driven again
  folder_ = std::move(prepared);
  if (!folder_) prepare();
  host_ = &host;
  startMs_ = clk::nowMs();
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
  }
  timer_->setInterval(clk::timerInterval(kGetAllTickMs));

  outputPath_ = folder_->filePath(kOutputName);
  batch_ = std::make_unique<platform::ProfileBatch>();

  host.setProgressRange(0, 46);
  host.setProgress(0);
  begin(version);
}

bool GetAll::request(int code) {
  return layerOf(*host_).GetConfig(static_cast<qint16>(code), host_->exchangeId(), host_->cardId());
}

void GetAll::awaiting(int code) {
  timer_->start();
  host_->appendLog(kLineBreak + QStringLiteral("Getting ") + records::GetTableName(code) + QStringLiteral("..."));
}

void GetAll::requestFailed() {
  host_->appendLog(kLineBreak + QStringLiteral("Request for Get Config Error (RE)"));
  fail(true);
}

// The requested table is complete: parsed into the copy.
void GetAll::taken(int code, const QByteArray& data) {
  const records::TableCodec* codec = records::FindCodec(code);
  if (!codec || !codec->parse) return;
  records::KeyWriter out(outputPath_);
  codec->parse(data, out, version());
  host_->appendLog(dots(okDots(version(), code), QStringLiteral("OK")));
}

void GetAll::triesOut() {
  host_->stopElapsedClock();
  host_->appendLog(dots(26, QStringLiteral("Failed")));
  fail(true);
}

// The idle probe of the link; when it is not answered the get-all ends with a box, and false.
bool GetAll::probe() {
  const quint64 generation = this->generation();
  const bool answered = layerOf(*host_).SendIdle(host_->exchangeId(), host_->cardId());
  if (!alive(generation)) return false;
  if (answered) return true;
  MsgBox(QStringLiteral("Cannot connect to PBX") + kLineBreak + QStringLiteral("Please checked your connection"),
         platform::vbCritical);
  if (alive(generation)) fail(true);
  return false;
}

// The copy as it was before the table fetched again was parsed into it: written anew from the
// tables parsed before it, in their order, so that the table fetched again comes out in it (keys,
// values and their order) as if it had been parsed once. A parser may complete what an earlier
// one wrote (Night Time after Day Time, Port Config 2 after Port Config).
bool GetAll::rewrite(int, const Parsed& parsed) {
  bool ok = platform::ProfileFile::replace(outputPath_, QByteArray());
  if (ok) {
    records::KeyWriter out(outputPath_);
    for (const auto& [table, data] : parsed) {
      const records::TableCodec* codec = records::FindCodec(table);
      if (codec && codec->parse) codec->parse(data, out, version());
    }
    ok = out.ok();
  }
  if (ok) return true;
  MsgBox(QStringLiteral("Cannot write file ") + outputPath_, platform::vbCritical);
  fail(true);
  return false;
}

// Past the last table: statistics, the connection keys, normal mode, and the copy.
void GetAll::finished() {
  TransferHost& host = *host_;
  const quint64 generation = this->generation();
  timer_->stop();
  host.stopElapsedClock();
  host.appendLog(kLineBreak + kLineBreak + QStringLiteral("Get All Config Finished"));
  host.appendLog(kLineBreak + kLineBreak + QStringLiteral("Averate Recieved Rate : ") +
                 rateText(pbxlink::transfer().BytesReceived, clk::nowMs() - startMs_) + QStringLiteral(" KBps"));

  pbxlink::writeFetchedFileKeys(host.connectionSettings(), outputPath_, host.exchangeId(), host.cardId());
  for (const char* key : kKeptKeys) {
    const QString name = QString::fromLatin1(key);
    const QString value = ReadKey(ConfigFilePath, kMarkerSection, name);
    if (!value.isEmpty()) WriteKey(outputPath_, kMarkerSection, name, value);
  }
  const bool written = batch_->commit();
  batch_.reset();

  layerOf(host).SendSetMode(pbxlink::ModeNormal, host.exchangeId(), host.cardId());
  if (!alive(generation)) return;
  host.hangUpModem();
  host.closeSerialPort();

  if (!written) {
    MsgBox(QStringLiteral("Cannot write file ") + outputPath_ + kLineBreak +
               QStringLiteral("The configuration was not saved."),
           platform::vbCritical);
  } else {
    saveCopy();
  }
  if (alive(generation)) finishUp(true);
}

// The question and the save loop. A copy that fails is reported and the save dialog offered,
// so the fetched configuration is lost only when the user cancels it.
bool GetAll::saveCopy() {
  const int answer = MsgBox(QStringLiteral("Get All Config Finished.") + kLineBreak +
                                QStringLiteral("Do you want to replace current file?"),
                            platform::vbYesNo + platform::vbInformation);
  if (answer == platform::vbYes && copyTo(ConfigFilePath)) return true;
  for (;;) {
    const QString name =
        Dialogs::get().saveFileName(host_->dialogParent(), QStringLiteral("Save As"), lastSaveName(), kSaveFilter);
    if (name.isEmpty()) return false;
    lastSaveName() = name;
    if (QFileInfo::exists(name) &&
        MsgBox(QStringLiteral("File already exist, Do you want to replace?"),
               platform::vbYesNo + platform::vbInformation) != platform::vbYes)
      continue;
    if (copyTo(name)) return true;
  }
}

bool GetAll::copyTo(const QString& target) {
  QString reason = QStringLiteral("No file is open.");
  if (!target.isEmpty() && replaceFile(outputPath_, target, &reason)) return true;
  MsgBox(QStringLiteral("Cannot write file ") + target + kLineBreak + reason, platform::vbCritical);
  return false;
}

void GetAll::fail(bool callEnd) { finishUp(callEnd); }

// Every end: the step timer off, the copy's folder gone, the window's transfer ended.
void GetAll::finishUp(bool callEnd) {
  const bool wasRunning = running();
  stop();
  if (timer_) timer_->stop();
  batch_.reset();  // flushes what was parsed into the folder that goes next
  folder_.reset();
  TransferHost* host = host_;
  host_ = nullptr;
  if (wasRunning && callEnd && host) host->endTransfer();
}

}  // namespace

void PrepareGetAll() { machine().prepare(); }

void StartGetAll(TransferHost& host, int version) { machine().start(host, version); }

bool GetAllRunning() { return machine().running(); }

void AbortGetAll() { machine().abort(); }

}  // namespace transfer
