// No password byte reaches "send.log": the check-password payload and the level-password
// tables 29-31 are written as "*" on every connection type and in every trace line.

#include "LinkFixture.h"

#include <QRegularExpression>

namespace testlink {
namespace {

class RedactionTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    virtualTime();
  }
  // True when the log holds the password bytes in any of the forms a line could carry them.
  bool leaks() const {
    const QString all = log.all();
    return all.contains(QStringLiteral("34h")) || all.contains(QStringLiteral("34H")) ||
           all.contains(QStringLiteral("-52-")) || all.contains(QStringLiteral("56h")) ||
           all.contains(QStringLiteral("56H")) || all.contains(QStringLiteral("-86-"));
  }
  // The "Recv:" lines of the LAN reads so far.
  QStringList recvLines() const { return log.lines.filter(QRegularExpression(QStringLiteral("^Recv: "))); }
  // A fresh LAN window with the trace on, table `asked` asked for (0: none), then `reads`.
  void readOnLan(int asked, const QList<QByteArray>& reads) {
    SetUp();
    log.lines.clear();
    TraceOn = true;
    openWindow(Lan, windows::kConnect, false);
    if (asked) transfer().newAnswer(DataRequest::Table, asked);
    for (const QByteArray& read : reads) socketReceiver().arrival(Lan, read);
  }
  // A fresh serial window with the trace on, table `asked` asked for (0: none), fed `line`; the
  // lines of modem text it writes (each ended by a carriage return outside frames), as characters.
  QStringList readOnSerial(const QByteArray& line, int asked = 0) {
    SetUp();
    log.lines.clear();
    TraceOn = true;
    openWindow(Serial, windows::kConnect, false);
    dataLink().ResetLink(1, 0);
    if (asked) transfer().newAnswer(DataRequest::Table, asked);
    QStringList text;
    for (const char c : line) {
      const bool endsText = c == '\r' && dataLink().RxState == Idle && !dataLink().EscapePending;
      const qsizetype before = log.lines.size();
      receiveSerialBytes(QByteArray(1, c));
      if (endsText) text += log.lines.mid(before);
    }
    return text;
  }
  // The "DLS RECV:" lines of the frames so far.
  QString frameLines() const { return log.lines.filter(QRegularExpression(QStringLiteral("^DLS RECV: "))).join(QLatin1Char('\n')); }
};

// Table bytes of the pieces below: recognisable in every form a line could carry them.
const QByteArray kTableBytes = bytes({0x34, 0x56, 0x34, 0x56, 0x34, 0x56, 0x34, 0x56});
QByteArray firstPiece(int table, const QByteArray& tableBytes = kTableBytes) {
  return reply(0x82, bytes({0, table, 0, static_cast<int>(tableBytes.size()), 0}) + tableBytes);
}
// A full first piece (55 table bytes) of a table of `size` bytes, and the last piece of one of 63.
QByteArray fullFirstPiece(int table, int size) {
  return reply(0x82, bytes({0, table, 0, size, 0}) + kTableBytes.repeated(7).left(55));
}
const QByteArray kLastPiece = reply(0x8E, bytes({1}) + kTableBytes);

TEST_F(RedactionTest, PasswordIsStarredOnEveryConnectionType) {
  for (const int type : {int(Serial), int(LanToSerial), int(Lan), 0}) {
    for (const int piece : {0, 1}) {
      SetUp();
      TraceOn = true;
      WritePieceSize = static_cast<quint8>(piece);
      openWindow(type);
      dataLink().ResetLink(1, 0);
      EXPECT_TRUE(commandLayerFor(type).CheckPassword({0x12, 0x34, 0x56}, 15, 15)) << type;
      EXPECT_FALSE(leaks()) << type << "\n" << log.all().toStdString();
      EXPECT_TRUE(peer->packets.contains(bytes({0x12, 0xFF, 0, 0x0C, 0x12, 0x34, 0x56}))) << type;
    }
  }
  EXPECT_TRUE(log.has(QStringLiteral("Data Out = 18-255-0-12-*-*-*-")));
}

