/*
 * Writes a seeded, fully populated profile file for tests and returns, in a FullFixture, the keys
 * and cross-references that tests can check the file against. WriteFullFixture builds a Generator,
 * whose run() deletes the old file and then calls the section writers one after another. Each
 * writer draws from one shared Rng, so a seed always gives the same values, and any change to the
 * number or order of draws changes everything written after it. The order is also a data
 * dependency: ports() fills the port lists, numbers() maps ports to "Assign" rows and digits, and
 * later sections pick from those lists and maps. Every write goes through put(), which folds any
 * failure into ok_.
 */
#include "FullFixture.h"

#include "platform/ProfileFile.h"
#include "records/FieldRules.h"
#include "shell/ConfigFile.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <set>

namespace fixture {
namespace {

// key2 and key3 call records::rowKey with 2 and 3, and most sections key their rows with one or
// the other; join puts '|' between a record's fields.
QString key2(int n) { return records::rowKey(n, 2); }
QString key3(int n) { return records::rowKey(n, 3); }
QString num(int n) { return QString::number(n); }
QString join(const QStringList& fields) { return fields.join(QLatin1Char('|')); }

// A small generator of its own (splitmix64), so a seed gives the same file on every platform.
class Rng {
 public:
  // Multiplying by seed + 1 gives seed 0 a non-zero starting state.
  explicit Rng(quint32 seed) : state_(0x9E3779B97F4A7C15ull * (seed + 1)) {}
  // Each call advances the state by the same constant and then mixes it with xor-shifts and
  // multiplies, so the output sequence depends only on the seed.
  quint64 next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must be at least 1; the remainder of next() gives a value in 0..n-1.
  int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
  // Inclusive at both ends: range(10, 60) is 10 + below(51), so it gives 10..60.
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  // chance(25) is true when below(100) lands in 0..24, which is 25 of the 100 values.
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const QList<T>& items) { return items[below(static_cast<int>(items.size()))]; }
  template <typename T>
  void shuffle(QList<T>& items) {
    // Fisher-Yates from the back: each index i swaps with a seeded index in 0..i, so the list
    // keeps its items and any order can come out.
    for (qsizetype i = items.size() - 1; i > 0; --i) std::swap(items[i], items[below(static_cast<int>(i) + 1)]);
  }
  // `count` distinct items of `items`, in seeded order.
  template <typename T>
  QList<T> sample(QList<T> items, int count) {
    // items is taken by value, so the caller's list stays as it was; a count above the size
    // returns the whole shuffled list, as mid does.
    shuffle(items);
    return items.mid(0, count);
  }
  // A run of `length` decimal digits; the first one from `first`.
  QString digits(int length, const char* first = "123456789") {
    // Only the first character comes from `first`, so the default keeps a leading zero out, while
    // "0123456789*#" lets a pattern start with * or #; the rest are plain digits. A length below 2
    // still gives one character.
    const int firsts = static_cast<int>(qstrlen(first));
    QString d(1, QLatin1Char(first[below(firsts)]));
    while (d.size() < length) d += QLatin1Char(char('0' + below(10)));
    return d;
  }

