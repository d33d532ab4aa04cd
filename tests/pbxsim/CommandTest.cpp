// The exchange's command layer and model, reached through the LAN transport (bare packets).
#include "Simulator.h"

#include "Fixtures.h"
#include "Peer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pbxsim;
using peer::hx;


TEST_F(Lan, LoginModesAndRefusals) {
  const struct { const char* packet; const char* reply; } steps[] = {
      {"12 FF 00 00", "21 00 00 80"},              // idle in any mode
      {"12 FF 00 0B", "21 00 00 8B 6E 00"},        // version in any mode
      {"12 FF 00 0C 12 34 56", "21 00 00 8F"},     // login in normal mode: refused
      {"12 FF 00 0A 03", "21 00 00 8F"},           // no mode 3
      {"12 FF 00 0A 01", "21 00 00 80"},
      {"12 FF 00 02 02 00", "21 00 00 8F"},        // no table before login
      {"12 FF 00 0C 12 34 57", "21 00 00 8F"},     // wrong password
      {"12 FF 00 0C 12 34 56", "21 00 00 80"},
      {"12 FF 00 12 00 00", "21 00 00 8F"},        // mini-bar read needs mode 4
      {"12 FF 00 03 00 00 00 00 00", "21 00 00 8F"},  // billing needs mode 2
      {"12 FF 00 02 1D 00", "21 00 00 8F"},        // level passwords are never read
      {"12 FF 00 02 16 00", "21 00 00 8F"},        // no table 22
      {"12 FF 00 09 23 59 06 31 12 24", "21 00 00 80"},  // clock
      {"12 FF 00 09 24 00 00 01 01 24", "21 00 00 8F"},  // hour 24
      {"12 FF 00 0A 00", "21 00 00 80"},                 // normal mode logs out
      {"12 FF 00 09 23 59 06 31 12 24", "21 00 00 8F"},
  };
  for (const auto& s : steps) EXPECT_EQ(ask(s.packet).toHex(' '), hx(s.reply).toHex(' ')) << s.packet;
  EXPECT_EQ(sim.exchange().clock(), hx("23 59 06 31 12 24"));
  EXPECT_EQ(sim.exchange().mode(), 0);
}

TEST_F(Lan, LevelPasswordsSentAsTablesLogInAtTheirLevel) {
  login(1);
  EXPECT_EQ(sendPieces(0x01, hx("1E 00 03 00 43 21 FF")), hx("21 00 00 80"));  // level 2 := 4321
  EXPECT_EQ(sim.exchange().levelPassword(2), hx("43 21 FF"));
  EXPECT_EQ(ask("12 FF 00 0C 43 21 FF"), hx("21 00 00 80"));
  EXPECT_EQ(sim.exchange().loginLevel(), 2);
  sim.faults().rejectPasswordSilently = true;
  EXPECT_EQ(ask(hx("12 FF 00 0C 99 99 99"), 300), QByteArray());
  EXPECT_FALSE(sim.exchange().loggedIn());
}

TEST_F(Lan, TableIsFetchedInPiecesEachAfterThePcsOk) {
  QByteArray port(27500, '\0');
  for (int i = 0; i < port.size(); ++i) port[i] = char(i * 7);
  ASSERT_TRUE(sim.exchange().setTable(4, port));
  login(1);
  QByteArray r = ask("12 FF 00 02 04 00");
  ASSERT_EQ(r.left(9), hx("21 00 00 82 00 04 00") + word(27500));
  QByteArray got = r.mid(9);
  int pieces = 1;
  while (got.size() < port.size()) {
    r = ask("12 FF FF 80");  // the PC's OK brings the next piece
    ASSERT_EQ(r.left(4), hx("21 00 00 8E")) << pieces;
    ASSERT_EQ(quint8(r[4]), pieces % 256);
    ASSERT_LE(r.size(), 64);
    got += r.mid(5);
    ++pieces;
  }
  EXPECT_EQ(got, port);
  EXPECT_EQ(pieces, 1 + (27500 - 55 + 58) / 59);
  EXPECT_EQ(ask(hx("12 FF FF 80"), 200), QByteArray());  // nothing after the last piece
  EXPECT_EQ(sim.commands(0x80).size(), pieces);
}

TEST_F(Lan, TableSentInPiecesIsStoredAndCheckedForLength) {
  login(1);
  QByteArray cor(1064, '\0');
  for (int i = 0; i < cor.size(); ++i) cor[i] = char(i);
  EXPECT_EQ(sendPieces(0x01, hx("05 00") + word(1064) + cor), hx("21 00 00 80"));
  EXPECT_EQ(sim.exchange().table(5), cor);
  const QList<Command> sent = sim.commands(0x01);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].pieces, 19);  // 18 full pieces and a last one
  EXPECT_EQ(sent[0].payload.size(), 1068);
  // Wrong length for this version, unknown table, table missing at this version.
  sim.exchange().setVersion(102);
  EXPECT_EQ(sendPieces(0x01, hx("0C 00") + word(256) + QByteArray(256, 'x')), hx("21 00 00 8F"));
  EXPECT_EQ(sendPieces(0x01, hx("0C 00") + word(64) + QByteArray(64, 'x')), hx("21 00 00 80"));
  EXPECT_EQ(sendPieces(0x01, hx("2E 00") + word(3) + hx("01 02 03")), hx("21 00 00 8F"));
  EXPECT_EQ(sendPieces(0x01, hx("05 00") + word(1064) + QByteArray(100, 'x')), hx("21 00 00 8F"));
}

