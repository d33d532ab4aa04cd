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

void AnswerLedger::endCommand() {
  for (Entry& e : owed_) {
    if (e.command != command_) continue;
    if (versionRequest(e))
      e.ended = true;
    else if (e.what == Owes::OkOrError)
      shiftFrom(e.ticket);
    else if (e.what == Owes::Sequence)
      doubtFrom(e.ticket);
  }
}

void AnswerLedger::recountLost() {
  for (Entry& e : owed_)
    if (e.command == command_ && e.what == Owes::Recount) e.ended = true;
}

AnswerLedger::Ticket AnswerLedger::owe(Owes what, qint32 code) {
  const Ticket ticket = ++last_;
  owed_.push_back({ticket, what, command_, code});
  if (what == Owes::Table || what == Owes::MiniBar) dataCommand_ = command_;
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

bool AnswerLedger::okOrError(bool ok) {
  ++answersCount_;
  for (auto it = owed_.begin(); it != owed_.end(); ++it) {
    if (it->ended) continue;  // takes only a version answer
    bool takes = false;
    switch (it->what) {
      case Owes::Sequence:
        continue;
      case Owes::Recount:
        // Every packet before the recount that this answer could be for has its answer or is
        // gone: it answers one of them again, or in another's place.
        return false;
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
    // The tries of an ended version request sent before this packet would have been answered
    // before it: their answers were lost.
    owed_.erase(std::remove_if(owed_.begin(), owed_.end(),
                               [&e](const Entry& o) { return o.ended && o.ticket < e.ticket; }),
                owed_.end());
    record(e, {ok ? Got::Ok : Got::Error, -1});
    if (ok) return false;
    // An error may be a repeat, or answer another packet than the one it is taken for (a request
    // refused while an earlier packet's answer is lost: that packet's command then ends with an
    // answer missing); one taken for a request for data that a version answer left owed may
    // answer any packet since.
    doubtFrom(e.ticket < counted_ ? last_ : e.ticket);
    return (e.what == Owes::Table || e.what == Owes::MiniBar) && e.command == dataCommand_;
  }
  // Nothing is owed an answer of this kind. An error right behind a table's pieces, with no
  // packet sent since its request, ends that answer (the exchange breaks an answer off so);
  // anything else answers a packet whose answer already came.
  if (!ok && lastData_ != 0 && lastData_ == last_) {
    lastData_ = 0;
    return true;
  }
  unsettled_ = true;
  return false;
}

void AnswerLedger::sequence(int value) {
  const auto it = std::find_if(owed_.begin(), owed_.end(), [](const Entry& e) { return e.what == Owes::Sequence; });
  if (it == owed_.end()) {
    unsettled_ = true;  // nothing was owed one
    return;
  }
  const Entry e = *it;
  owed_.erase(it);
  record(e, {Got::Data, value});
}

void AnswerLedger::version() {
  const auto it = std::find_if(owed_.begin(), owed_.end(), [](const Entry& e) { return versionRequest(e); });
  if (it == owed_.end()) {
    unsettled_ = true;  // nothing was owed one
    return;
  }
  const Entry e = *it;
  // Answered after every packet before it: what those still owe is lost, unless this answer came
  // again ahead of theirs. Of an OK or an error that may still come, the count cannot tell.
  const bool missing = std::any_of(owed_.begin(), it, [](const Entry& o) { return o.what == Owes::OkOrError; });
  // A request for data stays: a slow answer of data may come behind later answers.
  const auto end = std::remove_if(owed_.begin(), std::next(it), [](const Entry& o) {
    return o.what != Owes::Table && o.what != Owes::MiniBar;
  });
  owed_.erase(end, std::next(it));
  record(e, {Got::Data, -1});
  counted_ = std::max(counted_, e.ticket);
  unsettled_ = false;
  if (missing) shiftFrom(e.ticket);
}

void AnswerLedger::data(Owes what, qint32 code) {
  auto it = std::find_if(owed_.begin(), owed_.end(), [what, code](const Entry& e) { return e.what == what && e.code == code; });
  if (it == owed_.end()) it = std::find_if(owed_.begin(), owed_.end(), [what](const Entry& e) { return e.what == what; });
  if (it == owed_.end()) return;
  const Entry e = *it;
  // The requests of its kind sent before it were answered before it: what they still owe is lost.
  owed_.erase(std::remove_if(owed_.begin(), owed_.end(), [&e](const Entry& o) { return o.what == e.what && o.ticket <= e.ticket; }),
              owed_.end());
  if (what == Owes::Table) lastData_ = e.ticket;
  record(e, {Got::Data, -1});
}

}  // namespace pbxlink
