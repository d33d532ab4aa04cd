// Get-all: the step machine that requests the tables of the configuration version one by one
// on its own 10 ms step timer, parses each complete reply into a temporary copy, and at the
// end lets the user put the copy in the place of the open file or save it under a new name.
//
// What the replies mean (take the table, ask for it again, fetch a table taken again, fail)
// is decided by the transfer state, as for every sequence: a reply is taken only when it
// carries the table that was requested, with exactly the bytes that table has at this
// version, from one answer; anything else counts as an error reply (probe, request again, at
// most three times), and so does a table that stops arriving (nothing for kStallMs). A table
// taken that another answer's piece completed is fetched again, also after the last table:
// the get-all checks once more before it sets normal mode. The copy is written once (one
// profile batch for the whole get-all) into a folder of its own, and the open file is replaced
// only after a complete get-all and the user's Yes, in one step.

#include "transfer/Sequences.h"
#include "transfer/GetAllPlan.h"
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

constexpr int kTickMs = 10;
constexpr int kRequestPauseMs = 100;
// A table under way with no new byte for this long counts as an error reply. Above the
// command layer's longest recovery (three enquiries of three seconds).
constexpr qint64 kStallMs = 15000;

const QString kOutputName = QStringLiteral("outcfg.tov");
const QString kSaveFilter = QStringLiteral("PBX Config File (*.tov)|*.tov");
// Settings of the open file's "Chk_Tovrin" that go with the file into its replacement: the
// connection settings as the file holds them (the window's copy stands in only for a key the
// file lacks, so a direct link's IDs and the keys of the other connection types stay), and
// the keys the window does not hold.
const char* const kKeptKeys[] = {"Port", "PortM", "Tel",  "By",  "IPHost",  "IPPort", "DCPU",
                                 "PID",  "CID",   "BPS",  "CUT", "compare", "LastBil"};

class GetAll {
 public:
  void prepare();
  void start(TransferHost& host, int version);
  void abort() { finishUp(false); }
  bool running() const { return running_; }

 private:
  void request();
  void tick();
  void dispatch();
  void askAgain(const pbxlink::Verdict& verdict, bool probed);
  bool probe();
  bool writeCopyUpTo(int code);
  void settle();
  void finish();
  bool saveCopy();
  bool copyTo(const QString& target);
  void fail(bool callEnd);
  void finishUp(bool callEnd);
  // True while the transfer that `generation` names is still the one running.
  bool alive(quint64 generation) const { return running_ && generation_ == generation; }

  TransferHost* host_ = nullptr;
  int version_ = 0;
  bool running_ = false;
  bool busy_ = false;
  quint64 generation_ = 0;
  int requested_ = 0;
  // The tables parsed into the copy, in order, with the bytes they were parsed from.
  QList<std::pair<int, QByteArray>> parsed_;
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
  version_ = version;
  running_ = true;
  ++generation_;
  busy_ = false;
  requested_ = 0;
  parsed_.clear();
  pbxlink::transfer().newSequence();
  startMs_ = clk::nowMs();
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
  }
  timer_->setInterval(clk::timerInterval(kTickMs));

  outputPath_ = folder_->filePath(kOutputName);
  batch_ = std::make_unique<platform::ProfileBatch>();

  pbxlink::transfer().TableCounter = 0;
  host.setProgressRange(0, 46);
  host.setProgress(0);
  request();
}

// Entry 1: the next table that is not passed over, or the finish past the last one.
void GetAll::request() {
  pbxlink::TransferState& t = pbxlink::transfer();
  do {
    ++requested_;
  } while (passedOver(version_, requested_));
  // The bar shows the number before the one fetched (17 while 18 comes after a passed-over 17),
  // and the last table's number at the finish.
  host_->setProgress(std::min(requested_ - 1, lastTable(version_)));
  t.TableCounter = requested_;
  if (requested_ > lastTable(version_)) {
    settle();
    return;
  }
  const quint64 generation = generation_;
  clk::sleepMs(kRequestPauseMs);
  const bool accepted =
      layerOf(*host_).GetConfig(static_cast<qint16>(requested_), host_->exchangeId(), host_->cardId());
  if (!alive(generation)) return;
  if (!accepted) {
    host_->appendLog(kLineBreak + QStringLiteral("Request for Get Config Error (RE)"));
    fail(true);
    return;
  }
  timer_->start();
  host_->appendLog(kLineBreak + QStringLiteral("Getting ") + records::GetTableName(requested_) + QStringLiteral("..."));
}