 private:
  quint64 state_;
};

// The card kinds of the port table: ports per card, the type code of the ports, and whether
// they are trunk-side ports.
struct CardKind {
  int ports;
  int code;
  bool trunk;
  int count;  // cards of this kind in the file
};
// The counts add up to 26 cards: 384 non-trunk ports (12×24 + 2×16 + 16 + 8 + 12 + 8 + 12 + 8, the
// DISA / VM card included) and 116 trunk-side ports (4 + 8 + 12 + 16 + 16 + 60), 500 in all.
constexpr CardKind kCards[] = {
    {24, 7, false, 12},  // SLIC 24
    {16, 1, false, 2},   // SLIC 16
    {16, 13, false, 1},  // SLIC 16 Long Loop
    {8, 12, false, 1},   // SLIC 08
    {12, 4, false, 1},   // 4 DIGITAL 8 Ext: channels 1-4 and 9-16
    {8, 3, false, 1},    // 8 DIGITAL
    {12, 14, false, 1},  // 12 DIGITAL
    {8, 8, false, 1},    // DISA / VM
    {4, 5, true, 1},     // E & M
    {8, 9, true, 1},     // TRUNK 08
    {12, 10, true, 1},   // TRUNK 12
    {16, 2, true, 1},    // TRUNK 16
    {16, 11, true, 1},   // TRUNK 16 Long Loop
    {60, 6, true, 1},    // E1 (2) 60
};
// Must equal the port total of kCards, which ports() asserts.
constexpr int kPorts = 500;
// kDisaCode finds the voice-mail ports for system(), kE1Code collects the 60 ports that e1()
// splits into spans, and kFourDigitalCode marks the card whose channels skip 5-8.
constexpr int kDisaCode = 8;
constexpr int kE1Code = 6;
constexpr int kFourDigitalCode = 4;

constexpr int kNumbers = 500;
// The counts only fit together this way: 384 extension numbers + 56 trunk numbers + 20 hunt + 20
// call-group + 20 boss numbers = kNumbers, which numbers() asserts.
constexpr int kTrunkNumbers = 56;
// Hunt groups draw 25 distinct extension rows each and outgoing groups draw 32 distinct trunk
// ports each, out of 384 and 116.
constexpr int kHuntGroups = 20, kHuntMembers = 25;
constexpr int kCallGroups = 20;
constexpr int kBossPairs = 20;
constexpr int kOutGroups = 32, kOutMembers = 32;
constexpr int kProfiles = 20;
constexpr int kClasses = 20;
constexpr int kClassGroups = 15, kClassGroupSlots = 8;
constexpr int kTenants = 32;
constexpr int kIncomingLists = 50;
constexpr int kRouteLists = 50, kRoutesPerList = 4;
constexpr int kRouteRows = 200;
constexpr int kMapRows = 200;
constexpr int kDidRows = 400;
constexpr int kSpans = 10;
constexpr int kE1Entries = 20;
constexpr int kAccounts = 200;
constexpr int kKeyGroups = 24, kKeys = 20, kDssKeys = 64;
constexpr int kMiniBarItems = 512;

const QStringList kFirstNames = {
    QStringLiteral("Anan"),   QStringLiteral("Somchai"), QStringLiteral("Malee"), QStringLiteral("Niran"),
    QStringLiteral("Pim"),    QStringLiteral("Kanya"),   QStringLiteral("Arthit"), QStringLiteral("Suda"),
    QStringLiteral("Wichai"), QStringLiteral("Lamai"),   QStringLiteral("Chai"),  QStringLiteral("Ploy"),
    QStringLiteral("Front"),  QStringLiteral("Room"),    QStringLiteral("Lobby"), QStringLiteral("Kitchen"),
    QString::fromUtf8("\u0E2A\u0E21\u0E0A\u0E32\u0E22"),  // Thai names: the file's code page
    QString::fromUtf8("\u0E21\u0E32\u0E25\u0E35"),
};
const QStringList kItems = {
    QStringLiteral("Cola"),  QStringLiteral("Water"), QStringLiteral("Beer"),   QStringLiteral("Juice"),
    QStringLiteral("Nuts"),  QStringLiteral("Chips"), QStringLiteral("Wine"),   QStringLiteral("Soda"),
    QStringLiteral("Candy"), QStringLiteral("Tea"),   QStringLiteral("Coffee"), QStringLiteral("Cookies"),
};

// card is the port's 1-based position in the shuffled card list, channel is its channel on that
// card, and key is its row key counted across all ports.
struct Port {
  int card = 0, channel = 0, code = 0;
  bool trunk = false;
  QString key;
};

// Type 0 is a port's number, whose value is the port key; types 1, 4, 5 and 6 are hunt groups, 2
// and 3 are call groups, and 7 is a boss pair, each with the group or pair index as its value.
struct Number {
  QString digits;
  int type = 0;
  QString value;  // as the file holds it
  QString name;
  QString row;    // its "Assign" row key
  bool extension = false;
};

// Holds the state that the section writers share: the ports and numbers built first, the row lists
// that later sections draw from, and the result being filled in.
class Generator {
 public:
  Generator(const QString& path, quint32 seed) : path_(path), rng_(seed) {
    out_.path = path;
    out_.seed = seed;
  }

  FullFixture run() {
    // Removing the old file first keeps keys from an earlier run out of this one; if there is no
    // file, remove() returns false, and that result is ignored.
    QFile::remove(path_);
    // batch lives for the whole run, and its commit() result decides, together with ok_, whether
    // written is set.
    platform::ProfileBatch batch;
    // The order matters: numbers() needs ports(), portTable() and system() look up numberOfPort,
    // and the later sections draw from extensionRows_, trunkRows_ and digitsOf. Reordering also
    // moves every later random draw.
    marker();
    ports();
    numbers();
    portTable();
    profiles();
    system();
    classes();
    routes();
    groups();
    tenants();
    assignAndNames();
    incoming();
    accounts();
    e1();
    did();
    keys();
    lists();
    link();
    miniBar();
    // commit() is evaluated before ok_, so the batch is committed even after a failed write;
    // written is true only if both succeed.
    out_.written = batch.commit() && ok_;
    return out_;
  }

 private:
  void put(const QString& section, const QString& key, const QString& value) {
    // WriteKey runs before ok_ is tested, so one failed write does not stop the rest, but ok_
    // stays false from then on.
    ok_ = WriteKey(path_, section, key, value) && ok_;
  }
  void put(const char* section, const QString& key, const QString& value) {
    put(QString::fromLatin1(section), key, value);
  }

  // The new-file template's settings, as File/New leaves them.
  void marker() {
    // Fixed values with no draws, so this section is the same for every seed.
    const char* const keys[][2] = {{"Chk", "TOVRIN"}, {"Port", "1"},  {"BPS", "9600"}, {"PortM", "1"},
                                   {"Tel", ""},       {"By", "1"},    {"DCPU", "0"},   {"PID", "0"},
                                   {"CID", "0"},      {"IPHost", ""}, {"IPPort", ""},  {"CUT", "0"},
                                   {"compare", "0"}};
    for (const auto& kv : keys) put(kMarkerSection, QString::fromLatin1(kv[0]), QString::fromLatin1(kv[1]));
  }

