// What a slow exchange costs a transfer. Against the in-process exchange simulator, with every
// answer of the exchange (the login's included) late by L seconds of program time, it runs
// through their real windows:
//   send-all  frmConnect's Write without "Compare Byte", the exchange at version 1.08, whole;
//   verified  frmConnect's Write with "Compare Byte" (the verified send and its read-back), the
//             exchange at version 1.10, whole;
//   billing   frmBilling's send of four files: three sectors of one packet (20, 30 and 40 bytes)
//             and one of four pieces (200 bytes), the other ten files missing;
// on LAN, Serial (a pseudo-terminal without a line throttle, as the slow-send figures of the
// README) and the relay server, for L in 0, 1, 2, 3.1, 3.5, 4.5, 6, 7 and 8 seconds. Each row
// gives the program time from the command's click to the end of the transfer (where the user's
// wait ends), whether the transfer completed (its message of success, and the exchange holds
// what was sent), the packets the exchange received (data frames, bare packets or envelopes,
// repeats included) and the version requests among them. It is a measurement: nothing fails
// it, but a run at L up to 8 seconds that does not complete prints a NOT COMPLETED line after
// its row, and the program's exit status is then 1.
//
// The program clock runs `--speed` times faster than the wall clock (the simulator's too). At
// L = 0 the time is the machine's own work, which a fast clock multiplies: those rows run at
// real speed unless --speed is given. The others run at speed 10 by default: on the 8-core
// build machine, loaded by other work, the billing rows at speed 10 came within 2 % of the same
// rows at real speed, and a send-all row (LAN, L = 3.1) within 0.4 % of speed 5; at speed 20
// some billing rows came 5 to 12 % slower, and at speed 40 that send-all took 15 % longer with
// half as many packets again, and billing sends on LAN at L = 7 and 8 failed. At any speed the
// rows at L = 3.1 and 6, whose answers come 0.1 s after a try's wait or just as a command's
// wait for them ends, move by up to 10 % from one run to the next (a verified send through the
// relay server at 3.1: 7,027 s or 7,708 s); the others by about 1 %.
//
// The whole table, 24 rows at once, each in a process of its own (the processes mostly wait;
// their wall times add up to some 39,000 s, the longest row, a verified send at L = 8, 1,660 s:
// about half an hour):
//   cmake --build build -j4 --target bench_slow_exchange && build/bench/bench_slow_exchange --jobs=24 | tee slow-exchange.txt
// One type and some values of L, in this process, one row after another:
//   build/bench/bench_slow_exchange --type=serial --late=3.1,3.5 [--transfer=billing] [--speed=20]
// Options (each also read from the environment when not given): --transfer=send-all,verified,
// billing (TRELLIUM_SLOW_TRANSFERS), --type=lan,serial,server (TRELLIUM_SLOW_TYPES), --late=
// seconds,... (TRELLIUM_SLOW_LATE), --speed=N (TRELLIUM_SLOW_SPEED), --jobs=N (TRELLIUM_SLOW_JOBS).
#include "SimHost.h"
#include "Simulator.h"

#include "billing/BillingFiles.h"
#include "billing/frmBilling.h"
#include "link/LinkGlobals.h"
#include "link/TransferCore.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "records/Codecs.h"
#include "records/TableList.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "shell/frmMsgBox.h"
#include "transfer/TableSteps.h"
#include "transfer/VerifiedSend.h"
#include "transfer/frmConnect.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

namespace clk = platform::clock;
using namespace pbxlink;

// Program time faster than the wall clock by this much, where neither --speed nor the
// environment says otherwise (rows with L > 0).
constexpr double kDefaultSpeed = 10;
// No transfer here takes longer than this (program time); one that does is cut off and shown
// as not completed.
constexpr qint64 kLongestMs = 48LL * 3600 * 1000;

enum class Transfer { SendAll, Verified, Billing };
constexpr Transfer kTransfers[] = {Transfer::SendAll, Transfer::Verified, Transfer::Billing};

const char* transferWord(Transfer t) {
  switch (t) {
    case Transfer::SendAll: return "send-all";
    case Transfer::Verified: return "verified";
    case Transfer::Billing: return "billing";
  }
  return "";
}

// The connection types, by the key "By" of the settings (0: the relay server).
constexpr int kTypes[] = {Lan, Serial, 0};

const char* typeName(int type) { return type == Lan ? "LAN" : type == Serial ? "Serial" : "Server"; }

const std::vector<double> kLates = {0, 1.0, 2.0, 3.1, 3.5, 4.5, 6.0, 7.0, 8.0};

// The billing files sent: three sectors of one packet and one of four pieces.
const QList<int> kBillingSizes = {20, 30, 40, 200};

struct Row {
  Transfer transfer = Transfer::SendAll;
  int type = Lan;
  double lateS = 0;
};