void GetAll::tick() {
  if (!running_ || busy_) return;  // a step waiting inside the command layer is not overtaken
  busy_ = true;
  const quint64 generation = generation_;
  const pbxlink::Verdict v = pbxlink::transfer().decide(records::TableLength(requested_, version_), kStallMs);
  if (v.next == pbxlink::Next::Take) {
    timer_->stop();
    dispatch();
  } else if (v.next != pbxlink::Next::Wait) {
    askAgain(v, false);
  }
  if (alive(generation)) busy_ = false;
}

// Entry 0: the requested table is complete; parse it and go on.
void GetAll::dispatch() {
  const records::TableCodec* codec = records::FindCodec(requested_);
  if (codec && codec->parse) {
    const QByteArray data = pbxlink::transfer().receivedTable();
    records::KeyWriter out(outputPath_);
    codec->parse(data, out, version_);
    parsed_.append({requested_, data});
    host_->appendLog(dots(okDots(version_, requested_), QStringLiteral("OK")));
  }
  request();
}

// An error reply, crossed answers, a wrong or stalled reply: the link is probed (unless it
// just was) and the table asked for again; a table taken that holds a piece of another answer
// is fetched again and the get-all goes on from it. The fourth time since a table arrived
// ends the get-all.
void GetAll::askAgain(const pbxlink::Verdict& verdict, bool probed) {
  if (verdict.next == pbxlink::Next::Fail) {
    timer_->stop();
    host_->stopElapsedClock();
    host_->appendLog(dots(26, QStringLiteral("Failed")));
    fail(true);
    return;
  }
  if (!probed && !probe()) return;
  timer_->stop();
  if (verdict.next == pbxlink::Next::FetchAgain && !writeCopyUpTo(verdict.table)) {
    MsgBox(QStringLiteral("Cannot write file ") + outputPath_, platform::vbCritical);
    fail(true);
    return;
  }
  if (!verdict.reason.isEmpty())
    pbxlink::linelog::logLine(QStringLiteral("!Error: ") + verdict.reason + QStringLiteral(", asked for again"));
  requested_ = verdict.table - 1;
  request();
}

// The idle probe of the link; when it is not answered the get-all ends with a box, and false.
bool GetAll::probe() {
  const quint64 generation = generation_;
  const bool answered = layerOf(*host_).SendIdle(host_->exchangeId(), host_->cardId());
  if (!alive(generation)) return false;
  if (answered) return true;
  MsgBox(QStringLiteral("Cannot connect to PBX") + kLineBreak + QStringLiteral("Please checked your connection"),
         platform::vbCritical);
  if (alive(generation)) fail(true);
  return false;
}

// The copy as it was before table `code` was parsed into it: written anew from the tables
// parsed before it, in their order, so that the table fetched again comes out in it (keys,
// values and their order) as if it had been parsed once. A parser may complete what an earlier
// one wrote (Night Time after Day Time, Port Config 2 after Port Config).
bool GetAll::writeCopyUpTo(int code) {
  while (!parsed_.isEmpty() && parsed_.last().first >= code) parsed_.removeLast();
  if (!platform::ProfileFile::replace(outputPath_, QByteArray())) return false;
  records::KeyWriter out(outputPath_);
  for (const auto& [table, data] : parsed_) records::FindCodec(table)->parse(data, out, version_);
  return out.ok();
}

// Past the last table. A table that came in pieces may still be found to hold a piece of
// another answer: the exchange's own last piece of it would be on its way. The link is probed
// once more, and its answer comes after everything the exchange sent before it; a spoiled
// table is then fetched again, else the get-all finishes.
void GetAll::settle() {
  pbxlink::TransferState& t = pbxlink::transfer();
  const bool probed = t.takenMayBeSpoiled();
  if (probed && !probe()) return;
  const pbxlink::Verdict v = t.decide(-1, 0);
  if (v.next == pbxlink::Next::Wait)
    finish();
  else
    askAgain(v, probed);
}

// Past the last table: statistics, the connection keys, normal mode, and the copy.
void GetAll::finish() {
  TransferHost& host = *host_;
  const quint64 generation = generation_;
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
  const bool wasRunning = running_;
  running_ = false;
  busy_ = false;
  ++generation_;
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
