#include "link/AnswerLedger.h"

#include <algorithm>

namespace pbxlink {

AnswerLedger& answerLedger() {
  static AnswerLedger ledger;
  return ledger;
}

void AnswerLedger::beginCommand() {
  ++command_;
  okOfCommand_ = 0;
  answers_.clear();
}

AnswerLedger::Ticket AnswerLedger::owe(Owes what) {
  const Ticket ticket = ++last_;
  owed_.push_back({ticket, what, command_});
  if (what == Owes::Version || what == Owes::Recount) lastVersion_ = ticket;
  return ticket;
}

Got AnswerLedger::got(Ticket ticket) const {
  const auto it = answers_.find(ticket);
  return it == answers_.end() ? Got::Nothing : it->second.got;
}

int AnswerLedger::sequenceOf(Ticket ticket) const {
  const auto it = answers_.find(ticket);
  return it == answers_.end() ? -1 : it->second.sequence;
}

bool AnswerLedger::owed(Ticket ticket) const {
  return std::any_of(owed_.begin(), owed_.end(), [ticket](const Entry& e) { return e.ticket == ticket; });
}

void AnswerLedger::notTaken(Ticket ticket) {
  owed_.erase(std::remove_if(owed_.begin(), owed_.end(), [ticket](const Entry& e) { return e.ticket == ticket; }),
              owed_.end());
}

void AnswerLedger::record(const Entry& e, Answer a) {
  if (e.command != command_) return;
  if (a.got == Got::Ok) ++okOfCommand_;
  answers_[e.ticket] = a;
}

void AnswerLedger::okOrError(bool ok) {
  ++answersCount_;
  for (auto it = owed_.begin(); it != owed_.end(); ++it) {
    bool takes = false;
    switch (it->what) {
      case Owes::Sequence:
        continue;
      case Owes::Recount:
        // Every packet before the recount that an OK could be for has its answer or is gone: it
        // answers one of them again. An error may be the recount refused.
        if (ok) return;
        takes = true;
        break;
      case Owes::Version:
      case Owes::Table:
      case Owes::MiniBar:
        takes = !ok;  // answered with data, or refused
        break;
      case Owes::OkOrError:
        takes = true;
        break;
    }
    if (!takes) continue;
    const Entry e = *it;
    owed_.erase(it);
    record(e, {ok ? Got::Ok : Got::Error, -1});
    // An error may answer another packet than the one it is taken for (a request refused while
    // an earlier packet's answer is lost, an answer broken off, a recount refused or not).
    if (!ok) shiftFrom(e.ticket);
    return;
  }
  // Nothing is owed an answer of this kind. An error right behind a table's pieces, with no
  // packet sent since its request, ends that answer (the exchange breaks an answer off so);
  // anything else answers a packet whose answer already came.
  if (!ok && lastData_ != 0 && lastData_ == last_) {
    lastData_ = 0;
    return;
  }
  shiftFrom(last_);
}

void AnswerLedger::sequence(int value) {
  const auto it = std::find_if(owed_.begin(), owed_.end(), [](const Entry& e) { return e.what == Owes::Sequence; });
  if (it == owed_.end()) return;
  const Entry e = *it;
  owed_.erase(it);
  record(e, {Got::Data, value});
}

void AnswerLedger::version() {
  const auto it = std::find_if(owed_.begin(), owed_.end(),
                               [](const Entry& e) { return e.what == Owes::Version || e.what == Owes::Recount; });
  if (it == owed_.end()) return;
  const Entry e = *it;
  // Answered after every packet before it: what those still owe is lost.
  owed_.erase(owed_.begin(), std::next(it));
  record(e, {Got::Data, -1});
}

void AnswerLedger::data(Owes what) {
  const auto it = std::find_if(owed_.begin(), owed_.end(), [what](const Entry& e) { return e.what == what; });
  if (it == owed_.end()) return;
  const Entry e = *it;
  owed_.erase(it);
  if (what == Owes::Table) lastData_ = e.ticket;
  record(e, {Got::Data, -1});
}

}  // namespace pbxlink