struct Result {
  double programS = 0;
  double wallS = 0;
  bool completed = false;
  bool exchangeHolds = false;  // the exchange holds what was sent
  int packets = 0;
  int versionRequests = 0;
  QString why;  // where it did not complete: the last boxes and log lines
};

// The dialogs of a user who says Yes: the Write's confirmation (with "Compare Byte" as the row
// wants it), the login, every question; the boxes shown are kept.
class Answers : public bench::LoginDialogs {
 public:
  int MsgBox(const QString& text, int style, const QString& title) override {
    boxes << text;
    return QuietDialogs::MsgBox(text, style, title);
  }
  int exec(QDialog& d) override {
    if (auto* confirm = qobject_cast<frmMsgBox*>(&d)) {
      confirm->Check1->setChecked(compare);
      confirm->Command1_Click();
      return QDialog::Accepted;
    }
    return LoginDialogs::exec(d);
  }

  bool compare = false;
  QStringList boxes;
};

// The record of table `code` the builders make of `path`.
QByteArray built(const QString& path, int code, int version) {
  return records::FindCodec(code)->build(records::KeyReader(path), version).bytes;
}

// Opens the row's window on the simulator; returns it, or nullptr when the line did not open.
std::unique_ptr<TransferForm> openWindow(const Row& row, pbxsim::Simulator& sim, const QString& config) {
  WriteKey(config, kMarkerSection, QStringLiteral("Chk"), QStringLiteral("tovrin"));
  WriteKey(config, kMarkerSection, QStringLiteral("By"), QString::number(row.type));
  if (row.type == Serial) {
    const QString tty = sim.startSerial();
    if (tty.isEmpty()) return nullptr;
    setSerialDevice(1, tty);
    WriteKey(config, kMarkerSection, QStringLiteral("Port"), QStringLiteral("1"));
    WriteKey(config, kMarkerSection, QStringLiteral("BPS"), QStringLiteral("9600"));
  } else {
    const quint16 port = row.type == Lan ? sim.listenLan() : sim.listenServer();
    if (port == 0) return nullptr;
    WriteKey(config, kMarkerSection, QStringLiteral("IPHost"), QStringLiteral("127.0.0.1"));
    WriteKey(config, kMarkerSection, QStringLiteral("IPPort"), QString::number(port));
  }
  std::unique_ptr<TransferForm> window;
  if (row.transfer == Transfer::Billing)
    window = std::make_unique<frmBilling>();
  else
    window = std::make_unique<frmConnect>();
  window->show();
  return window;
}

// Runs one row in this process.
Result runRow(const Row& row, double speed) {
  Result result;
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("site.tov"));
  ConfigFilePath = config;
  CompareMode = false;
  bench::startFresh();
  clk::setSpeed(speed);

  const int version = row.transfer == Transfer::SendAll ? 108 : 110;
  pbxsim::Simulator sim;
  sim.setSpeed(speed);
  sim.setPassword(bench::kPassword);
  sim.setVersion(version);
  sim.setKeepRecord(false);

  const QString folder = dir.filePath(QStringLiteral("billing"));
  QList<QByteArray> files;
  if (row.transfer == Transfer::Billing) {
    QDir().mkpath(folder);
    for (int table = 0; table < kBillingSizes.size(); ++table) {
      QByteArray bytes(kBillingSizes[table], '\0');
      for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + table + 1);
      QFile f(billing::billingFilePath(folder, table));
      if (f.open(QIODevice::WriteOnly)) f.write(bytes);
      files << bytes;
    }
  } else {
    bench::writeTables(config, version);
  }

  Answers answers;
  answers.compare = row.transfer == Transfer::Verified;
  platform::Dialogs::set(&answers);
  std::unique_ptr<TransferForm> window = openWindow(row, sim, config);
  if (!window) {
    result.why = QStringLiteral("the simulator's line did not open: ") + sim.errorString();
    platform::Dialogs::set(nullptr);
    return result;
  }
  QPushButton* write = nullptr;
  if (auto* billingWindow = qobject_cast<frmBilling*>(window.get())) {
    billingWindow->txtFolder->setText(folder);
    write = billingWindow->cmdWrite;
  } else {
    write = static_cast<frmConnect*>(window.get())->cmdWrite;
  }

  // What the exchange receives, counted as it comes.
  QObject counting;
  QObject::connect(&sim, &pbxsim::Simulator::traced, &counting, [&result](const pbxsim::TraceEntry& e) {
    if (e.dir == pbxsim::Dir::In && (e.text.startsWith(QLatin1String("data frame:")) || e.text.startsWith(QLatin1String("packet:")) ||
                                     e.text.startsWith(QLatin1String("envelope:"))))
      ++result.packets;
  });
  QObject::connect(&sim, &pbxsim::Simulator::commandReceived, &counting, [&result](const pbxsim::Command& c) {
    if (c.code == 0x0B) ++result.versionRequests;
  });
  sim.faults().lateMs = int(row.lateS * 1000 + 0.5);

  QElapsedTimer wall;
  wall.start();
  const qint64 start = clk::nowMs();
  write->click();
  clk::pumpUntil([&window] { return !window->core().transferRunning(); }, kLongestMs);
  result.programS = double(clk::nowMs() - start) / 1000.0;
  result.wallS = double(wall.nsecsElapsed()) / 1e9;
  const bool ended = !window->core().transferRunning();

  if (row.transfer == Transfer::Billing) {
    result.completed = ended && window->logText().endsWith(QStringLiteral("Send billing files completed."));
    result.exchangeHolds = true;
    for (int table = 0; table < files.size(); ++table)
      result.exchangeHolds = result.exchangeHolds && sim.exchange().billingTable(table) == files[table];
  } else {
    result.completed = ended && answers.boxes == QStringList{QStringLiteral("Send All Data Config Finished")};
    result.exchangeHolds = true;
    for (const transfer::TableStep& s : transfer::tableSteps())
      if (version >= s.fromVersion)
        result.exchangeHolds = result.exchangeHolds && sim.exchange().table(s.code) == built(config, s.code, version);
  }
  if (!result.completed || !result.exchangeHolds) {
    QStringList why;
    if (!ended) why << QStringLiteral("still running after %1 hours").arg(kLongestMs / 3600000);
    if (!answers.boxes.isEmpty()) why << QStringLiteral("boxes: ") + answers.boxes.join(QStringLiteral(" | "));
    if (result.completed) why << QStringLiteral("the exchange holds other data than was sent");
    why << QStringLiteral("log ends: ") + window->logText().right(300).replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    result.why = why.join(QStringLiteral("; "));
  }

  window->close();
  window.reset();
  sim.stop();
  windows::clear();
  transfer::AbortVerifiedSend();
  platform::Dialogs::set(nullptr);
  clk::setSpeed(1);
  ConfigFilePath.clear();
  CompareMode = false;
  return result;
}

