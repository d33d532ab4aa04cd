#include "transfer/GetAllSteps.h"

#include "transfer/GetAllPlan.h"

#include "link/LinkLog.h"
#include "link/TransferState.h"
#include "platform/Clock.h"
#include "records/TableList.h"

#include <algorithm>

namespace transfer {

namespace clk = platform::clock;

void GetAllSteps::begin(int version) {
  version_ = version;
  running_ = true;
  ++generation_;
  busy_ = false;
  requested_ = 0;
  parsed_.clear();
  pbxlink::transfer().newSequence();
  pbxlink::transfer().TableCounter = 0;
  requestNext();
}

void GetAllSteps::stop() {
  running_ = false;
  busy_ = false;
  ++generation_;
}

// The next table that is not passed over, or the check past the last one.
void GetAllSteps::requestNext() {
  pbxlink::TransferState& t = pbxlink::transfer();
  do {
    ++requested_;
  } while (passedOver(version_, requested_));
  // The bar shows the number before the one fetched (17 while 18 comes after a passed-over 17),
  // and the last table's number at the finish.
  progress(std::min(requested_ - 1, lastTable(version_)));
  t.TableCounter = requested_;
  if (requested_ > lastTable(version_)) {
    settle();
    return;
  }
  const quint64 generation = generation_;
  clk::sleepMs(kGetAllRequestPauseMs);
  const bool accepted = request(requested_);
  if (!alive(generation)) return;
  if (!accepted) {
    requestFailed();
    return;
  }
  awaiting(requested_);
}

void GetAllSteps::tick() {
  if (!running_ || busy_) return;  // a step waiting inside the command layer is not overtaken
  busy_ = true;
  const quint64 generation = generation_;
  const pbxlink::Verdict v = pbxlink::transfer().decide(records::TableLength(requested_, version_), kGetAllStallMs);
  if (v.next == pbxlink::Next::Take) {
    idle();
    const QByteArray data = pbxlink::transfer().receivedTable();
    parsed_.append({requested_, data});
    taken(requested_, data);
    if (alive(generation)) requestNext();
  } else if (v.next != pbxlink::Next::Wait) {
    askAgain(v, false);
  }
  if (alive(generation)) busy_ = false;
}

// An error reply, crossed answers, a wrong or stalled reply: the link is probed (unless it just
// was) and the table asked for again; a table taken that holds a piece of another answer is
// fetched again and the course goes on from it, the copy as it was before that table. The fourth
// time since a table arrived ends the course.
void GetAllSteps::askAgain(const pbxlink::Verdict& verdict, bool probed) {
  if (verdict.next == pbxlink::Next::Fail) {
    idle();
    triesOut();
    return;
  }
  if (!probed && !probe()) return;
  idle();
  if (verdict.next == pbxlink::Next::FetchAgain) {
    while (!parsed_.isEmpty() && parsed_.last().first >= verdict.table) parsed_.removeLast();
    if (!rewrite(verdict.table, parsed_)) return;
  }
  if (!verdict.reason.isEmpty())
    pbxlink::linelog::logLine(QStringLiteral("!Error: ") + verdict.reason + QStringLiteral(", asked for again"));
  requested_ = verdict.table - 1;
  requestNext();
}

// Past the last table. A table that came in pieces may still be found to hold a piece of another
// answer: the exchange's own last piece of it would be on its way. The link is probed once more,
// and its answer comes after everything the exchange sent before it; a spoiled table is then
// fetched again, else the course finishes.
void GetAllSteps::settle() {
  pbxlink::TransferState& t = pbxlink::transfer();
  const bool probed = t.takenMayBeSpoiled();
  if (probed && !probe()) return;
  const pbxlink::Verdict v = t.decide(-1, 0);
  if (v.next == pbxlink::Next::Wait)
    finished();
  else
    askAgain(v, probed);
}

}  // namespace transfer
