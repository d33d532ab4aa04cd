// pbxsim: a simulated exchange on this machine, for rehearsing a transfer without one.
// Prints one line per transport it serves ("serial /dev/pts/5", "lan 127.0.0.1:40123") and
// runs until it is interrupted (Ctrl+C) or terminated.

#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace pbxsim;

namespace {

// Carries a signal into the event loop: the handler writes to index 1 and the notifier in main
// watches index 0. Both stay -1 when pipe() fails, and then no handler is installed.
int signalPipe[2] = {-1, -1};
// Runs as a signal handler, so it only writes one byte and leaves the quitting to the event loop;
// the result of write is discarded because a failure cannot be handled inside the handler.
void onSignal(int) {
  const char c = 1;
  (void)!::write(signalPipe[1], &c, 1);
}

// Every option error ends here, with the message on standard error and exit status 2, so callers
// need no error path.
[[noreturn]] void fail(const QString& text) {
  std::fprintf(stderr, "pbxsim: %s\n", qPrintable(text));
  std::exit(2);
}

// Parses a decimal integer after trimming spaces and enforces the inclusive range: " 7 " with
// 1..10 gives 7, while "7x" or 11 ends the program, naming `what` and the text as given.
int number(const QString& text, const QString& what, int min, int max) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < min || v > max) fail(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"").arg(what).arg(min).arg(max).arg(text));
  return v;
}

