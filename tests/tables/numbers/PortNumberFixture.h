#pragma once
// A full-size configuration for the port and number tables, made from a seed: 500 port rows
// (whole cards of every type, the last rows empty), up to 500 number rows bound to ports,
// groups and boss numbers, with names, and every table that refers to a port or a number row
// (outgoing trunk and hunt groups, E1 mapping, boss pairs, accounts, incoming lists, DID
// redirections). Every port carries a unique password and every number row a unique name, so a
// test can tell where each row went after a save.

#include <QString>
#include <QStringList>

#include <random>

#include "platform/ProfileFile.h"
#include "shell/ConfigFile.h"
#include "tables/numbers/PortTable.h"
#include "tables/numbers/TableRows.h"

namespace tables::test {

inline QString portTag(int key) { return QString::number(1000 + key); }

struct PortNumberFixture {
  QString path;
  int ports = 0;    // port rows holding a card
  int numbers = 0;  // number rows in use

  PortNumberFixture(const QString& file, unsigned seed) : path(file) {
    platform::ProfileBatch batch;
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto put = [&](const char* section, const QString& key, const QString& value) {
      WriteKey(path, QString::fromLatin1(section), key, value);
    };
    put("Chk_Tovrin", QStringLiteral("Chk"), QStringLiteral("TOVRIN"));

    // Incoming lists (names first: ports refer to them by key).
    put("Incoming_List", QStringLiteral("Max"), QStringLiteral("50"));
    put("Incoming_List", QStringLiteral("Now"), QStringLiteral("50"));

    // Ports: whole cards until about 470 rows hold one.
    const QStringList cards = cardTypeChoices();
    QList<int> trunkPorts, linePorts;
    QList<std::pair<int, int>> e1Spans;
    put("Port_Def", QStringLiteral("Max"), QStringLiteral("500"));
    put("Port_Def", QStringLiteral("Now"), QStringLiteral("500"));
    QList<PortRow> rows;
    for (int card = 1; card <= 40; ++card) {
      const QString type = cards[pick(0, static_cast<int>(cards.size()) - 1)];
      QList<PortRow> one;
      for (int i = 0; i < 500; ++i) one << PortRow{};
      insertCard(one, QString::number(card), type, [] { return false; });
      int n = 0;
      while (n < one.size() && !one[n].cell[kPortCard].isEmpty()) ++n;
      if (rows.size() + n > 470) break;
      for (int i = 0; i < n; ++i) rows << one[i];
      if (type.startsWith(QLatin1String("E1")))
        e1Spans << std::pair{static_cast<int>(rows.size()) - n + 1, static_cast<int>(rows.size())};
    }
    ports = static_cast<int>(rows.size());
    QStringList portNumber(ports + 1);
    for (int p = 1; p <= ports; ++p) {
      const PortRow& r = rows[p - 1];
      if (isTrunkTypeText(r.cell[kPortType])) trunkPorts << p;
      else if (r.cell[kPortType] != QLatin1String("DISA / VM")) linePorts << p;
    }

    // Number rows: most line ports get a number, then groups and boss numbers.
    int j = 0;
    int next = 200;
    auto number = [&](const QString& type, const QString& value) {
      ++j;
      next += pick(1, 3);
      const QString company = pick(0, 3) ? QString::number(pick(1, 4)) : QStringLiteral("F");
      put("Assign", key3(j), QStringLiteral("%1|%2|%3|%4|%5").arg(next).arg(type, value, company, key3(j)));
      put("Name", key3(j), QStringLiteral("N%1").arg(j));
      return j;
    };
    for (int p : linePorts)
      if (pick(0, 9) < 7 && j < 420) portNumber[p] = key3(number(QStringLiteral("0"), key3(p)));
    QList<int> groupRows, bossRows;
    for (int g = 0; g < 30; ++g) {
      const int code = pick(1, 6);
      groupRows << number(QString::number(code), code == 2 || code == 3 ? key2(pick(1, 99)) : QString::number(pick(1, 20)));
    }
    for (int b = 0; b < 8; ++b) bossRows << number(QStringLiteral("7"), QString::number(pick(1, 20)));
    numbers = j;
    put("Assign", QStringLiteral("Max"), QStringLiteral("500"));
    put("Assign", QStringLiteral("Now"), QStringLiteral("500"));
    put("Name", QStringLiteral("Max"), QStringLiteral("500"));
    put("Name", QStringLiteral("Now"), QLatin1Char(' ') + QString::number(j));
    // A boss number rings a line port: the port names the boss row.
    for (int b = 0; b < 3 && b < bossRows.size(); ++b)
      for (int p : linePorts)
        if (portNumber[p].isEmpty()) {
          portNumber[p] = key3(bossRows[b]);
          portNumber[p].prepend(QLatin1Char('#'));  // marks a boss binding, cut below
          break;
        }

    for (int p = 1; p <= ports; ++p) {
      const PortRow& r = rows[p - 1];
      const QString f16 = portNumber[p].isEmpty() ? QStringLiteral("F") : QString(portNumber[p]).remove(QLatin1Char('#'));
      auto list = [&] { return pick(0, 2) ? key3(pick(1, 30)) : QStringLiteral("F"); };
      const QStringList f = {r.cell[kPortCard], r.cell[kPortChannel], portTypeCode(r.cell[kPortType]),
                             QString::number(pick(1, 20)), QString::number(pick(1, 32)), key2(pick(1, 99)),
                             list(), list(), QString::number(pick(0, 1)), QStringLiteral("F"), QStringLiteral("F"),
                             QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F"), QString::number(pick(1, 9)),
                             f16, portTag(p), QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F"),
                             QStringLiteral("F"), QStringLiteral("F"), pick(0, 4) ? QStringLiteral("F") : QStringLiteral("1")};
      put("Port_Def", key3(p), f.join(QLatin1Char('|')));
    }

    auto anyNumberRow = [&] { return key3(pick(1, j)); };
    for (int k = 1; k <= 30; ++k) {
      auto dest = [&] {
        const int c = pick(0, 5);
        if (c == 0) return QStringLiteral("F");
        if (c == 1) return QStringList{QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("3000")}[pick(0, 2)];
        return anyNumberRow();
      };
      put("Incoming_List", key2(k), QStringLiteral("List%1|%2|%3|%4|F").arg(k).arg(dest(), dest(), dest()));
    }

    // Hunt groups of number rows, outgoing groups of trunk ports.
    int members = 0;
    for (int g = 1; g <= 20; ++g) {
      QStringList m;
      for (int i = pick(0, 6); i > 0; --i) m << anyNumberRow();
      m.removeDuplicates();
      members += static_cast<int>(m.size());
      put("HuntGroup", key2(g), m.join(QLatin1Char('|')));
    }
    put("HuntGroup", QStringLiteral("Max"), QStringLiteral("20"));
    put("HuntGroup", QStringLiteral("Now"), QString::number(members));
    members = 0;
    for (int g = 1; g <= 32; ++g) {
      QStringList m;
      if (g <= 10 && !trunkPorts.isEmpty())
        for (int i = pick(0, 8); i > 0; --i) m << key3(trunkPorts[pick(0, static_cast<int>(trunkPorts.size()) - 1)]);
      m.removeDuplicates();
      members += static_cast<int>(m.size());
      put("Group_Out", key2(g), m.join(QLatin1Char('|')));
    }
    put("Group_Out", QStringLiteral("Max"), QStringLiteral("32"));
    put("Group_Out", QStringLiteral("Now"), QString::number(members));
    put("Group_Out", QStringLiteral("Max_Group_Out"), QStringLiteral("1024"));

    put("E1Map", QStringLiteral("Max"), QStringLiteral("10"));
    put("E1Map", QStringLiteral("Now"), QStringLiteral("10"));
    for (int e = 1; e <= 10; ++e) {
      if (e <= e1Spans.size()) put("E1Map", key2(e), QStringLiteral("%1|%2|0").arg(key3(e1Spans[e - 1].first), key3(e1Spans[e - 1].second)));
      else put("E1Map", key2(e), QString());
    }
    auto anyPort = [&] { return key3(pick(1, ports)); };
    for (int b = 1; b <= 20; ++b)
      if (pick(0, 1)) put("BOSS", key2(b), QStringLiteral("%1|%2").arg(anyPort(), anyNumberRow()));
    for (int a = 1; a <= 200; ++a)
      if (pick(0, 4) == 0) put("Account", key3(a), QStringLiteral("%1|%2|%3|F|F|F").arg(pick(100, 999)).arg(pick(10, 99)).arg(anyPort()));
    put("DIDRedirect", QStringLiteral("Max"), QStringLiteral("400"));
    for (int d = 1; d <= 60; ++d) {
      const bool toNumber = pick(0, 3) > 0;
      put("DIDRedirect", key3(d), QStringLiteral("F|%1|%2|%3|%4").arg(d * 10).arg(d * 10 + 9)
                                      .arg(toNumber ? 0 : 1).arg(toNumber ? anyNumberRow() : QString::number(pick(1, 9))));
    }
    batch.commit();
  }
};

}  // namespace tables::test