TEST_F(Lan, EnquiryAnswersTheNextExpectedPieceAndRepeatsAreAnsweredAgain) {
  login(1);
  // No piece under way after the one-piece login: 0, which the PC reads as "send it again"
  // (1 would tell it that the first piece of its next command had arrived).
  EXPECT_EQ(ask("12 FF 00 0D"), hx("21 00 00 89 00"));
  QByteArray first = hx("12 FF 00 01 00 05 00") + word(1064) + QByteArray(55, 'a');
  EXPECT_EQ(ask(first), hx("21 00 00 80"));
  EXPECT_EQ(ask("12 FF 00 0D"), hx("21 00 00 89 01"));
  QByteArray second = hx("12 FF 00 0E 01") + QByteArray(59, 'b');
  EXPECT_EQ(ask(second), hx("21 00 00 80"));
  EXPECT_EQ(ask(second), hx("21 00 00 80"));             // the same piece again: answered again
  EXPECT_EQ(ask("12 FF 00 0D"), hx("21 00 00 89 02"));  // and taken once
  EXPECT_EQ(ask(hx("12 FF 00 0E 05") + QByteArray(59, 'c'), 200), QByteArray());  // out of order
  // A table of two pieces whose last piece is sent twice gets its final answer twice.
  sim.exchange().setVersion(110);
  QByteArray rec(96, 'd');
  QByteArray p1 = hx("12 FF 00 01 00 26 00") + word(96) + rec.left(55);
  QByteArray p2 = hx("12 FF 00 0E 01") + rec.mid(55);
  EXPECT_EQ(ask(p1), hx("21 00 00 80"));
  EXPECT_EQ(ask(p2), hx("21 00 00 80"));
  EXPECT_EQ(ask(p2), hx("21 00 00 80"));
  EXPECT_EQ(sim.commands(0x01).size(), 1);
  EXPECT_EQ(sim.exchange().table(38), rec);
}

TEST_F(Lan, BillingSectorsAndMiniBarItems) {
  login(2);
  EXPECT_EQ(sendPieces(0x03, hx("00 00") + word(512) + QByteArray(512, '1')), hx("21 00 00 80"));
  EXPECT_EQ(sendPieces(0x03, hx("00 01") + word(3) + "234"), hx("21 00 00 80"));
  EXPECT_EQ(sim.exchange().billingTable(0), QByteArray(512, '1') + "234");
  EXPECT_EQ(sendPieces(0x03, hx("0A 00") + word(505) + QByteArray(505, 'x')), hx("21 00 00 8F"));  // > 504
  EXPECT_EQ(sendPieces(0x03, hx("0D 00") + word(0)), hx("21 00 00 80"));  // table 13 at 110
  sim.exchange().setVersion(109);
  EXPECT_EQ(sendPieces(0x03, hx("0D 00") + word(0)), hx("21 00 00 8F"));

  login(4);
  QByteArray block = QByteArray("Cola").leftJustified(20, '\0') + hx("19 00") + QByteArray(10, '\0');
  EXPECT_EQ(sendPieces(0x11, hx("07 00") + word(32) + block), hx("21 00 00 80"));
  EXPECT_EQ(ask("12 FF 00 12 07 00"), hx("21 00 00 88 00 07 00") + block.left(22));
  EXPECT_EQ(ask("12 FF 00 12 00 02"), hx("21 00 00 8F"));  // record 512
  EXPECT_EQ(sendPieces(0x11, hx("00 02") + word(32) + block), hx("21 00 00 8F"));
  // Mini-bar items may also be sent in configuration mode (after a login).
  login(1);
  EXPECT_EQ(sendPieces(0x11, hx("08 00") + word(32) + block), hx("21 00 00 80"));
  EXPECT_EQ(sim.exchange().miniBar(8), block);
}

TEST_F(Lan, TablesLoadFromAFileOfRecords) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tables.bin"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hx("02 00") + word(20) + QByteArray(20, 'p'));
    f.write(hx("15 00") + word(3) + hx("12 34 FF"));
  }
  QString error;
  EXPECT_TRUE(sim.loadTables(path, &error)) << error.toStdString();
  EXPECT_EQ(sim.exchange().table(2), QByteArray(20, 'p'));
  EXPECT_EQ(sim.exchange().table(21), hx("12 34 FF"));
  EXPECT_EQ(sim.exchange().table(1), QByteArray(400, '\0'));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(hx("02 00") + word(21) + QByteArray(21, 'p'));
  }
  EXPECT_FALSE(sim.loadTables(path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("table 2"))) << error.toStdString();
}