// ---- the table --------------------------------------------------------------------------------

void printHeader() {
  std::printf("%-9s %-7s %6s %11s %9s %8s %8s %6s %8s\n", "transfer", "type", "late_s", "program_s", "completed",
              "packets", "versions", "speed", "wall_s");
  std::fflush(stdout);
}

// The row's line, and under it the line of a run that did not complete (or left the exchange
// holding other data).
QString rowText(const Row& row, const Result& r, double speed) {
  QString text = QString::asprintf("%-9s %-7s %6.1f %11.1f %9s %8d %8d %6g %8.1f\n", transferWord(row.transfer),
                                   typeName(row.type), row.lateS, r.programS, r.completed && r.exchangeHolds ? "yes" : "no",
                                   r.packets, r.versionRequests, speed, r.wallS);
  if (!r.completed || !r.exchangeHolds)
    text += QStringLiteral("NOT COMPLETED %1 %2 L=%3: %4\n")
                .arg(QString::fromLatin1(transferWord(row.transfer)), QString::fromLatin1(typeName(row.type)))
                .arg(row.lateS)
                .arg(r.why);
  return text;
}

struct Options {
  std::vector<Row> rows;
  double speed = 0;  // 0: the default
  int jobs = 0;      // 0: the rows run in this process
  bool headerless = false;
};

// The value of `--name=` among the arguments, or else of the environment variable `env`.
QString option(const QStringList& args, const char* name, const char* env) {
  const QString prefix = QStringLiteral("--") + QLatin1String(name) + QLatin1Char('=');
  for (const QString& a : args)
    if (a.startsWith(prefix)) return a.mid(prefix.size());
  return qEnvironmentVariable(env);
}

bool parseOptions(const QStringList& args, Options* out) {
  std::vector<Transfer> transfers;
  for (const QString& word : option(args, "transfer", "TRELLIUM_SLOW_TRANSFERS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const auto t = std::find_if(std::begin(kTransfers), std::end(kTransfers),
                                [&word](Transfer k) { return word == QLatin1String(transferWord(k)); });
    if (t == std::end(kTransfers)) return false;
    transfers.push_back(*t);
  }
  if (transfers.empty()) transfers.assign(std::begin(kTransfers), std::end(kTransfers));
  std::vector<int> types;
  for (const QString& word : option(args, "type", "TRELLIUM_SLOW_TYPES").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const auto t = std::find_if(std::begin(kTypes), std::end(kTypes),
                                [&word](int k) { return word.compare(QLatin1String(typeName(k)), Qt::CaseInsensitive) == 0; });
    if (t == std::end(kTypes)) return false;
    types.push_back(*t);
  }
  if (types.empty()) types.assign(std::begin(kTypes), std::end(kTypes));
  std::vector<double> lates;
  for (const QString& word : option(args, "late", "TRELLIUM_SLOW_LATE").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    lates.push_back(word.toDouble(&ok));
    if (!ok || lates.back() < 0) return false;
  }
  if (lates.empty()) lates = kLates;
  for (Transfer t : transfers)
    for (int type : types)
      for (double l : lates) out->rows.push_back({t, type, l});
  const QString speed = option(args, "speed", "TRELLIUM_SLOW_SPEED");
  if (!speed.isEmpty() && !(speed.toDouble() > 0)) return false;
  out->speed = speed.toDouble();
  out->jobs = option(args, "jobs", "TRELLIUM_SLOW_JOBS").toInt();
  out->headerless = args.contains(QStringLiteral("--headerless"));
  return true;
}

