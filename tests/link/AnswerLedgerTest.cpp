// Which packet each answer from the exchange is taken for, and when the count of answers owed is
// in doubt.

#include "link/AnswerLedger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace pbxlink;

// One step: a packet that owes an answer ('o' OK or error, 'q' sequence, 'v' version, 'r'
// recount, 't' and 'u' tables 1 and 2, 'm' mini-bar record 1) or an answer ('K' OK, 'E' error,
// 'Q' sequence, 'V' version, 'T' and 'U' first pieces of tables 1 and 2, 'M' mini-bar record 1),
// 'x' the exchange says it never took the packet sent last, 'w' the wait for the answer to the
// packet sent last ends, 'n' the exchange enquires whether its last frame came, or '|' the command
// under way is judged and the next begins.
struct LedgerCase {
  const char* name;
  std::string steps;
  std::string got;  // per packet but recounts, in the order sent: 'K', 'E', 'D' (data), '-' nothing
  int owed;         // entries still owed
  char marked;      // '-' nothing, 'd' in doubt (a recount goes ahead of the next command)
  int refusals = 0;  // error replies that refused the latest request for data
};

TEST(AnswerLedgerTest, EachAnswerIsTakenForTheOldestPacketOwedOne) {
  const LedgerCase cases[] = {
      {"answers in order", "ooKE", "KE", 0, 'd'},
      // An answer is taken for the oldest packet owed one of its kind, and leaves the others owed.
      {"an OK passes over a request for data and an enquiry", "tqoK", "--K", 2, '-'},
      {"a sequence answer passes over the version requests", "vvqQ", "--D", 2, 'd'},
      {"an error goes to the request for data before the command", "toEK", "EK", 0, 'd', 1},
      {"a late answer goes to its own packet, not to the next command's", "ooKoK", "KK-", 1, '-'},
      {"an OK nothing is owed", "oKK", "K", 0, 'd'},
      {"a sequence answer nothing is owed", "qQQ", "D", 0, 'd'},
      {"a version answer nothing is owed", "vVV", "D", 0, 'd'},
      {"the exchange enquired about its last frame", "oKn", "K", 0, 'd'},
      {"an answer after its try's wait ended", "owK|", "K", 0, 'd'},
      {"an answer missing after its try's wait", "ow|", "-", 1, 'd'},
      {"a command judged with an answer missing", "oK|o|", "K-", 1, 'd'},
      {"an enquiry judged with its answer missing", "oqK|", "K-", 1, 'd'},
      {"a request for data judged with a try's answer missing", "ttT|", "D-", 1, '-'},
      // The answer to a version request sent after the doubt settles it.
      {"a recount ahead of the next command settles it", "owK|roVK", "KK", 0, '-'},
      {"an enquiry of the exchange, settled by a recount sent after it", "oKnrV", "K", 0, '-'},
      {"an OK nothing owed, settled by a recount sent after it", "oKKrV", "K", 0, '-'},
      // A recount stands before the packets sent after it: an OK that meets it first answers a
      // packet sent before it, unless a second one comes (its own answer was lost); an error that
      // meets it is its answer.
      {"an OK that meets a recount first answers a packet before it", "oKroKVK", "KK", 0, 'd'},
      {"an error that meets a recount is its refusal", "oKroEK", "KK", 0, 'd'},
      {"a second OK behind a recount whose answer was lost goes on to its packets", "roKoK", "KK", 0, 'd'},
      {"a recount refused after its command was judged: the error is not the next command's", "r|oEK", "K", 0, 'd'},
      // An error that meets a recount is its refusal, whatever the recount holds and whatever
      // answer given up may still come: an OK it held is dropped with it, and no answer is moved
      // on to the packets behind it. Where the recount's answer was lost and the two answered the
      // command's tries, the command waits for answers of its own (it fails though the exchange
      // carried it out); where the OK was an extra one, no refused command is reported done.
      {"an error behind an OK a recount holds is its refusal", "o|roooKKE", "----", 3, 'd'},
      {"an extra OK, a lost recount answer: the errors are the recount's and the commands'", "roKEwoEwoE", "EE-", 1, 'd'},
      {"an error before a recount's answer, answers given up may come: the recount's", "oorV|rooKE", "----", 2, 'd'},
      // A version answer comes after the answers to every packet sent before its request: what
      // those still owe is lost, and may still come, once, before the next recount's answer.
      {"what was sent before a recount and has not come is lost", "oorVoK", "--K", 0, 'd'},
      {"an answer given up as lost comes before the next recount's answer", "oorV|roKVK", "--K", 0, 'd'},
      // One version request stands at a time: a "Get version" try sent again gives the one before
      // up; its answer, the version or an error, is taken for it when it comes, and an OK behind a
      // try still owed shows that try's answer was lost.
      {"the first try of a version request lost: the next try's answer is the command's", "vvV|oK|oK", "D-KK", 0, 'd'},
      {"a version request refused: its error is its answer", "vEoK", "EK", 0, 'd'},
      {"a try refused after its command was judged: the error is not the next command's", "vvV|oEK", "D-K", 0, 'd'},
      {"an OK behind a Get version try still owed", "v|oKV", "-K", 0, 'd'},
      {"a sequence answer goes to the oldest enquiry", "qqQ", "D-", 1, '-'},
      {"a piece the exchange never took is owed nothing", "oxoK", "-K", 0, '-'},
      {"an error right behind a table's pieces ends that answer", "tTE", "D", 0, '-', 1},
      {"an error behind a table's first piece ends it, the recount sent ahead answered or lost", "rtTE", "D", 0, '-', 1},
      {"an error after another packet went out is not a table's", "tToE", "DE", 0, 'd'},
      {"an error owed to an earlier command is not the request's", "o|tET", "-D", 0, 'd'},
      {"a version answer leaves a request for data owed", "trVE", "E", 0, 'd', 1},
      {"a table's first piece goes to the oldest request for one", "ttTmM", "D-D", 1, '-'},
      // Requests for data are answered in turn: those of a first piece's kind sent before its
      // request got no answer.
      {"a first piece goes to the request for its table", "tuoUK", "-DK", 0, '-'},
      {"a first piece of a table none asked for, to the oldest request", "tuT", "D-", 1, '-'},
      {"an error for the request after one whose answer was lost", "t|uUtE", "-DE", 0, 'd', 1},
  };
  for (const LedgerCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerLedger ledger;
    ledger.beginCommand();
    std::vector<AnswerLedger::Ticket> sent;  // the packets of the command under way
    std::string got;                         // what came for those of the commands judged
    const auto judge = [&] {
      for (const AnswerLedger::Ticket t : sent) {
        const Got g = ledger.got(t);
        got += g == Got::Ok ? 'K' : g == Got::Error ? 'E' : g == Got::Data ? 'D' : '-';
      }
      sent.clear();
    };
    AnswerLedger::Ticket last = 0;
    int refusals = 0;
    for (const char step : c.steps) {
      switch (step) {
        case 'o': sent.push_back(last = ledger.owe(Owes::OkOrError)); break;
        case 'q': sent.push_back(last = ledger.owe(Owes::Sequence)); break;
        case 'v': sent.push_back(last = ledger.owe(Owes::Version)); break;
        case 't': sent.push_back(last = ledger.owe(Owes::Table, 1)); break;
        case 'u': sent.push_back(last = ledger.owe(Owes::Table, 2)); break;
        case 'm': sent.push_back(last = ledger.owe(Owes::MiniBar, 1)); break;
        case 'r': last = ledger.owe(Owes::Recount); break;
        case 'x': ledger.notTaken(last); break;
        case 'n': ledger.mayRepeat(); break;
        case 'w': ledger.waitEnded(last); break;
        case 'K': ledger.ok(); break;
        case 'E': refusals += ledger.error() ? 1 : 0; break;
        case 'Q': ledger.sequence(1); break;
        case 'V': ledger.version(); break;
        case 'T': ledger.tableFirstPiece(1); break;
        case 'U': ledger.tableFirstPiece(2); break;
        case 'M': ledger.miniBarRecord(1); break;
        case '|':
          judge();
          ledger.endCommand();
          ledger.beginCommand();
          break;
      }
    }
    judge();
    EXPECT_EQ(got, c.got);
    EXPECT_EQ(ledger.owedCount(), c.owed);
    EXPECT_EQ(ledger.inDoubt() ? 'd' : '-', c.marked);
    EXPECT_EQ(refusals, c.refusals);
  }
}

}  // namespace