  // Cards in seeded order, numbered from 1; their ports in card and channel order, as the port
  // window's save sorts them.
  void ports() {
    // One entry per card, 26 in all. The shuffle decides which card number each kind gets, so card
    // numbers differ between seeds while port keys stay 1..500 in card order.
    QList<const CardKind*> cards;
    for (const CardKind& k : kCards)
      for (int c = 0; c < k.count; ++c) cards << &k;
    rng_.shuffle(cards);
    for (qsizetype c = 0; c < cards.size(); ++c) {
      const CardKind& k = *cards[c];
      for (int n = 1; n <= k.ports; ++n) {
        Port p;
        p.card = static_cast<int>(c) + 1;
        // The four-digital card has 12 ports on channels 1-4 and 9-16: n = 5 becomes channel 9 and
        // n = 12 becomes channel 16.
        p.channel = k.code == kFourDigitalCode && n > 4 ? n + 4 : n;
        p.code = k.code;
        p.trunk = k.trunk;
        // Keys count up across all cards, so port 1 of card 2 follows the last port of card 1.
        p.key = key3(static_cast<int>(ports_.size()) + 1);
        ports_ << p;
        out_.portKeys << p.key;
        (p.trunk ? out_.trunkPorts : out_.extensionPorts) << p.key;
        if (p.code == kE1Code) out_.e1Ports << p.key;
      }
    }
    // Checked only in debug builds.
    Q_ASSERT(ports_.size() == kPorts);
  }

  QString name(int i) {
    // A first name from the list plus i, e.g. "Ploy 17"; the counter keeps names apart even when
    // first names repeat.
    return QStringLiteral("%1 %2").arg(rng_.pick(kFirstNames)).arg(i);
  }

  // The 500 numbers: one for each extension port and for the first trunk ports, then hunt,
  // call-group and boss numbers; they take the "Assign" rows in seeded order.
  void numbers() {
    // rows is a permutation of 1..500, so the numbers take the "Assign" rows in seeded order
    // rather than in creation order.
    QList<int> rows;
    for (int r = 1; r <= kNumbers; ++r) rows << r;
    rng_.shuffle(rows);
    QList<int> extensionDigits;
    for (int d = 2000; d <= 5999; ++d) extensionDigits << d;
    // 384 distinct four-digit extension numbers out of 2000..5999.
    extensionDigits = rng_.sample(extensionDigits, static_cast<int>(out_.extensionPorts.size()));
    QList<int> serviceDigits;  // trunk, hunt, call-group and boss numbers
    for (int d = 600; d <= 999; ++d) serviceDigits << d;
    // 116 distinct numbers out of 600..999: 56 for trunk ports and 60 for the groups below, taken
    // in turn through service.
    serviceDigits = rng_.sample(serviceDigits, kNumbers - static_cast<int>(out_.extensionPorts.size()));

    int trunks = 0, ext = 0, service = 0;
    for (const Port& p : ports_) {
      // Only the first 56 trunk ports in port order get a number; the other 60 have none, and
      // their port record carries F there.
      if (p.trunk && trunks == kTrunkNumbers) continue;
      Number n;
      n.digits = num(p.trunk ? serviceDigits[service++] : extensionDigits[ext++]);
      n.type = 0;
      n.value = p.key;
      // ext has just been incremented, so extension names count from 1.
      n.name = p.trunk ? QStringLiteral("Trunk %1/%2").arg(p.card).arg(p.channel) : name(ext);
      trunks += p.trunk ? 1 : 0;
      n.extension = !p.trunk;
      numbers_ << n;
      // portOfNumber_ grows only here, so its index i matches numbers_[i] for the 440 port
      // numbers.
      portOfNumber_ << p.key;
    }
    const int huntTypes[] = {1, 4, 5, 6};
    // huntTypes[g % 4] cycles 4, 5, 6, 1 for g = 1, 2, 3, 4. Call groups alternate type 3 for odd
    // g and type 2 for even g. The short initializers leave row empty until the loop below and
    // extension false.
    for (int g = 1; g <= kHuntGroups; ++g)
      numbers_ << Number{num(serviceDigits[service++]), huntTypes[g % 4], num(g), QStringLiteral("Hunt %1").arg(g), {}};
    for (int g = 1; g <= kCallGroups; ++g)
      numbers_ << Number{num(serviceDigits[service++]), 2 + g % 2, key2(g), QStringLiteral("Pickup %1").arg(g), {}};
    for (int b = 1; b <= kBossPairs; ++b)
      numbers_ << Number{num(serviceDigits[service++]), 7, num(b), QStringLiteral("Boss %1").arg(b), {}};
    Q_ASSERT(numbers_.size() == kNumbers);
    // Number i gets row rows[i]. numberOfPort maps a port key to that row, and digitsOf and nameOf
    // are keyed by row, so later sections can go from a port or a row to the digits.
    for (int i = 0; i < kNumbers; ++i) {
      numbers_[i].row = key3(rows[i]);
      if (i < portOfNumber_.size()) out_.numberOfPort[portOfNumber_[i]] = numbers_[i].row;
      out_.digitsOf[numbers_[i].row] = numbers_[i].digits;
      out_.nameOf[numbers_[i].row] = numbers_[i].name;
      // trunkRows_ takes only the numbers of trunk ports; hunt, call-group and boss numbers fall
      // into neither list.
      if (numbers_[i].extension) extensionRows_ << numbers_[i].row;
      else if (i < portOfNumber_.size()) trunkRows_ << numbers_[i].row;
    }
    for (int r = 1; r <= kNumbers; ++r) out_.numberKeys << key3(r);
  }