TEST_F(RedactionTest, SerialTraceLinesShowStars) {
  TraceOn = true;
  openWindow(Serial);
  EXPECT_TRUE(l3Serial().CheckPassword({0x12, 0x34, 0x56}, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("DLS SEND: 12h FFh 0h Ch *h *h *h ")));
  EXPECT_TRUE(log.has(QStringLiteral("10H 2H 1H 12H FFH 0H CH *H *H *H 10H 3H *H ")));
}

TEST_F(RedactionTest, LevelPasswordTablesAreStarredBothWays) {
  for (const int type : {int(Serial), 0}) {
    SetUp();
    TraceOn = true;
    openWindow(type);
    peer->tables[30] = bytes({0x34, 0x56, 0x34});
    CommandLayer& layer = commandLayerFor(type);
    EXPECT_TRUE(layer.SendConfig(bytes({0x34, 0x56, 0x56}), 3, 30, 15, 15));
    EXPECT_TRUE(layer.GetConfig(30, 15, 15));
    ASSERT_TRUE(clk::pumpUntil([] { return transfer().DataArrived; }, 3000));
    EXPECT_EQ(transfer().receivedTable(), bytes({0x34, 0x56, 0x34}));
    EXPECT_FALSE(leaks()) << type << "\n" << log.all().toStdString();
  }
  EXPECT_TRUE(log.has(QStringLiteral("Data Out = 18-255-0-1-0-30-0-3-0-*-*-*-")));
  // Other tables are traced in full.
  SetUp();
  TraceOn = true;
  openWindow(Serial);
  EXPECT_TRUE(l3Serial().SendConfig(bytes({0x34}), 1, 28, 15, 15));
  EXPECT_TRUE(log.has(QStringLiteral("DLS SEND: 12h FFh 0h 1h 0h 1Ch 0h 1h 0h 34h ")));
}