double speedOf(const Options& o, const Row& row) { return o.speed > 0 ? o.speed : row.lateS > 0 ? kDefaultSpeed : 1; }

// Runs every row in a child process, `jobs` at once, the longest first (the verified sends, the
// latest answers), and prints the rows in the table's order as they are known (each also on
// standard error as it comes).
int runChildren(const Options& o, const QString& program) {
  const auto cost = [](const Row& r) {
    const double weight = r.transfer == Transfer::Verified ? 3 : r.transfer == Transfer::SendAll ? 1 : 0.05;
    return weight * (r.lateS + 0.5);
  };
  std::deque<size_t> order;
  for (size_t i = 0; i < o.rows.size(); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cost(o.rows[a]) > cost(o.rows[b]); });

  std::map<size_t, QString> done;
  size_t printed = 0;
  int failed = 0;
  std::map<QProcess*, size_t> running;
  printHeader();
  const auto start = [&](size_t i) {
    const Row& r = o.rows[i];
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program, {QStringLiteral("--transfer=") + QLatin1String(transferWord(r.transfer)),
                       QStringLiteral("--type=") + QLatin1String(typeName(r.type)), QStringLiteral("--late=%1").arg(r.lateS),
                       QStringLiteral("--speed=%1").arg(speedOf(o, r)), QStringLiteral("--jobs=0"),
                       QStringLiteral("--headerless")});
    running[p] = i;
  };
  while (!order.empty() || !running.empty()) {
    while (!order.empty() && int(running.size()) < o.jobs) {
      start(order.front());
      order.pop_front();
    }
    clk::pumpUntil([&running] {
      return std::any_of(running.begin(), running.end(), [](const auto& e) { return e.first->state() == QProcess::NotRunning; });
    }, 3600000);
    for (auto it = running.begin(); it != running.end();) {
      QProcess* p = it->first;
      if (p->state() != QProcess::NotRunning) {
        ++it;
        continue;
      }
      QString text = QString::fromLocal8Bit(p->readAllStandardOutput());
      if (p->exitStatus() != QProcess::NormalExit || text.isEmpty()) {
        const Row& r = o.rows[it->second];
        text += QStringLiteral("NOT COMPLETED %1 %2 L=%3: the process ended without its row (%4)\n")
                    .arg(QString::fromLatin1(transferWord(r.transfer)), QString::fromLatin1(typeName(r.type)))
                    .arg(r.lateS)
                    .arg(p->errorString());
      }
      failed += p->exitCode() != 0 || p->exitStatus() != QProcess::NormalExit;
      done[it->second] = text;
      // The row as it comes, for a run of many rows that prints its table only in order.
      std::fprintf(stderr, "[%zu of %zu] %s", done.size(), o.rows.size(), text.toLocal8Bit().constData());
      delete p;
      it = running.erase(it);
    }
    for (; done.count(printed); ++printed) std::fputs(done[printed].toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}

// The offscreen platform's note on every window shown and Qt's on the private home's missing
// runtime folder say nothing about the transfer.
QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("propagateSizeHints")) || text.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
  if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  previousHandler = qInstallMessageHandler(quietHandler);
  QApplication app(argc, argv);
  Options o;
  if (!parseOptions(app.arguments().mid(1), &o)) {
    std::fprintf(stderr,
                 "usage: bench_slow_exchange [--transfer=send-all,verified,billing] [--type=lan,serial,server] "
                 "[--late=S,...] [--speed=N] [--jobs=N]\n");
    return 2;
  }
  if (o.jobs > 0) return runChildren(o, QCoreApplication::applicationFilePath());

  if (!o.headerless) printHeader();
  bool incomplete = false;
  for (const Row& row : o.rows) {
    const double speed = speedOf(o, row);
    const Result r = runRow(row, speed);
    std::fputs(rowText(row, r, speed).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    incomplete = incomplete || ((!r.completed || !r.exchangeHolds) && row.lateS <= 8.0);
  }
  return incomplete ? 1 : 0;
}
