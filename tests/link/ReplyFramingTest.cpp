// How one LAN arrival is taken apart into replies, by its bytes and what the reply state vouches
// for: a table of arrivals and the replies found in each; a read that begins with a table's last
// piece again, spared exactly where the framing cuts that piece from what follows; a large read.

#include "FakePeer.h"

#include "link/ReplyFraming.h"
#include "link/TransferState.h"

#include <gtest/gtest.h>

namespace testlink {
namespace {

using namespace pbxlink;

QByteArray piece(int number, const QByteArray& data) { return reply(0x8E, QByteArray(1, char(number)) + data); }

// Every reply of `arrival`, framed with the same hints throughout (the parser asks the reply
// state anew for each reply).
QList<Frame> frameArrival(QByteArrayView arrival, const PieceHints& hints) {
  QList<Frame> out;
  for (qsizetype from = 0; from < arrival.size(); from += out.last().length) out << frameReply(arrival.sliced(from), hints);
  return out;
}

// The pieces of `pieces`, each as it is held (from the reply code on).
AnswerPieces held(const QList<QByteArray>& pieces) {
  AnswerPieces out;
  for (const QByteArray& p : pieces) out.add(p.mid(3));
  return out;
}

TEST(ReplyFraming, AnArrivalIsCutOnlyWhereAReplysLengthIsCertainAndRepliesFollow) {
  const QByteArray ok = reply(0x80), version = reply(0x8B, bytes({0x6E, 0})), error = reply(0x8F);
  const QByteArray record = reply(0x88, bytes({0, 6, 0}) + QByteArray(20, 'r') + bytes({0x10, 0}));
  const QByteArray data = reply(0x84, QByteArray(6, 'd'));
  // A first piece of a table of 180 bytes (64 bytes), one of 10 (19 bytes).
  const QByteArray first = reply(0x82, bytes({0, 4, 0, 180, 0}) + QByteArray(55, 'f'));
  const QByteArray small = reply(0x82, bytes({0, 9, 0, 10, 0}) + QByteArray(10, 's'));
  const QByteArray full3 = piece(3, QByteArray(59, 'a')), full2 = piece(2, QByteArray(59, 'b'));
  const QByteArray last3 = piece(3, QByteArray(7, 'c'));  // the last 7 bytes of a table of 180
  // A piece whose bytes hold an OK's head at the length the table still needs, then bytes that
  // begin no reply: a longer piece of another answer, not a last piece and an OK.
  const QByteArray okInside = piece(3, QByteArray(7, 'x') + reply(0x80) + QByteArray(48, 'x'));
  // The same with a further piece's head there, and with replies of fixed length to its end.
  const QByteArray pieceInside = piece(3, QByteArray(7, 'x') + reply(0x8E, bytes({4})) + QByteArray(47, 'x'));
  const QByteArray repliesInside =
      piece(3, QByteArray(7, 'x') + ok + ok + reply(0x89, bytes({1})) + reply(0x82, bytes({0, 9, 0, 30, 0}) + QByteArray(30, 'y')));
  // The last piece of a table taken (number 3, 20 bytes, an OK's head in its bytes) and a piece of
  // the answer under way that begins with its bytes, with an OK and a further piece's head behind.
  const QByteArray takenData = QByteArray(5, 't') + ok + QByteArray(6, 't');
  const QByteArray takenLast = piece(3, takenData);
  const QByteArray beginsWithIt = piece(3, takenData + ok + reply(0x8E, bytes({7})) + QByteArray(35, 'u'));
  // The same with the piece behind the OK numbered as the table taken's last (a piece the reply
  // state vouches for).
  const QByteArray beginsWithItThenLast = piece(3, takenData + ok + reply(0x8E, bytes({3})) + QByteArray(35, 'u'));
  const AnswerPieces taken = held({first, full2, takenLast}), takenFull = held({first, full2, full3});
  const AnswerPieces answer = held({first, full2});
  // A stray piece of no certain length: short, and with a reply's head in its bytes: followed by
  // table bytes, by nothing, by a further piece's head (number 2) and bytes, and by a data reply's
  // head and bytes.
  const QByteArray stray = piece(1, QByteArray(10, 'z'));
  const QByteArray headed = piece(1, QByteArray(10, 'z') + reply(0x80) + QByteArray(10, 'z'));
  const QByteArray endsWithOk = piece(1, QByteArray(10, 'z') + reply(0x80));
  const QByteArray pieceHeadInside = piece(1, QByteArray(10, 'z') + reply(0x8E, bytes({2})) + QByteArray(5, 'z'));
  const QByteArray dataHeadInside = piece(1, QByteArray(10, 'z') + reply(0x84) + QByteArray(10, 'z'));
  // A short piece of another answer stored under the number the answer under way expected, and
  // the exchange's own full piece of that number, beginning with the same bytes, a data reply's
  // head behind them.
  const QByteArray shortHeld = piece(1, QByteArray(10, 'k'));
  const QByteArray ownAfterShort = piece(1, QByteArray(10, 'k') + reply(0x84) + QByteArray(45, 'k'));
  const AnswerPieces answerShort = held({first, shortHeld});

  // The piece expected next, the table still needing `left` bytes (by default those of that
  // piece: it is the table's last).
  auto expected = [](int number, int length, int left = -1) {
    PieceHints h;
    h.expected = {number, length};
    h.left = left < 0 ? length - 5 : left;
    return h;
  };
  auto lastOfTaken = [&](int number, int length) { PieceHints h; h.lastOfTaken = {number, length}; h.taken = &taken; return h; };
  PieceHints none, withTaken, withFull, withAnswer, withShort;
  withTaken.taken = &taken;
  withFull.taken = &takenFull;
  withAnswer.answer = &answer;
  withShort.answer = &answerShort;
  PieceHints lastOfAnswer, lastOf3;
  lastOfAnswer.lastOfAnswer = {3, 12};
  lastOf3.lastOfTaken = {3, 12};

  const struct {
    const char* name;
    QByteArray arrival;
    PieceHints hints;
    QList<int> lengths;    // of the replies found, in order
    int mayHoldMore = -1;  // the index of the one reply that may hide another, or -1
  } cases[] = {
      {"replies of fixed length", ok + version + error + record + ok, none, {4, 6, 4, 29, 4}},
      {"bytes behind a reply that begin no reply are part of it", ok + bytes({0x21, 0, 0, 0x55}), none, {8}},
      {"a first piece, its size field giving its length", first + small + ok, none, {64, 19, 4}},
      {"a further piece of no certain length runs to the end", full3 + ok, none, {68}, 0},
      {"a short one without a reply's head inside hides nothing", stray, none, {15}},
      // A further piece's head inside may hide a piece only where the reply state vouches for
      // its number; a data reply's head hides nothing, the replies behind it count by their own.
      {"a short one with a piece's head inside that the state vouches for may hide it", stray + last3, lastOf3, {27}, 0},
      {"a short one with a piece's head inside that nothing vouches for hides nothing", stray + last3, none, {27}},
      {"a head with table bytes behind it hides nothing", headed, none, {29}},
      {"a head with nothing behind it may hide a reply", endsWithOk, none, {19}, 0},
      {"a further piece's head of a number nothing vouches for, with bytes behind it, hides nothing", pieceHeadInside, none, {25}},
      {"the same where the reply state vouches for its number", pieceHeadInside, [] { PieceHints h; h.lastOfTaken = {2, 10}; return h; }(), {25}, 0},
      {"a data reply's head with table bytes behind it hides nothing", dataHeadInside, none, {29}},
      {"a data reply before a piece the state vouches for", data + last3, lastOf3, {22}, 0},
      // The piece expected next, at the length the table still needs.
      {"the piece expected and an OK", last3 + ok, expected(3, 12), {12, 4}},
      {"the piece expected, a first piece and further replies", last3 + first + ok + full2, expected(3, 12), {12, 64, 4, 64}},
      {"the piece expected alone", last3, expected(3, 12), {12}},
      {"a longer piece: an OK's head behind its length, then no reply", okInside, expected(3, 12), {64}},
      {"a longer piece: a further piece's head nothing vouches for behind its length", pieceInside, expected(3, 12), {64}},
      {"a full piece expected and the next, the table's last", full2 + last3, expected(2, 64, 66), {64, 12}},
      {"a longer piece: whole replies of fixed length to its end", repliesInside, expected(3, 12), {12, 4, 4, 5, 39}},
      {"the length expected wins over a piece held", full3 + ok, [&] { PieceHints h = expected(3, 12); h.taken = &takenFull; return h; }(), {68}, 0},
      // A piece held: a full piece of the table taken or of the answer to the latest request; a
      // shorter piece of either gives no length.
      {"a full piece of the table taken again and an OK", full3 + ok, withFull, {64, 4}},
      {"a piece of the answer again and the next", full2 + full3, withAnswer, {64, 64}},
      {"a piece beginning with the table taken's short last piece", beginsWithIt, withTaken, {64}},
      {"the own piece beginning with a short piece of the answer held", ownAfterShort, withShort, {64}},
      {"the table taken's short last piece again, all that came: it hides nothing", takenLast, withTaken, {20}},
      // The last piece of a whole answer or of the table taken, at its length.
      {"the last piece of the whole answer and an OK", last3 + ok, lastOfAnswer, {12, 4}},
      {"the table taken's last piece and the next first piece", takenLast + first, lastOfTaken(3, 20), {20, 64}},
      {"the table taken's last number, whole replies behind its length", beginsWithItThenLast, lastOfTaken(3, 20), {20, 4, 40}},
      {"the table taken's last number, an OK and a piece nothing vouches for behind its length", beginsWithIt, lastOfTaken(3, 20), {64}},
      {"the table taken's last number, bytes behind it that begin no reply", piece(3, takenData + QByteArray(9, 'v')), lastOfTaken(3, 20), {29}},
      // A table's last piece also ends where a reply begins behind it whose end the read does not
      // give: a data reply of any length, a further piece of any number, a reply the read ends
      // inside. A longer piece of that number with such a head at that length is cut there too.
      {"the table taken's last piece and a bare data reply", takenLast + reply(0x84), lastOfTaken(3, 20), {20, 4}},
      {"the table taken's last piece and a data reply of 16 bytes", takenLast + reply(0x84, QByteArray(12, 'd')), lastOfTaken(3, 20), {20, 16}},
      {"the whole answer's last piece and a short piece nothing vouches for", last3 + stray, lastOfAnswer, {12, 15}},
      {"the table taken's last piece and a first piece the read ends inside", takenLast + first.left(30), lastOfTaken(3, 20), {20, 30}},
      {"a longer piece of the table taken's last number, a data reply's head at that length",
       piece(3, takenData + reply(0x84) + QByteArray(10, 'x')), lastOfTaken(3, 20), {20, 14}},
      // Bytes that begin no reply (the rest of a reply the reads cut) end where the arrival reads
      // as replies to its end; where it nowhere does, they are all of it.
      {"the rest of a reply, then replies", bytes({0, 0x80}) + version + first, none, {2, 6, 64}},
      {"a rest holding an OK's head with bytes behind it, then an OK", bytes({0x55}) + ok + QByteArray("xx") + ok, none, {7, 4}},
      {"a rest, then a piece the state vouches for", bytes({0, 0x80}) + last3, lastOf3, {2, 12}},
      {"a rest and a data reply: nothing behind it reads as replies", bytes({0, 0x80}) + data, none, {12}},
      {"bytes that begin no reply, then an OK", bytes({0x22, 0, 0, 0x80, 0x21, 0, 0, 0x80}), none, {4, 4}},
      // A read may end inside a reply: the whole replies before it read as replies all the same,
      // behind a rest as behind a further piece, and a reply of fixed length ends at its length
      // before a head cut short as before a whole head. A rest ends only where one whole reply
      // follows at least: a head cut short alone may be its bytes.
      {"a rest, a version, an OK and a reply's head cut short", bytes({0, 0x80}) + version + ok + bytes({0x21, 0, 0}), none, {2, 6, 4, 3}},
      {"a rest, an OK and a version the read ends inside", bytes({0, 0x80}) + ok + version.left(5), none, {2, 4, 5}},
      {"a rest, an OK and a first piece the read ends inside", bytes({0, 0x80}) + ok + first.left(30), none, {2, 4, 30}},
      {"a rest and a reply's head cut short: all one rest", bytes({0, 0x80}) + bytes({0x21, 0, 0}), none, {5}},
      {"a rest, an OK and a short piece nothing vouches for: all one rest", bytes({0, 0x80}) + ok + stray, none, {21}},
      {"the piece expected and a reply's head cut short", last3 + bytes({0x21, 0, 0}), expected(3, 12), {12, 3}},
      {"a full piece expected and the next piece cut before its number", full2 + bytes({0x21, 0, 0, 0x8E}), expected(2, 64, 66), {64, 4}},
      {"a full piece held, an OK and a first piece the read ends inside", full3 + ok + first.left(20), withFull, {64, 4, 20}},
      {"the whole answer's last piece, a version and a reply's head cut short", last3 + version + bytes({0x21, 0}), lastOfAnswer, {12, 6, 2}},
      // Whole replies and a reply the read ends inside behind a reply's head in a reply of no
      // certain length may be hidden in it; a head cut short alone hides nothing.
      {"a short one with an OK and a head cut short inside may hide them", stray + ok + bytes({0x21, 0, 0}), none, {22}, 0},
      {"a short one ending in a reply's head cut short hides nothing", stray + bytes({0x21, 0, 0}), none, {18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<Frame> frames = frameArrival(c.arrival, c.hints);
    QList<int> lengths;
    int holding = -1;
    for (int i = 0; i < frames.size(); ++i) {
      lengths << frames[i].length;
      if (frames[i].mayHoldMore) holding = i;
    }
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(holding, c.mayHoldMore);
  }
}

// A read that begins with the table taken's last piece again is spared (the piece is seen, not
// hidden) exactly where the framing takes that piece apart from what follows: behind it, nothing,
// what reads as replies, or a reply whose end the read does not give. A longer piece of another
// answer that merely begins with its bytes, with a reply of fixed length and table bytes behind
// them, is neither cut there nor spared.
TEST(ReplyFraming, ALastPieceAgainIsSparedOnlyWhereItIsCutFromWhatFollows) {
  const QByteArray takenLast = piece(3, QByteArray(15, 't'));  // 20 bytes
  const AnswerPieces taken = held({reply(0x82, bytes({0, 4, 0, 133, 0}) + QByteArray(55, 'f')), piece(1, QByteArray(59, 'g')),
                                   piece(2, QByteArray(59, 'h')), takenLast});
  PieceHints hints;
  hints.lastOfTaken = {3, 20};
  hints.taken = &taken;
  const QByteArray ok = reply(0x80), first = reply(0x82, bytes({0, 5, 0, 10, 0}) + QByteArray(10, 'n'));
  const struct {
    const char* name;
    QByteArray behind;  // what follows the last piece's bytes in the read
    bool spared;
  } cases[] = {
      {"nothing", {}, true},
      {"an OK", ok, true},
      {"a first piece and an OK", first + ok, true},
      {"a full piece of another answer", piece(2, QByteArray(59, 'a')), true},
      {"the last piece again", takenLast, true},
      {"an OK's head and table bytes", ok + QByteArray(10, 't'), false},
      {"an OK's head, table bytes and the own last piece", ok + QByteArray(10, 't') + piece(3, QByteArray(15, 'T')), false},
      {"a short piece nothing vouches for", piece(1, QByteArray(10, 'a')), true},
      {"a data reply", reply(0x84, QByteArray(6, 'd')), true},
      {"a reply's head cut short", bytes({0x21, 0, 0}), true},
      {"an OK and a reply's head cut short", ok + bytes({0x21, 0, 0}), true},
      {"a first piece cut short", first.left(12), true},
      {"an OK and a short piece nothing vouches for", ok + piece(1, QByteArray(10, 'a')), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray read = takenLast + c.behind;
    EXPECT_EQ(taken.lastAgainIn(read, hints), c.spared);
    EXPECT_EQ(frameReply(read, hints).length == takenLast.size(), c.spared);
  }
}

// A read may end at any byte. Cut at every byte, a run of replies shows each reply the read holds
// whole where it is: each begins a reply found, and only the last found may take more than its
// reply (a fixed reply or a first piece, the head the read cut short behind it); a further piece
// is found at its own length. Table bytes that look like a reply's head hide nothing. Behind the
// rest of a reply the reads cut, the same replies are found once one whole reply follows it; up
// to then, the read is all one rest.
TEST(ReplyFraming, EveryWholeReplyOfAReadCutAnywhereIsFound) {
  const QByteArray ok = reply(0x80), version = reply(0x8B, bytes({0x6E, 0})), seq = reply(0x89, bytes({1}));
  const QByteArray record = reply(0x88, bytes({0, 6, 0}) + QByteArray(20, 'r') + bytes({0x10, 0}));
  const QByteArray small = reply(0x82, bytes({0, 9, 0, 10, 0}) + QByteArray(10, 's'));
  // A first piece whose table bytes hold a reply's head cut short and a first piece's head
  // announcing more than the piece holds; a last piece (the table's last 7 bytes) and a full one
  // whose bytes hold a head cut short.
  const QByteArray lookalike = reply(0x82, bytes({0, 9, 0, 30, 0}) + "x" + bytes({0x21, 0, 0}) + "xxxx" +
                                                 bytes({0x21, 0, 0, 0x82, 0, 0x1D, 0, 0x40, 0}) + QByteArray(13, 'x'));
  const QByteArray last3 = piece(3, "cc" + bytes({0x21, 0, 0x63}) + "cc");
  const QByteArray full2 = piece(2, QByteArray(57, 'b') + bytes({0x21, 0}));
  const QByteArray full3 = piece(3, QByteArray(59, 'a'));
  const AnswerPieces takenFull = held({reply(0x82, bytes({0, 4, 0, 180, 0}) + QByteArray(55, 'f')), full2, full3});
  PieceHints none, lastExpected, fullExpected, withFull, lastOfAnswer;
  lastExpected.expected = {3, 12};
  lastExpected.left = 7;
  fullExpected.expected = {2, 64};
  fullExpected.left = 66;
  withFull.taken = &takenFull;
  withFull.lastOfTaken = {3, 64};  // a further piece reads as a reply where its number is vouched for
  lastOfAnswer.lastOfAnswer = {3, 12};
  const struct {
    const char* name;
    PieceHints hints;
    QList<QByteArray> replies;
  } layouts[] = {
      {"replies of fixed length and first pieces", none, {ok, version, small, seq, reply(0x8F), record, ok}},
      {"a first piece with a reply's head in its table bytes", none, {ok, lookalike, ok, version}},
      {"the last piece expected in the middle", lastExpected, {ok, last3, ok, small, seq}},
      {"a full piece expected in the middle", fullExpected, {ok, full2, ok, version}},
      {"the table taken's full last piece again, held, in the middle", withFull, {ok, full3, ok, version}},
      {"the whole answer's last piece in the middle", lastOfAnswer, {ok, last3, version, ok}},
  };
  const QByteArray rests[] = {bytes({0, 0x80}), "tt" + ok + "tt"};
  QStringList wrong;
  for (const auto& l : layouts) {
    QByteArray run;
    QList<qsizetype> starts;
    for (const QByteArray& r : l.replies) {
      starts << run.size();
      run += r;
    }
    for (qsizetype cut = 1; cut <= run.size(); ++cut) {
      const QByteArray read = run.left(cut);
      qsizetype whole = 0;  // replies the read holds whole
      while (whole < l.replies.size() && starts[whole] + l.replies[whole].size() <= cut) ++whole;
      const QList<Frame> frames = frameArrival(read, l.hints);
      bool right = frames.size() == whole || frames.size() == whole + 1;
      for (qsizetype i = 0, at = 0; right && i < frames.size(); at += frames[i++].length) {
        const QByteArray& r = l.replies[i];
        const bool last = i + 1 == frames.size();
        right = at == starts[i] && !frames[i].mayHoldMore &&
                (frames[i].length == r.size() || (last && i < whole && quint8(r[3]) != 0x8E) || (last && i == whole));
      }
      for (const QByteArray& rest : rests) {
        QList<int> got, want{int(rest.size() + (whole > 0 ? 0 : cut))};
        for (const Frame& f : frameArrival(rest + read, l.hints)) got << f.length;
        for (qsizetype i = 0; whole > 0 && i < frames.size(); ++i) want << frames[i].length;
        right = right && got == want;
      }
      if (!right) {
        QStringList found;
        for (const Frame& f : frames) found << QString::number(f.length) + (f.mayHoldMore ? "+" : "");
        wrong << QStringLiteral("%1, cut after %2 bytes: %3").arg(QLatin1String(l.name)).arg(cut).arg(found.join(QLatin1Char(' ')));
      }
    }
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " cuts:\n" << wrong.join(QLatin1Char('\n')).toStdString();
}

// An arrival of a mebibyte is read in one walk: its replies are all found, each once.
TEST(ReplyFraming, ALargeArrivalIsTakenApartWhole) {
  const QByteArray unit = piece(3, QByteArray(7, 'c')) + reply(0x80) + reply(0x89, bytes({1}));
  QByteArray arrival;
  while (arrival.size() < (1 << 20)) arrival += unit;
  PieceHints h;
  h.lastOfAnswer = {3, 12};
  const QList<Frame> frames = frameArrival(arrival, h);
  ASSERT_EQ(frames.size(), 3 * (arrival.size() / unit.size()));
  for (int i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i].length, (QList<int>{12, 4, 5}[i % 3])) << i;
}

}  // namespace
}  // namespace testlink