// A LAN read of more than one reply: the "Recv:" trace stars the level-password bytes of every
// reply the parse finds in it, not only of the first, and of the rest of a piece split over two
// reads, and it still comes before the lines the parse writes.
TEST_F(RedactionTest, LanTraceStarsTheSecretBytesOfEveryReplyInARead) {
  // Table 30 in one piece; table 29 of 60 bytes in two (55 + 5), every byte a password byte.
  const QByteArray ok = reply(0x80), data = reply(0x84, QByteArray(6, 'd'));
  const QByteArray whole30 = reply(0x82, bytes({0, 30, 0, 3, 0, 0x34, 0x56, 0x34}));
  const QByteArray first29 = reply(0x82, bytes({0, 29, 0, 60, 0}) + QByteArray(55, 0x34));
  const QByteArray last29 = reply(0x8E, bytes({1}) + QByteArray(5, 0x56));
  const struct {
    const char* name;
    int asked;  // the table the PC asked for, or 0
    QList<QByteArray> reads;
    int secret;  // bytes starred
    bool whole;  // the table asked for is in
  } cases[] = {
      {"an OK, then a level-password table in one piece", 30, {ok + whole30}, 3, true},
      {"a first piece and the last piece of a level-password table", 29, {first29 + last29}, 60, true},
      {"an OK, a first piece and the last piece", 29, {ok + first29 + last29}, 60, true},
      {"a first piece nobody asked for, a data reply, then its last piece", 0, {first29 + data + last29}, 60, false},
      {"the last piece split over two reads", 29, {first29 + last29.left(7), last29.mid(7)}, 60, false},
      // The parse never sees a first piece cut in its head: the further pieces after it are its
      // table's all the same.
      {"a first piece cut in its head, its last piece behind it", 0, {first29.left(5), first29.mid(5) + last29}, 60, false},
      {"a first piece cut in its head, its last piece in a read of its own", 0, {first29.left(5), first29.mid(5), last29}, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    readOnLan(c.asked, c.reads);
    EXPECT_FALSE(leaks()) << log.all().toStdString();
    qsizetype firstRecv = -1, getConfig = -1, starred = 0, shown = 0, read = 0;
    for (qsizetype i = 0; i < log.lines.size(); ++i) {
      const QString& line = log.lines[i];
      if (line.startsWith(QLatin1String("Recv: "))) {
        if (firstRecv < 0) firstRecv = i;
        starred += line.count(QStringLiteral("*H"));
        shown += line.count(QStringLiteral("H "));
      }
      if (getConfig < 0 && line.startsWith(QLatin1String("GET CONFIG , "))) getConfig = i;
    }
    for (const QByteArray& r : c.reads) read += r.size();
    EXPECT_EQ(starred, c.secret);
    EXPECT_EQ(shown, read);
    if (c.asked) {
      EXPECT_GE(firstRecv, 0);
      EXPECT_LT(firstRecv, getConfig);
    }
    EXPECT_EQ(transfer().DataArrived, c.whole);
  }
}

// A LAN read may end anywhere in a reply, the next read bringing the rest. Cut into two reads at
// every place, a level-password first piece shows none of its table bytes in any line, whatever
// comes before it; a first piece of table 28 cut in the same places shows all of its table bytes.
TEST_F(RedactionTest, LanTraceStarsAPieceCutAnywhereOverTwoReads) {
  constexpr int kOwn = -1;  // the piece's own table is asked for
  const struct {
    const char* name;
    int asked;  // the table the PC asked for, or 0
    QByteArray before, after;
  } layouts[] = {
      {"the piece alone", kOwn, {}, {}},
      {"behind an OK", 0, reply(0x80), {}},
      {"behind an error", kOwn, reply(0x8F), {}},
      {"behind a data reply", 0, reply(0x84, QByteArray(6, 'd')), {}},
      {"inside a data reply", 0, reply(0x84, "ddd"), "ddd"},
      {"after a first piece of table 29 under way", 29, reply(0x82, bytes({0, 29, 0, 60, 0}) + QByteArray(55, 0x34)), {}},
  };
  QStringList wrong;
  for (const int table : {30, 28}) {
    for (const auto& l : layouts) {
      const QByteArray all = l.before + firstPiece(table) + l.after;
      for (qsizetype cut = 1; cut < all.size(); ++cut) {
        readOnLan(l.asked == kOwn ? table : l.asked, {all.left(cut), all.mid(cut)});
        const QString shown = recvLines().join(QLatin1Char('\n'));
        // Table 28's eight bytes are all shown, and nothing of table 29's before it.
        const bool right = table == 30 ? !leaks() : shown.count(QStringLiteral("34H")) + shown.count(QStringLiteral("56H")) == 8;
        if (!right) wrong << QStringLiteral("table %1 %2, cut after %3 bytes:\n%4").arg(table).arg(QLatin1String(l.name)).arg(cut).arg(shown);
      }
    }
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " cuts:\n" << wrong.join(QLatin1Char('\n')).toStdString();
}

// The trace may be switched on between two reads: the first traced read may begin with the rest
// of a piece the untraced read ended inside, even inside its head, or bring the further piece of
// a first piece hidden in a reply of the untraced read, where the parse never saw its table. Cut
// into two reads at every place, the trace off for the first, a level-password first piece and
// the piece behind it show none of their table bytes, whatever is asked for; a first piece of
// table 28 cut in the same places shows every table byte the traced read carries.
TEST_F(RedactionTest, LanTraceSwitchedOnBetweenReadsShowsNoPasswordByte) {
  constexpr int kOwn = -1;  // the piece's own table is asked for
  const struct {
    const char* name;
    QByteArray before, after;
  } layouts[] = {
      {"the piece alone", {}, {}},
      {"behind an OK", reply(0x80), {}},
      {"behind an OK, an OK behind it", reply(0x80), reply(0x80)},
      {"inside a data reply", reply(0x84, "ddd"), "ddd"},
      {"inside a data reply, a further piece behind it", reply(0x84, "ddd"), kLastPiece},
  };
  QStringList wrong;
  int tried = 0;
  for (const int table : {30, 28}) {
    for (const int asked : {kOwn, 0, 4}) {
      for (const auto& l : layouts) {
        const QByteArray piece = firstPiece(table), all = l.before + piece + l.after;
        // Up to the piece's end, where something follows it.
        for (qsizetype cut = l.before.size() + 1; cut <= l.before.size() + piece.size() && cut < all.size(); ++cut) {
          readOnLan(asked == kOwn ? table : asked, {});
          TraceOn = false;
          socketReceiver().arrival(Lan, all.left(cut));
          TraceOn = true;
          socketReceiver().arrival(Lan, all.mid(cut));
          const QString shown = recvLines().join(QLatin1Char('\n'));
          const QByteArray carried = all.mid(cut);
          const bool right = table == 30 ? !leaks()
                                         : shown.count(QStringLiteral("34H")) + shown.count(QStringLiteral("56H")) ==
                                               carried.count('\x34') + carried.count('\x56');
          if (!right)
            wrong << QStringLiteral("table %1, %2 asked, %3, cut after %4 bytes:\n%5")
                         .arg(table)
                         .arg(asked == kOwn ? QStringLiteral("own") : QString::number(asked))
                         .arg(QLatin1String(l.name))
                         .arg(cut)
                         .arg(shown);
          ++tried;
        }
      }
    }
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << tried << " cuts:\n" << wrong.join(QLatin1Char('\n')).toStdString();
}

// What is certainly no secret stays in clear, with a level-password table under way: an OK split
// over two reads, and a read that begins with a reply of its own.
TEST_F(RedactionTest, LanTraceShowsRepliesThatCarryNoSecret) {
  const QByteArray first29 = reply(0x82, bytes({0, 29, 0, 60, 0}) + QByteArray(55, 0x34));
  const struct {
    const char* name;
    QList<QByteArray> reads;
    QString last;  // the "Recv:" line of the last read
  } cases[] = {
      {"an OK split over two reads", {first29, bytes({0x21, 0}), bytes({0, 0x80})}, QStringLiteral("Recv: 0H 80H ")},
      {"an OK behind a read that ends in a further piece", {first29, reply(0x8E, bytes({1, 0x56})), reply(0x80)},
       QStringLiteral("Recv: 21H 0H 0H 80H ")},
      {"a first piece of table 28 behind the rest of a level-password piece", {first29 + firstPiece(30).left(7), firstPiece(30).mid(7) + firstPiece(28)},
       QStringLiteral("Recv: 8H 0H *H *H *H *H *H *H *H *H 21H 0H 0H 82H 0H 1CH 0H 8H 0H 34H 56H 34H 56H 34H 56H 34H 56H ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    readOnLan(29, c.reads);
    ASSERT_FALSE(recvLines().isEmpty());
    EXPECT_EQ(recvLines().last(), c.last);
  }
}

// On the serial line a data frame's packet may hold more than one reply, and the bytes of a
// frame whose start the line lost, or that the receiver dropped as too long, come as modem text,
// a carriage return in them ending a line: the trace stars the level-password bytes of every reply
// in either, and shows table 28's.
TEST_F(RedactionTest, FramedLinesStarEveryReplyInAFrameAndOutsideFrames) {
  const QByteArray ok = reply(0x80), error = reply(0x8F);
  // 13 table bytes: the size field holds a carriage return.
  const QByteArray thirteen = kTableBytes + kTableBytes.left(5);
  // The line without its DLE STX: the address (a doubled DLE) is dropped, the rest is modem text.
  auto lostStx = [](const QByteArray& packet) { return exchangeFrame(packet).mid(2) + "\r"; };
  // The line without byte `at` of the frame: its STX (1), or a DLE of its address (2). The
  // receiver takes the byte after the DLE for an escape and drops it with the frame; the rest is
  // modem text.
  auto lost = [](const QByteArray& packet, qsizetype at) { return exchangeFrame(packet).remove(at, 1) + "\r"; };
  // The line without one DLE of a doubled table byte 10h followed by `next`: an escape the
  // receiver drops the frame at (34h), a control kind that leaves the frame (30h: an Ack0 whose
  // address the next byte is), or an ETX that ends it (its checksum the next byte, wrong). The
  // rest of the packet comes as modem text.
  auto lostInside = [&](int next) {
    const QByteArray piece = firstPiece(30, bytes({0x34, 0x10, next, 0x56, 0x34, 0x56, 0x34, 0x56}));
    return lost(piece, exchangeFrame(piece).indexOf("\x10\x10", 4));
  };
  // The same before an STX: the frame begins again with the rest of the packet (refused: its
  // address is a table byte), and the further piece that follows it is its table's.
  const QByteArray restarted = fullFirstPiece(29, 63).replace(20, 2, "\x10\x02");
  const QByteArray restartedLine = lost(restarted, exchangeFrame(restarted).indexOf("\x10\x10", 4)) + exchangeFrame(kLastPiece);
  // Too long for a frame: the packet bytes past the 64th come as modem text (the last 3 table
  // bytes of table 29, the last 11 of table 28).
  const QByteArray tooLong29 = ok + fullFirstPiece(29, 55), tooLong28 = ok + ok + ok + fullFirstPiece(28, 55);
  // A frame whose head lost its first byte (21h) on the line: refused for its checksum.
  auto headless = [](const QByteArray& packet) { return exchangeFrame(packet).remove(4, 1); };
  const struct {
    const char* name;
    QByteArray line;
    int starred;  // password bytes the lines carry, each starred; 0: none, table 28's shown
    int asked = 0;  // the table asked for
  } cases[] = {
      {"an OK and a first piece in one frame", exchangeFrame(ok + firstPiece(30)), 8},
      {"an error and a first piece in one frame", exchangeFrame(error + firstPiece(31)), 8},
      {"a first piece outside a frame", lostStx(firstPiece(30)), 8},
      {"an OK and a first piece outside a frame", lostStx(ok + firstPiece(29)), 8},
      {"a first piece outside a frame, its size a carriage return", lostStx(firstPiece(30, thirteen)), 8},
      {"a first piece without its STX", lost(firstPiece(30), 1), 8},
      {"a first piece without a DLE of its address", lost(firstPiece(30), 2), 8},
      {"a first piece without a DLE of a table byte 10h before a 34h", lostInside(0x34), 5},
      {"a first piece without a DLE of a table byte 10h before a 30h", lostInside(0x30), 4},
      {"a first piece without a DLE of a table byte 10h before an ETX", lostInside(0x03), 4},
      {"a first piece without a DLE of a table byte 10h before an STX, then its further piece", restartedLine, 8},
      {"its first piece in a frame, a further piece without its STX", exchangeFrame(fullFirstPiece(29, 63)) + lost(kLastPiece, 1), 55 + 8},
      {"a frame too long: an OK and a first piece", exchangeFrame(tooLong29) + "\r", 3},
      {"its first piece in a frame, a further piece whose head lost a byte", exchangeFrame(fullFirstPiece(29, 63)) + headless(kLastPiece), 55 + 8},
      {"a first piece asked for whose head lost a byte", headless(firstPiece(30)), 8, 30},
      {"a first piece of table 28 asked for whose head lost a byte", headless(firstPiece(28)), 0, 28},
      {"an OK and a first piece of table 28 in one frame", exchangeFrame(ok + firstPiece(28)), 0},
      {"a first piece of table 28 outside a frame", lostStx(firstPiece(28)), 0},
      {"a first piece of table 28 without its STX", lost(firstPiece(28), 1), 0},
      {"a frame too long: three OKs and a first piece of table 28", exchangeFrame(tooLong28) + "\r", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lines of what came: a frame's, in hexadecimal, and the modem text's, as characters. The
    // table bytes are 34h 56h, the characters '4' and 'V'.
    const QString text = readOnSerial(c.line, c.asked).join(QLatin1Char('\n')), frames = frameLines();
    if (c.starred > 0) {
      EXPECT_FALSE(frames.contains(QStringLiteral("34h")) || frames.contains(QStringLiteral("56h"))) << frames.toStdString();
      EXPECT_FALSE(text.contains(QLatin1Char('4')) || text.contains(QLatin1Char('V'))) << text.toStdString();
      EXPECT_GE(frames.count(QLatin1Char('*')) + text.count(QLatin1Char('*')), c.starred);
    } else {
      EXPECT_TRUE(frames.contains(QStringLiteral("34h 56h 34h 56h 34h 56h 34h 56h ")) || text.contains(QStringLiteral("4V4V4V4V")))
          << frames.toStdString() << text.toStdString();
    }
  }
}

// A line of modem text ends at a carriage return, which any table byte or a further piece's
// number may be, or where the text outgrows its bound (that line is not written): a piece that
// comes outside a frame may be cut at any byte, and so may one whose frame the receiver dropped as
// too long, its rest coming as text. Cut at every place, a level-password piece, first or further,
// shows none of its table bytes in any line; a piece of table 28 cut in the same places shows
// every table byte the lines carry, also behind a level-password piece that came outside a frame
// and ended with it.
TEST_F(RedactionTest, FramedLinesStarAPieceCutAnywhereOutsideFrames) {
  // The piece's frame without its DLE STX, or without its STX only (its first byte then goes to an
  // escape), and without its checksum, which a line would show as a character like a table byte's.
  auto outside = [](const QByteArray& packet, bool stxOnly) {
    return exchangeFrame(packet).chopped(1).remove(stxOnly ? 1 : 0, stxOnly ? 1 : 2);
  };
  QStringList wrong;
  int tried = 0;
  for (const int table : {30, 28}) {
    const QByteArray ownFirst = exchangeFrame(fullFirstPiece(table, 63));
    const struct {
      const char* name;
      QByteArray before, piece;
      bool stxOnly;
    } layouts[] = {
        {"a first piece", {}, firstPiece(table), false},
        {"a first piece without its STX", {}, firstPiece(table), true},
        {"a further piece, its first piece in a frame", ownFirst, kLastPiece, false},
        {"a further piece without its STX, its first piece in a frame", ownFirst, kLastPiece, true},
        {"a first piece behind a further piece of table 30 outside a frame",
         exchangeFrame(fullFirstPiece(30, 63)) + outside(kLastPiece, false) + "\r", firstPiece(table), false},
    };
    for (const auto& l : layouts) {
      // How the line is cut, the line fed, and the piece's bytes its written lines carry.
      struct Cut {
        const char* how;
        QByteArray line, carried;
      };
      QList<Cut> cuts;
      const QByteArray text = l.stxOnly ? l.piece.mid(1) : l.piece;
      for (qsizetype cut = 1; cut < text.size(); ++cut) {
        // The text before the piece fills the line after `cut` of its bytes; a data reply before
        // it fills the frame.
        cuts.append({"by the bound of text", l.before + QByteArray(kMaxModemText - cut, 'x') + outside(l.piece, l.stxOnly) + "\r", text.mid(cut)});
        const QByteArray filler = reply(0x84, QByteArray(kMaxFrameBytes - 4 - cut, 'd'));
        if (!l.stxOnly) cuts.append({"by the bound of a frame", l.before + exchangeFrame(filler + l.piece).chopped(1) + "\r", l.piece.mid(cut)});
      }
      for (qsizetype at = quint8(l.piece[3]) == 0x8E ? 4 : 9; at < l.piece.size(); ++at) {
        QByteArray piece = l.piece;
        piece[at] = '\r';
        cuts.append({"by a carriage return", l.before + outside(piece, l.stxOnly) + "\r", piece});
      }
      for (const Cut& c : cuts) {
        const QString shown = readOnSerial(c.line).join(QLatin1Char('\n')), frames = frameLines();
        const bool right = table == 30 ? !shown.contains(QLatin1Char('4')) && !shown.contains(QLatin1Char('V')) &&
                                             !frames.contains(QStringLiteral("34h")) && !frames.contains(QStringLiteral("56h"))
                                       : shown.count(QLatin1Char('4')) + shown.count(QLatin1Char('V')) == c.carried.count('4') + c.carried.count('V');
        if (!right)
          wrong << QStringLiteral("table %1 %2, cut %3, line %4:\n%5")
                       .arg(table)
                       .arg(QLatin1String(l.name), QLatin1String(c.how), QString::fromLatin1(c.line.toHex(' ')), shown);
        ++tried;
      }
    }
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << tried << " cuts:\n" << wrong.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace testlink