// Turns DIRECTION,UNIT,N into a wire fault of the given action: "out,frame,2" becomes Dir::Out,
// Unit::Frame, nth 2. Words are matched exactly, case included; a wrong count of fields or an
// unknown word ends the program.
WireFault wireFault(const QString& text, Action action) {
  const QStringList p = text.split(QLatin1Char(','));
  if (p.size() != 3) fail(QStringLiteral("a wire fault is DIRECTION,UNIT,N (e.g. out,frame,2), not \"%1\"").arg(text));
  WireFault f;
  f.action = action;
  if (p[0] == QLatin1String("in")) f.dir = Dir::In;
  else if (p[0] == QLatin1String("out")) f.dir = Dir::Out;
  else fail(QStringLiteral("direction must be in or out, not \"%1\"").arg(p[0]));
  if (p[1] == QLatin1String("byte")) f.unit = Unit::Byte;
  else if (p[1] == QLatin1String("frame")) f.unit = Unit::Frame;
  else if (p[1] == QLatin1String("ack")) f.unit = Unit::Ack;
  else fail(QStringLiteral("unit must be byte, frame or ack, not \"%1\"").arg(p[1]));
  // N counts from 1, so 0 is refused.
  f.nth = number(p[2], QStringLiteral("N"), 1, 1 << 30);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pbxsim"));
  QCommandLineParser cl;
  cl.setApplicationDescription(QStringLiteral(
      "A simulated telephone exchange on 127.0.0.1 and pseudo-terminals.\n"
      "Serves the transports asked for and prints one line for each: its pty path or port."));
  cl.addHelpOption();
  // Builds, registers and returns each option; one given a value name takes a value, the others
  // are switches tested with isSet.
  const auto opt = [&cl](const char* name, const char* help, const char* value = nullptr) {
    QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help));
    if (value) o.setValueName(QString::fromLatin1(value));
    cl.addOption(o);
    return o;
  };
  const auto serial = opt("serial", "Serve a serial line (a new pseudo-terminal).");
  const auto serialLink = opt("serial-link", "Also make PATH a link to the serial pty.", "path");
  const auto modem = opt("modem", "Serve a modem line (pseudo-terminal with AT commands).");
  const auto modemLink = opt("modem-link", "Also make PATH a link to the modem pty.", "path");
  const auto lanSerial = opt("lan-serial", "Serve LAN to Serial on TCP PORT (0: any free).", "port");
  const auto lan = opt("lan", "Serve LAN on TCP PORT (0: any free).", "port");
  const auto server = opt("server", "Serve Server on TCP PORT (0: any free).", "port");
  const auto password = opt("password", "Login password, 1 to 6 digits (required).", "digits");
  const auto level2 = opt("level2", "Password of level 2.", "digits");
  const auto level3 = opt("level3", "Password of level 3.", "digits");
  const auto version = opt("config-version", "Configuration version 100..110 (default 110).", "n");
  const auto tables = opt("tables", "Load table records from FILE (code, length, bytes).", "file");
  const auto fill = opt("fill", "Byte of tables never loaded or sent: 00 (default) or FF.", "hex");
  const auto speed = opt("speed", "Run the simulator's delays this many times faster.", "factor");
  const auto trace = opt("trace", "Write every frame and packet to standard error.");
  // --drop and --corrupt may be given more than once; each value becomes its own wire fault below.
  const auto drop = opt("drop", "Lose the Nth byte/frame/ack of a direction: in|out,byte|frame|ack,N", "fault");
  const auto corrupt = opt("corrupt", "Corrupt the Nth byte/frame/ack: in|out,byte|frame|ack,N", "fault");
  const auto late = opt("late", "Answer MS program ms late [COUNT times [to command CODE]].", "ms[,count[,code]]");
  const auto error = opt("error", "Answer the next N commands [only those of command code CODE, in decimal: 2 get config, 18 get mini-bar] with an error reply (8F).", "n[,code]");
  const auto silent = opt("silent-after", "Fall silent after N packets.", "n");
  const auto close = opt("close-after", "Close the connection after N packets.", "n");
  const auto wrongTable = opt("wrong-table", "Announce table number N in every table reply.", "n");
  const auto oversize = opt("oversize", "Announce and send N bytes more than a table holds.", "n");
  const auto split = opt("split", "Split COUNT TCP replies after AT bytes.", "at[,count]");
  const auto merge = opt("merge", "Write N TCP replies together with the reply after each.", "n");
  const auto onePacket = opt("one-packet-per-arrival", "LAN: take one packet of each TCP arrival, lose the rest.");
  const auto bps = opt("bps", "Throttle output to a line of N bits per second.", "n");
  const auto establish = opt("establish", "Answer the PC's establish: ack0 (default), own, none.", "kind");
  const auto rejectSilently = opt("reject-silently", "Refuse a wrong password with silence, not an error reply.");
  const auto wrongRecord = opt("wrong-record", "Answer N mini-bar requests with the record after the one asked for.", "n");
  const auto stale = opt("stale", "Hold piece PIECE of the next answer of table TABLE back, taking the rest of it back, and send it MS program ms later.", "table,piece,ms");
  const auto slow = opt("slow", "Answer every request for data, repeats included, MS program ms late, breaking off the answer under way.", "ms");
  const auto slowFirst = opt("slow-first", "Send the first piece of every answer to a request for data, repeats included, MS program ms late, even once a later request broke its answer off; the OK of any piece brings the next further piece of the answer under way.", "ms");
  const auto enquiry = opt("enquiry-after", "Send an enquiry after the Nth piece of a table.", "n");
  const auto dial = opt("dial", "Modem answer to ATDT: connect, busy, no-carrier, no-dialtone, none.", "result");
  const auto connectSpeed = opt("connect-speed", "Speed in the modem's CONNECT line (default 9600).", "bps");
  const auto noEcho = opt("no-echo", "The modem does not echo commands.");
  const auto dialDelay = opt("dial-delay", "Program ms from ATDT to the result (default 1000).", "ms");
  // process() handles --help and unknown options itself and exits on them, so everything below
  // sees only known options.
  cl.process(app);

  Simulator sim;
  sim.setKeepRecord(false);  // nothing here reads the record; --trace prints each entry as it comes
  // The password is checked before any transport starts, so a run without one never opens a pty or
  // a port.
  if (!cl.isSet(password)) fail(QStringLiteral("--password is required (1 to 6 digits); no password is built in"));
  if (!sim.setPassword(cl.value(password))) fail(QStringLiteral("--password must be 1 to 6 digits"));
  if (cl.isSet(level2) && !sim.setLevelPassword(2, cl.value(level2))) fail(QStringLiteral("--level2 must be 1 to 6 digits"));
  if (cl.isSet(level3) && !sim.setLevelPassword(3, cl.value(level3))) fail(QStringLiteral("--level3 must be 1 to 6 digits"));
  // Any value from 0 to 65535 is passed on to setVersion.
  if (cl.isSet(version)) sim.setVersion(number(cl.value(version), QStringLiteral("--config-version"), 0, 65535));
  if (cl.isSet(fill)) {
    // Lower-casing lets FF and ff both pick 0xFF; only the spellings 00 and ff are taken.
    const QString f = cl.value(fill).toLower();
    if (f != QLatin1String("00") && f != QLatin1String("ff")) fail(QStringLiteral("--fill must be 00 or ff"));
    sim.exchange().setFill(f == QLatin1String("ff") ? 0xFF : 0x00);
  }
  if (cl.isSet(tables)) {
    QString why;
    // loadTables fills `why` on failure, and that text is the whole message.
    if (!sim.loadTables(cl.value(tables), &why)) fail(why);
  }
  if (cl.isSet(speed)) {
    bool ok = false;
    const double s = cl.value(speed).toDouble(&ok);
    if (!ok || s <= 0) fail(QStringLiteral("--speed must be a number above 0"));
    sim.setSpeed(s);
  }

  // Faults are set on the simulator's live Faults object before any transport starts, so the first
  // connection already sees them.
  Faults& f = sim.faults();
  for (const QString& s : cl.values(drop)) f.wire.append(wireFault(s, Action::Drop));
  for (const QString& s : cl.values(corrupt)) f.wire.append(wireFault(s, Action::Corrupt));
  // Values with commas are split by hand: "3500" sets only the delay, "3500,2,2" also a count of 2
  // and a command code of 2; fields after the third are ignored, and an empty or non-numeric first
  // field ends the program.
  if (cl.isSet(late)) {
    const QStringList p = cl.value(late).split(QLatin1Char(','));
    f.lateMs = number(p[0], QStringLiteral("--late"), 0, 3600000);
    if (p.size() > 1) f.lateCount = number(p[1], QStringLiteral("--late count"), 1, 1 << 30);
    if (p.size() > 2) f.lateCode = number(p[2], QStringLiteral("--late code"), 0, 255);
  }
  if (cl.isSet(error)) {
    const QStringList p = cl.value(error).split(QLatin1Char(','));
    // The count must be at least 1; the code is read in decimal, so the help text's 18 is command
    // 0x12.
    f.errorCount = number(p[0], QStringLiteral("--error"), 1, 1 << 30);
    if (p.size() > 1) f.errorCode = number(p[1], QStringLiteral("--error code"), 0, 255);
  }
  // --silent-after and --close-after accept 0, unlike most counts here.
  if (cl.isSet(silent)) f.silentAfter = number(cl.value(silent), QStringLiteral("--silent-after"), 0, 1 << 30);
  if (cl.isSet(close)) f.closeAfter = number(cl.value(close), QStringLiteral("--close-after"), 0, 1 << 30);
  if (cl.isSet(wrongTable)) f.wrongTableNumber = number(cl.value(wrongTable), QStringLiteral("--wrong-table"), 0, 65535);
  if (cl.isSet(oversize)) f.oversizeBy = number(cl.value(oversize), QStringLiteral("--oversize"), 0, 65535);
  if (cl.isSet(split)) {
    const QStringList p = cl.value(split).split(QLatin1Char(','));
    f.splitAt = number(p[0], QStringLiteral("--split"), 1, 1 << 20);
    // Without a count, a split applies to one reply.
    f.splitCount = p.size() > 1 ? number(p[1], QStringLiteral("--split count"), 1, 1 << 30) : 1;
  }
  if (cl.isSet(merge)) f.mergeCount = number(cl.value(merge), QStringLiteral("--merge"), 1, 1 << 30);
  // Switches are assigned whether given or not, so each run sets these from the command line
  // alone; the same holds for --reject-silently and --no-echo below.
  f.onePacketPerArrival = cl.isSet(onePacket);
  if (cl.isSet(bps)) f.lineBps = number(cl.value(bps), QStringLiteral("--bps"), 1, 10000000);
  if (cl.isSet(establish)) {
    const QString e = cl.value(establish);
    // "none" selects EstablishAnswer::Silent; any other word than the three ends the program.
    if (e == QLatin1String("ack0")) f.establish = EstablishAnswer::Ack0;
    else if (e == QLatin1String("own")) f.establish = EstablishAnswer::OwnEstablish;
    else if (e == QLatin1String("none")) f.establish = EstablishAnswer::Silent;
    else fail(QStringLiteral("--establish must be ack0, own or none"));
  }
  f.rejectPasswordSilently = cl.isSet(rejectSilently);
  if (cl.isSet(wrongRecord)) f.wrongRecordCount = number(cl.value(wrongRecord), QStringLiteral("--wrong-record"), 1, 1 << 30);
  // --stale needs exactly three fields: "5,3,200" holds back piece 3 of table 5's next answer and
  // sends it 200 program ms later.
  if (cl.isSet(stale)) {
    const QStringList p = cl.value(stale).split(QLatin1Char(','));
    if (p.size() != 3) fail(QStringLiteral("--stale takes table,piece,ms"));
    f.staleTable = number(p[0], QStringLiteral("--stale table"), 0, 65535);
    f.stalePiece = number(p[1], QStringLiteral("--stale piece"), 0, 255);
    f.staleLateMs = number(p[2], QStringLiteral("--stale ms"), 0, 3600000);
  }
  // Unlike --late, the slow delays must be at least 1 ms.
  if (cl.isSet(slow)) f.slowAnswerMs = number(cl.value(slow), QStringLiteral("--slow"), 1, 3600000);
  if (cl.isSet(slowFirst)) f.slowFirstPieceMs = number(cl.value(slowFirst), QStringLiteral("--slow-first"), 1, 3600000);
  if (cl.isSet(enquiry)) f.enquiryAfterPiece = number(cl.value(enquiry), QStringLiteral("--enquiry-after"), 1, 1 << 30);
  if (cl.isSet(dial)) {
    const QString d = cl.value(dial);
    if (d == QLatin1String("connect")) f.dial = DialResult::Connect;
    else if (d == QLatin1String("busy")) f.dial = DialResult::Busy;
    else if (d == QLatin1String("no-carrier")) f.dial = DialResult::NoCarrier;
    else if (d == QLatin1String("no-dialtone")) f.dial = DialResult::NoDialtone;
    else if (d == QLatin1String("none")) f.dial = DialResult::Silent;
    else fail(QStringLiteral("--dial must be connect, busy, no-carrier, no-dialtone or none"));
  }
  if (cl.isSet(connectSpeed)) f.connectSpeed = number(cl.value(connectSpeed), QStringLiteral("--connect-speed"), 1, 10000000);
  // Echo is on unless --no-echo is given.
  f.modemEcho = !cl.isSet(noEcho);
  if (cl.isSet(dialDelay)) f.dialDelayMs = number(cl.value(dialDelay), QStringLiteral("--dial-delay"), 0, 3600000);

  // With --trace each entry is printed as it is traced, through Trace::line, which withholds
  // password bytes; without it entries are neither kept, as the record is off, nor printed.
  if (cl.isSet(trace))
    QObject::connect(&sim, &Simulator::traced, [](const TraceEntry& e) {
      std::fprintf(stderr, "%s\n", qPrintable(Trace::line(e)));
    });

  // Served paths and ports go to standard output, one line each, while errors and the trace go to
  // standard error, so a script can read the lines apart; Qt::endl flushes each line at once.
  QTextStream out(stdout);
  bool any = false;
  // A pty starts when its switch or its link option is given, so --serial-link alone is enough.
  // The printed path is the link when one was asked for.
  const auto pty = [&](bool on, const QString& link, bool isModem) {
    if (!on && link.isEmpty()) return;
    const QString path = isModem ? sim.startModem(link) : sim.startSerial(link);
    if (path.isEmpty()) fail(sim.errorString());
    out << (isModem ? "modem " : "serial ") << path << Qt::endl;
    any = true;
  };
  pty(cl.isSet(serial), cl.value(serialLink), false);
  pty(cl.isSet(modem), cl.value(modemLink), true);
  // Each TCP option's value is the port, 0 meaning any free one; the printed port is the one
  // actually bound, so with 0 it shows the chosen port.
  const auto tcp = [&](const QCommandLineOption& o, const char* name, Transport kind) {
    if (!cl.isSet(o)) return;
    // The number is checked against 0..65535 before narrowing, so the cast to quint16 cannot wrap.
    const quint16 want = quint16(number(cl.value(o), QStringLiteral("--%1").arg(QLatin1String(name)), 0, 65535));
    const quint16 port = kind == Transport::Lan ? sim.listenLan(want)
                         : kind == Transport::Server ? sim.listenServer(want) : sim.listenLanSerial(want);
    if (!port) fail(sim.errorString());
    out << name << " 127.0.0.1:" << port << Qt::endl;
    any = true;
  };
  tcp(lanSerial, "lan-serial", Transport::LanSerial);
  tcp(lan, "lan", Transport::Lan);
  tcp(server, "server", Transport::Server);
  // Transports are started before this check, so it only fires when none of the five options was
  // given.
  if (!any) fail(QStringLiteral("nothing to serve: give --serial, --modem, --lan-serial, --lan or --server"));

  // Signals are routed through the pipe only when it can be made; otherwise SIGINT and SIGTERM
  // keep their default action and end the program without the stop() below.
  if (::pipe(signalPipe) == 0) {
    auto* n = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The handlers are installed after the notifier exists, so any byte they write is seen by the
    // loop.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
  }
  // exec returns after quit; stop() then closes the connections and removes any pty links before
  // the exit.
  const int rc = app.exec();
  sim.stop();
  return rc;
}
