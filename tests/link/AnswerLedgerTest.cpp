// Which packet each answer from the exchange is taken for, and when the count of answers owed
// may have shifted.

#include "link/AnswerLedger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace pbxlink;

// One step: a packet that owes an answer ('o' OK or error, 'q' sequence, 'v' version, 'r'
// recount, 't' table, 'm' mini-bar record) or an answer ('K' OK, 'E' error, 'Q' sequence, 'V'
// version, 'T' table's first piece, 'M' mini-bar record), or 'x' the exchange says it never took
// the packet sent last.
struct LedgerCase {
  const char* name;
  std::string steps;
  std::string got;  // per packet but recounts, in the order sent: 'K', 'E', 'D' (data), '-' nothing
  int owed;         // entries still owed
  bool shifted;
};

TEST(AnswerLedgerTest, EachAnswerIsTakenForTheOldestPacketOwedOne) {
  const LedgerCase cases[] = {
      {"answers in order", "ooKE", "KE", 0, true},
      {"an OK passes over a request for data and an enquiry", "tqoK", "--K", 2, false},
      {"an error goes to the request for data before the command", "toEK", "EK", 0, true},
      {"a late answer goes to its own packet, not to the next command's", "ooKoK", "KK-", 1, false},
      {"an OK nothing is owed", "oKK", "K", 0, true},
      {"an answer that meets a recount first answers a packet before it", "oKroKVK", "KK", 0, false},
      {"a recount refused", "oKroEK", "KK", 0, true},
      {"a recount's answer: what was sent before it and has not come is lost", "oorVoK", "--K", 0, false},
      {"a version request is answered with data; an OK passes over it", "voKV", "DK", 0, false},
      {"a sequence answer goes to the oldest enquiry", "qqQ", "D-", 1, false},
      {"a piece the exchange never took is owed nothing", "oxoK", "-K", 0, false},
      {"an error right behind a table's pieces ends that answer", "tTE", "D", 0, false},
      {"an error after another packet went out is not a table's", "tToE", "DE", 0, true},
      {"a table's first piece goes to the oldest request for one", "ttTmM", "D-D", 1, false},
  };
  for (const LedgerCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerLedger ledger;
    ledger.beginCommand();
    std::vector<AnswerLedger::Ticket> sent;  // the command's packets
    AnswerLedger::Ticket last = 0;
    for (const char step : c.steps) {
      switch (step) {
        case 'o': sent.push_back(last = ledger.owe(Owes::OkOrError)); break;
        case 'q': sent.push_back(last = ledger.owe(Owes::Sequence)); break;
        case 'v': sent.push_back(last = ledger.owe(Owes::Version)); break;
        case 't': sent.push_back(last = ledger.owe(Owes::Table)); break;
        case 'm': sent.push_back(last = ledger.owe(Owes::MiniBar)); break;
        case 'r': last = ledger.owe(Owes::Recount); break;
        case 'x': ledger.notTaken(last); break;
        case 'K': ledger.ok(); break;
        case 'E': ledger.error(); break;
        case 'Q': ledger.sequence(1); break;
        case 'V': ledger.version(); break;
        case 'T': ledger.tableFirstPiece(); break;
        case 'M': ledger.miniBarRecord(); break;
      }
    }
    std::string got;
    for (const AnswerLedger::Ticket t : sent) {
      const Got g = ledger.got(t);
      got += g == Got::Ok ? 'K' : g == Got::Error ? 'E' : g == Got::Data ? 'D' : '-';
    }
    EXPECT_EQ(got, c.got);
    EXPECT_EQ(ledger.owedCount(), c.owed);
    EXPECT_EQ(ledger.mayHaveShifted(), c.shifted);
  }
}

}  // namespace
