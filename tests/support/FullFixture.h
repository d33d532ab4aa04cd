#pragma once
// A full-size configuration file for window tests and benchmarks: every table of the exchange at
// its capacity, values drawn from a seed, and references between the tables that all lead to
// rows that exist. The file is written key by key through the program's own profile writer (CR
// LF lines, the sections' and keys' own spellings, the "Chk_Tovrin" marker), and its values are
// in the form the get-all writes them, so a send-all and get-all of it give the same keys back.
//
// Usage:
//   const fixture::FullFixture f = fixture::WriteFullFixture(dir.filePath("full.tov"), 7);
//   ASSERT_TRUE(f.written);
//   f.portKeys / f.numberKeys / f.numberOfPort ... name the rows; ReadSections(f.path) reads
//   the whole file for a before/after comparison; BrokenReferences(path) lists references
//   that lead nowhere (empty for the generated file).
//
// What the file holds (configuration version 1.10):
//   Port_Def       500 ports on 26 cards of 14 kinds (SLIC, digital, DISA / VM, E & M, trunk,
//                  E1): 384 extension ports, 116 trunk-side ports (60 of them E1)
//   Assign / Name  500 numbers, each with a name: 384 extension and 56 trunk numbers bound to
//                  ports, 20 hunt, 20 call-group and 20 boss numbers (rows in seeded order)
//   PortConfig 20 profiles, COR 20 + 20 classes, COR_Group 15 groups, HuntGroup 20 x 25 members,
//   Group_Out 32 x 32 trunk ports, Route_Map_Digit 200 rows (with time limits), Route_List 50
//   lists of 4 routes, Route 200 rows, Incoming_List 50, DIDRedirect 400, E1Map 10 spans,
//   E1Number 20, Tenan 4 x 32 masks, Account 200, BOSS 20 pairs, Key and DSS 24 groups,
//   DialPhone 24, LinkTrunk 30, VMCallBack 10, RunScript, TblRoute (PID, GW, 16 links), IP,
//   MiniBar 512 items, and SystemConfig (PABX mode, its busy DID calls to the number of the
//   first extension port; billing, country, voice-mail and record numbers, day and night times,
//   50 holidays, voice-mail card and port).

#include <QMap>
#include <QString>
#include <QStringList>

namespace fixture {

// The configuration version whose record layouts the values are in.
inline constexpr int kFullFixtureVersion = 110;

struct FullFixture {
  bool written = false;  // false when the file could not be written
  QString path;
  quint32 seed = 0;

  QStringList portKeys;        // "001" to "500", every port row in file order
  QStringList extensionPorts;  // ports of extension-side cards (each has a number)
  QStringList trunkPorts;      // ports of trunk, E & M and E1 cards (outgoing group members)
  QStringList e1Ports;         // ports of the E1 card (type "6")
  QStringList numberKeys;      // "001" to "500", every "Assign" row (each has a name row)
  QMap<QString, QString> numberOfPort;  // port key -> "Assign" row key, for ports with a number
  QMap<QString, QString> digitsOf;      // "Assign" row key -> the number's digits
  QMap<QString, QString> nameOf;        // "Assign" row key -> the name text of its "Name" row
};

// Writes the full-size configuration of `seed` to `path`, replacing any file there. The same
// seed gives the same file, byte for byte.
FullFixture WriteFullFixture(const QString& path, quint32 seed = 1);

// Sections of a configuration file: name -> (key -> value), names as spelt in the file.
using Sections = QMap<QString, QMap<QString, QString>>;
Sections ReadSections(const QString& path);

// Whether a key is a count key ("Max", "Now", "Max_Group_Out"), not a row.
bool IsCountKey(const QString& key);

// The row keys of a section ("Max", "Now" and other count keys left out).
QStringList RowKeys(const QString& path, const QString& section);

// Every reference from one table to a row of another that leads to no row, one line each
// ("Port_Def 017 field 16: Assign 612 is missing"); empty when every reference holds.
QStringList BrokenReferences(const QString& path);

}  // namespace fixture