  // Call-forward, ring time, password and voice-mail settings on extension ports; incoming
  // lists on trunk ports.
  void portTable() {
    // Every record has the same 23 fields: fields used only by extensions are F on trunk ports,
    // and the two incoming-list fields are F on extension ports.
    put("Port_Def", QStringLiteral("Max"), num(kPorts));
    put("Port_Def", QStringLiteral("Now"), num(kPorts));
    for (const Port& p : ports_) {
      QStringList f;
      // The profile (1..20) and tenant (1..32) fields refer to the PortConfig rows and tenant
      // slots written below.
      f << num(p.card) << num(p.channel) << num(p.code) << num(rng_.range(1, kProfiles))
        << num(rng_.range(1, kTenants)) << (p.trunk ? QStringLiteral("F") : num(rng_.range(1, kCallGroups)));
      for (int i = 0; i < 2; ++i) f << (p.trunk ? key3(rng_.range(1, kIncomingLists)) : QStringLiteral("F"));
      f << (!p.trunk && rng_.chance(10) ? QStringLiteral("1") : QStringLiteral("0"));
      for (int i = 0; i < 5; ++i)
        f << (!p.trunk && rng_.chance(25) ? rng_.digits(rng_.range(3, 12), "0123456789") : QStringLiteral("F"));
      f << (p.trunk ? QStringLiteral("F") : num(rng_.range(10, 60)));
      // The port's "Assign" row, or F for trunk ports left without a number.
      f << out_.numberOfPort.value(p.key, QStringLiteral("F"));
      f << (p.trunk ? QStringLiteral("F") : rng_.digits(4, "0123456789"));
      // vmUse 0 (about a quarter of extension ports, and every trunk port) writes four F; 1-3
      // writes four drawn values, and vmUse itself follows them.
      const int vmUse = p.trunk ? 0 : rng_.below(4);
      if (vmUse > 0)
        f << num(rng_.range(1, 9)) << num(rng_.range(1, 4)) << num(rng_.below(3)) << num(rng_.below(2));
      else
        f << QStringLiteral("F") << QStringLiteral("F") << QStringLiteral("F") << QStringLiteral("F");
      f << num(vmUse) << (!p.trunk && rng_.chance(20) ? QStringLiteral("1") : QStringLiteral("F"));
      put("Port_Def", p.key, join(f));
    }
  }

  void profiles() {
    put("PortConfig", QStringLiteral("Max"), num(kProfiles));
    put("PortConfig", QStringLiteral("Now"), num(kProfiles));
    for (int n = 1; n <= kProfiles; ++n) {
      QStringList f;
      // The two class-group keys come from 1..15, so they point at rows that classes() writes to
      // COR_Group.
      f << key2(rng_.range(1, kClassGroups)) << key2(rng_.range(1, kClassGroups)) << num(rng_.below(2))
        << num(rng_.below(3)) << num(rng_.below(4)) << num(rng_.below(5)) << num(rng_.range(10, 120))
        << num(rng_.range(10, 120)) << num(rng_.below(3));
      // 30% of profiles name the digits of a random extension; digitsOf is filled by numbers(), so
      // this must run after it.
      f << (rng_.chance(30) ? out_.digitsOf.value(extensionRows_[rng_.below(static_cast<int>(extensionRows_.size()))])
                            : QStringLiteral("F"));
      f << num(rng_.below(2)) << num(rng_.below(4));
      for (int i = 0; i < 5; ++i) f << num(rng_.below(2));
      f << num(rng_.range(1, 5)) << num(rng_.range(1, 60));
      put("PortConfig", key2(n), join(f));
    }
  }

  // Finds the nth port, counting from 0, with the DISA / VM code in port order. The one 8-port
  // DISA card means nth 0 and 1 both exist; if fewer are found, the first port is returned.
  const Port& disaPort(int nth) const {
    int seen = 0;
    for (const Port& p : ports_)
      if (p.code == kDisaCode && seen++ == nth) return p;
    return ports_.front();
  }

  void system() {
    const QString s = QStringLiteral("SystemConfig");
    // PABX mode: fields 7 and 20 share a byte; busy transfer to the operator's number, which
    // the record names by the number's port.
    QStringList pbx;
    // revision is drawn once and written as both field 7 and field 20, so the two always agree.
    const QString revision = num(rng_.below(2));
    for (int i = 1; i <= 6; ++i) pbx << num(rng_.below(2));
    pbx << revision << num(rng_.below(2)) << num(rng_.range(1, 3)) << num(rng_.range(0, 9));
    for (int i = 0; i < 3; ++i) pbx << num(rng_.below(2));
    // numberOfPort.key() searches by value for the port whose number is the first extension row,
    // which is the number of the first extension port in port order.
    pbx << QStringLiteral("1") << num(rng_.below(2)) << QStringLiteral("0") << out_.numberOfPort.key(extensionRows_.front());
    pbx << num(rng_.below(2)) << num(rng_.below(2)) << revision;
    put(s, QStringLiteral("Pbx"), join(pbx));

    // Draws 0..maxHundredths hundredths and writes them as units.hundredths: 507 gives "5.07" and
    // 5 gives "0.05".
    auto money = [this](int maxHundredths) {
      const int v = rng_.range(0, maxHundredths);
      return QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
    };
    const char* const percents[] = {"0", "7", "10", "15.5", "2.25", "0.5"};
    QStringList bill;
    bill << num(rng_.range(1, 99));
    for (int i = 0; i < 4; ++i) bill << num(rng_.below(2));
    for (int i = 0; i < 3; ++i) bill << QString::fromLatin1(percents[rng_.below(6)]);
    bill << num(rng_.range(1, 10)) << num(rng_.range(1, 10)) << num(rng_.range(1, 10));
    bill << money(500) << money(500) << QStringLiteral("0") << money(500) << QStringLiteral("0") << QStringLiteral("0");
    bill << num(60) << num(30) << num(30) << num(60) << num(90);
    bill << num(rng_.below(2)) << money(2000) << num(rng_.below(2));
    put(s, QStringLiteral("Billing"), join(bill));
    put(s, QStringLiteral("CCode"), key3(rng_.range(1, 4)));

    // Voice mail and recording reach the first two DISA / VM ports by their numbers.
    const Port& vm = disaPort(0);
    // VMNum and RecNum are the digits of the numbers of DISA ports 0 and 1, looked up port key →
    // row → digits; card and port give the first one's position.
    put(s, QStringLiteral("VMNum"), out_.digitsOf.value(out_.numberOfPort.value(vm.key)));
    put(s, QStringLiteral("RecNum"), out_.digitsOf.value(out_.numberOfPort.value(disaPort(1).key)));
    put(s, QStringLiteral("card"), num(vm.card));
    put(s, QStringLiteral("port"), num(vm.channel));

    for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
      // Opening time is HHMM with the hour 06-09 zero-padded and minutes 00, 15, 30 or 45, and
      // closing hours run 17-22, e.g. "0730|1815".
      const QString open = QStringLiteral("%1%2").arg(rng_.range(6, 9), 2, 10, QLatin1Char('0')).arg(rng_.pick(QList<int>{0, 15, 30, 45}), 2, 10, QLatin1Char('0'));
      const QString close = QStringLiteral("%1%2").arg(rng_.range(17, 22)).arg(rng_.pick(QList<int>{0, 15, 30, 45}), 2, 10, QLatin1Char('0'));
      put(s, QString::fromLatin1(day), open + QLatin1Char('|') + close);
    }
    // Days run 1..28 in every month, so every candidate is a real date. Of the 336 candidates, 50
    // distinct ones are chosen and sorted so the W rows come in calendar order.
    QList<int> days;  // month * 100 + day, 50 distinct holidays
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 28; ++d) days << m * 100 + d;
    days = rng_.sample(days, 50);
    std::sort(days.begin(), days.end());
    for (int k = 1; k <= 50; ++k)
      put(s, QLatin1Char('W') + key2(k), key2(days[k - 1] / 100) + QLatin1Char('|') + key2(days[k - 1] % 100));
  }

  // Barred and allowed dial prefixes of the 20 classes, and the 15 class groups.
  void classes() {
    put("COR", QStringLiteral("Max"), num(kClasses));
    const char* const heads[] = {"0", "00", "001", "009", "1", "19", "*", "#", "*9", "#1", "02", "08", "9"};
    // Two passes with the same count, keyed key2(c) and "A" + key2(c). Each holds 3-6 prefixes
    // from heads, half of them with one or two digits appended, and a list may repeat an entry.
    for (const char* prefix : {"", "A"}) {
      for (int c = 1; c <= kClasses; ++c) {
        QStringList list;
        for (int i = rng_.range(3, 6); i > 0; --i)
          list << QString::fromLatin1(heads[rng_.below(13)]) + (rng_.chance(50) ? rng_.digits(rng_.range(1, 2), "0123456789") : QString());
        put("COR", QString::fromLatin1(prefix) + key2(c), join(list));
      }
    }
    put("COR_Group", QStringLiteral("Max"), num(kClassGroups));
    QList<int> all;
    for (int c = 1; c <= kClasses; ++c) all << c;
    for (int g = 1; g <= kClassGroups; ++g) {
      // Each class group holds 8 distinct classes out of 20, sorted as numbers before they become
      // keys.
      QList<int> members = rng_.sample(all, kClassGroupSlots);
      std::sort(members.begin(), members.end());
      QStringList keys;
      for (int m : members) keys << key2(m);
      put("COR_Group", key2(g), join(keys));
    }
  }

  // 200 dialling patterns to route lists (or straight to extensions), 50 lists of 4 routes,
  // 200 routes to outgoing groups.
  void routes() {
    put("Route_Map_Digit", QStringLiteral("Max"), num(kMapRows));
    std::set<QString> patterns;
    for (int i = 1; i <= kMapRows; ++i) {
      QString pattern;
      // Patterns have 1-4 characters from digits, * and #. A repeat is redrawn until the set
      // insert succeeds, so all 200 differ, and there are far more such patterns than 200.
      do {
        pattern = rng_.digits(rng_.range(1, 4), "0123456789*#");
      } while (!patterns.insert(pattern).second);
      // One row in ten gets "101" instead of a list key; the others cycle through lists 1..50, so
      // i = 51 points at list 1 again.
      const QString list = rng_.chance(10) ? QStringLiteral("101") : key2((i - 1) % kRouteLists + 1);
      put("Route_Map_Digit", key3(i),
          join({pattern, num(rng_.below(4)), list, num(rng_.below(3)), num(rng_.chance(70) ? 0 : rng_.range(1, 254))}));
    }
    put("Route_List", QStringLiteral("Max"), num(kRouteLists));
    // List l stores 1 + 4·l: 5 for list 1 and 201 for list 50.
    for (int l = 1; l <= kRouteLists; ++l) put("Route_List", key2(l), num(1 + kRoutesPerList * l));
    put("Route", QStringLiteral("Max"), num(kRouteRows));
    for (int r = 1; r <= kRouteRows; ++r) {
      QStringList f;
      f << key2(rng_.range(1, kOutGroups)) << num(rng_.below(4));
      // 30% of routes get a day, a date, a month and a 0800-1730 window; the rest write 0 and four
      // F, which keeps every route at 9 fields.
      if (rng_.chance(30)) {
        f << num(rng_.range(1, 7)) << num(rng_.range(1, 28)) << num(rng_.range(1, 12));
        f << QStringLiteral("0800") << QStringLiteral("1730");
      } else {
        f << QStringLiteral("0") << QStringLiteral("F") << QStringLiteral("F") << QStringLiteral("F") << QStringLiteral("F");
      }
      f << (rng_.chance(40) ? rng_.digits(rng_.range(1, 6), "0123456789") : QStringLiteral("F"));
      f << (rng_.chance(20) ? rng_.digits(rng_.range(1, 4), "0123456789") : QStringLiteral("F"));
      put("Route", key3(r), join(f));
    }
  }

  void groups() {
    put("HuntGroup", QStringLiteral("Max"), num(kHuntGroups));
    put("HuntGroup", QStringLiteral("Now"), num(kHuntGroups * kHuntMembers));
    for (int g = 1; g <= kHuntGroups; ++g)
      put("HuntGroup", key2(g), join(rng_.sample(extensionRows_, kHuntMembers)));
    put("Group_Out", QStringLiteral("Max"), num(kOutGroups));
    put("Group_Out", QStringLiteral("Max_Group_Out"), num(kOutGroups * kOutMembers));
    put("Group_Out", QStringLiteral("Now"), num(kOutGroups * kOutMembers));
    for (int g = 1; g <= kOutGroups; ++g) {
      // Each group gets 32 distinct trunk port keys out of the 116, sorted as strings;
      // Max_Group_Out and Now both hold 32 × 32 = 1024.
      QStringList members = rng_.sample(out_.trunkPorts, kOutMembers);
      std::sort(members.begin(), members.end());
      put("Group_Out", key2(g), join(members));
    }
  }

  // Which tenants may reach which: one 16-bit mask per key, two keys per tenant and direction.
  void tenants() {
    put("Tenan", QStringLiteral("Max"), num(kTenants));
    // Keys run 101..132, 201..232, 301..332 and 401..432. Each value is a 16-character binary
    // string, e.g. 5 gives 0000000000000101.
    for (int base : {100, 200, 300, 400})
      for (int r = 1; r <= kTenants; ++r)
        put("Tenan", num(base + r), QString::number(rng_.below(0x10000), 2).rightJustified(16, QLatin1Char('0')));
  }

  void assignAndNames() {
    put("Assign", QStringLiteral("Max"), num(kNumbers));
    put("Assign", QStringLiteral("Now"), num(kNumbers));
    put("Name", QStringLiteral("Max"), num(kNumbers));
    put("Name", QStringLiteral("Now"), num(kNumbers));
    // byRow is indexed by row number, with slot 0 unused. Because rows is a permutation of 1..500,
    // every slot gets exactly one number; this needs row.toInt() to give back the number that key3
    // was built from.
    QList<const Number*> byRow(kNumbers + 1, nullptr);
    for (const Number& n : numbers_) byRow[n.row.toInt()] = &n;
    // Written in row order, not in numbers_ order; the row key appears again as the last field.
    for (int r = 1; r <= kNumbers; ++r) {
      const Number& n = *byRow[r];
      put("Assign", n.row, join({n.digits, num(n.type), n.value, num(rng_.below(10)), n.row}));
    }
    for (int r = 1; r <= kNumbers; ++r) put("Name", key3(r), byRow[r]->name);
  }

  QString extensionRow() { return rng_.pick(extensionRows_); }

  void incoming() {
    put("Incoming_List", QStringLiteral("Max"), num(kIncomingLists));
    put("Incoming_List", QStringLiteral("Now"), num(kIncomingLists));
    const QStringList kinds = {QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("3000"), QStringLiteral("F")};
    for (int i = 1; i <= kIncomingLists; ++i) {
      // Each list holds a name, an extension row, two fields that are an extension row 60% of the
      // time and otherwise one of kinds, and then F (20%) or 10-60.
      QStringList f{QStringLiteral("Incom%1").arg(i), extensionRow()};
      for (int n = 0; n < 2; ++n) f << (rng_.chance(60) ? extensionRow() : rng_.pick(kinds));
      f << (rng_.chance(20) ? QStringLiteral("F") : num(rng_.range(10, 60)));
      put("Incoming_List", key2(i), join(f));
    }
  }

  void accounts() {
    std::set<QString> codes;
    for (int a = 1; a <= kAccounts; ++a) {
      QString code;
      do {
        // Six digits with any first digit, redrawn until new, so the 200 codes all differ.
        code = rng_.digits(6, "0123456789");
      } while (!codes.insert(code).second);
      const QString port = rng_.pick(out_.extensionPorts);
      put("Account", key3(a),
          join({code, rng_.digits(4, "0123456789"), num(port.toInt()), num(rng_.range(1, kProfiles)),
                num(rng_.range(1, kTenants)), num(rng_.range(0, 3600))}));
    }
    put("BOSS", QStringLiteral("Now"), num(kBossPairs));
    // 20 distinct extension ports, each paired with a randomly picked extension row; rows may
    // repeat across pairs.
    const QStringList bosses = rng_.sample(out_.extensionPorts, kBossPairs);
    for (int b = 1; b <= kBossPairs; ++b) put("BOSS", key2(b), bosses[b - 1] + QLatin1Char('|') + extensionRow());
  }

  // Ten spans of six channels over the E1 card, and two numbering entries per span.
  void e1() {
    put("E1Map", QStringLiteral("Max"), num(kSpans));
    put("E1Map", QStringLiteral("Now"), num(kSpans));
    // 60 E1 ports over 10 spans gives a width of 6: span 1 covers e1Ports[0] to [5], and span 10
    // covers [54] to [59].
    const int width = static_cast<int>(out_.e1Ports.size()) / kSpans;
    for (int s = 1; s <= kSpans; ++s)
      put("E1Map", key2(s),
          join({out_.e1Ports[(s - 1) * width], out_.e1Ports[s * width - 1], num(rng_.below(4))}));
    put("E1Number", QStringLiteral("Max"), num(kE1Entries));
    for (int e = 1; e <= kE1Entries; ++e)
      put("E1Number", key2(e),
          join({num((e - 1) / 2 + 1), rng_.digits(rng_.range(2, 10), "0123456789*#"), num(rng_.range(1, 20))}));
  }

  // 400 ranges of ten DID numbers, mostly to numbers, some to route lists or services.
  void did() {
    put("DIDRedirect", QStringLiteral("Max"), num(kDidRows));
    for (int i = 1; i <= kDidRows; ++i) {
      // The ranges never overlap: i = 1 covers 20010-20019 and i = 400 covers 24000-24009.
      const int start = 20000 + 10 * i;
      QStringList f{num(rng_.range(1, kSpans)), num(start), num(start + 9)};
      // kind 0-5 (60%) sends the range to an extension row with type 0, kind 6-7 to a route list
      // with type 1, and kind 8-9 to type 2-4 with F as the target.
      const int kind = rng_.below(10);
      if (kind < 6) f << QStringLiteral("0") << extensionRow();
      else if (kind < 8) f << QStringLiteral("1") << key2(rng_.range(1, kRouteLists));
      else f << num(rng_.range(2, 4)) << QStringLiteral("F");
      put("DIDRedirect", key3(i), join(f));
    }
  }

  // Digits of a random extension number, or of one of the 56 trunk-port numbers.
  QString extensionDigits() { return out_.digitsOf.value(extensionRow()); }
  QString trunkDigits() { return out_.digitsOf.value(rng_.pick(trunkRows_)); }

  void keys() {
    for (int g = 1; g <= kKeyGroups; ++g) {
      QString keys;
      // The first five keys of each group are ML1..ML5 in shuffled order.
      QList<int> lines{1, 2, 3, 4, 5};
      rng_.shuffle(lines);
      for (int k = 1; k <= kKeys; ++k) {
        QString v;
        // kind is drawn for every key, the first five included. Of its 20 values, 0-8 give an
        // extension, 9-10 a dialled string, 11-12 a trunk number, 13 a three-digit trunk with
        // digits after a comma, 14-15 an outgoing group, 16 a group with digits, and 17-19 F.
        const int kind = rng_.below(20);
        if (k <= 5) v = QStringLiteral("ML%1").arg(lines[k - 1]);
        else if (kind < 9) v = QStringLiteral("EX") + extensionDigits();
        else if (kind < 11) v = QStringLiteral("TE") + rng_.digits(rng_.range(3, 20), "0123456789*#");
        else if (kind < 13) v = QStringLiteral("TR") + trunkDigits();
        else if (kind < 14) {
          const QString trunk = rng_.digits(3);
          v = QStringLiteral("TR") + trunk + QLatin1Char(',') + rng_.digits(rng_.range(1, 14), "0123456789");
        }
        else if (kind < 16) v = QStringLiteral("GO%1").arg(rng_.range(1, kOutGroups));
        else if (kind < 17) {
          const QString group = QStringLiteral("GO%1,").arg(rng_.range(1, kOutGroups));
          v = group + rng_.digits(rng_.range(1, 18), "0123456789");
        }
        else v = QStringLiteral("F");
        // Every value, the last one included, is followed by '|', unlike the records built with
        // join().
        keys += v + QLatin1Char('|');
      }
      put("Key", key2(g), keys);
      QString dss;
      for (int d = 1; d <= kDssKeys; ++d) {
        // Out of 10 values: 0-5 give an extension, 6 a dialled string, 7 a trunk number, and 8-9
        // F; there are 64 entries per group, each ending in '|'.
        const int kind = rng_.below(10);
        if (kind < 6) dss += QStringLiteral("EX") + extensionDigits();
        else if (kind < 7) dss += QStringLiteral("TE") + rng_.digits(rng_.range(1, 6), "0123456789*#");
        else if (kind < 8) dss += QStringLiteral("TR") + trunkDigits();
        else dss += QStringLiteral("F");
        dss += QLatin1Char('|');
      }
      put("DSS", key2(g), dss);
    }
  }

  void lists() {
    for (int r = 1; r <= 24; ++r) put("DialPhone", key2(r), rng_.digits(rng_.range(3, 8), "0123456789"));
    for (int r = 1; r <= 30; ++r) put("LinkTrunk", key2(r), rng_.digits(rng_.range(3, 16), "0123456789"));
    for (int r = 1; r <= 10; ++r) {
      const QString first = rng_.digits(rng_.range(1, 4), "0123456789");
      put("VMCallBack", key2(r), first + QLatin1Char('|') + rng_.digits(rng_.range(1, 4), "0123456789"));
    }
    QStringList steps;
    // Seven numbers from 1-510, joined by '|'.
    for (int k = 0; k < 7; ++k) steps << num(rng_.range(1, 510));
    put("RunScript", QStringLiteral("Data"), join(steps));
  }

  void link() {
    put("TblRoute", QStringLiteral("PID"), num(rng_.range(0, 14)));
    put("TblRoute", QStringLiteral("GW"), num(rng_.range(1, 15)));
    for (int k = 1; k <= 16; ++k) put("TblRoute", key2(k), QStringLiteral("%1|%2").arg(rng_.range(1, 15)).arg(rng_.below(2)));
    // Two bytes in hex, upper-cased and not padded, so 10 gives "A" and 171 gives "AB".
    put("IP", QStringLiteral("MAC"), QStringLiteral("%1|%2").arg(rng_.below(256), 0, 16).arg(rng_.below(256), 0, 16).toUpper());
    // A 192.168 address with '|' between its parts.
    put("IP", QStringLiteral("IP"), QStringLiteral("192|168|%1|%2").arg(rng_.range(0, 254)).arg(rng_.range(1, 254)));
  }

  void miniBar() {
    for (int i = 1; i <= kMiniBarItems; ++i)
      put("MiniBar", key3(i), QStringLiteral("%1 %2|%3").arg(rng_.pick(kItems)).arg(i).arg(rng_.range(1, 500) * 5));
  }

  QString path_;
  Rng rng_;
  FullFixture out_;
  // Starts true and only ever turns false, through put().
  bool ok_ = true;
  QList<Port> ports_;
  QList<Number> numbers_;        // ports' numbers first, in port order
  QStringList portOfNumber_;     // the port of numbers_[i] while i is below its size
  QStringList extensionRows_;    // "Assign" rows of the extension numbers
  QStringList trunkRows_;        // "Assign" rows of the trunk ports' numbers
};

}  // namespace

// Each call builds a fresh Generator, so the same seed draws the same values for the whole file.
FullFixture WriteFullFixture(const QString& path, quint32 seed) { return Generator(path, seed).run(); }

}  // namespace fixture
