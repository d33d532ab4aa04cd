#include "link/AnswerLedger.h"

#include "platform/Clock.h"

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
  for (const Entry& e : owed_)
    if (e.command == command_ && (e.what == Owes::OkOrError || e.what == Owes::Sequence)) doubtFrom(last_);
}

AnswerLedger::Ticket AnswerLedger::owe(Owes what, qint32 code) {
  const Ticket ticket = ++last_;
  // One version request stands before the packets sent after it at a time: one still owed is
  // given up (a try of "Get version" sent again, a recount of a later command). Its answer, the
  // version or an error, may still come, before the new one's.
  if (what == Owes::Version || what == Owes::Recount)
    for (Entry& e : owed_)
      if (versionRequest(e)) e.givenUp = true;
  owed_.push_back({ticket, what, command_, code});
  if (dataRequest(owed_.back())) dataCommand_ = command_;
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

bool AnswerLedger::inDoubt() const {
  if (lostMayCome() > 0 || (doubtAt_ != 0 && doubtAt_ >= counted_)) return true;
  return std::any_of(owed_.begin(), owed_.end(), [](const Entry& e) { return versionRequest(e); });
}

int AnswerLedger::lostMayCome() const {
  return platform::clock::nowMs() < lostLookedForUntil_ ? lostMayCome_ : 0;
}

bool AnswerLedger::versionOwed() const {
  return std::any_of(owed_.begin(), owed_.end(), [](const Entry& e) { return standing(e); });
}

int AnswerLedger::ownOwed() const {
  return static_cast<int>(std::count_if(owed_.begin(), owed_.end(), [this](const Entry& e) {
    return e.command == command_ && e.what == Owes::OkOrError;
  }));
}

void AnswerLedger::notTaken(Ticket ticket) {
  owed_.erase(std::remove_if(owed_.begin(), owed_.end(), [ticket](const Entry& e) { return e.ticket == ticket; }),
              owed_.end());
}

void AnswerLedger::taken(Ticket ticket) {
  for (Entry& e : owed_)
    if (e.ticket == ticket) e.okOnly = true;
}

void AnswerLedger::record(const Entry& e, Answer a) {
  if (e.command != command_) return;
  if (a.got == Got::Ok) ++okOfCommand_;
  answers_[e.ticket] = a;
}

void AnswerLedger::dropped() {
  // An answer whose packet's entry is gone: one given up as lost has come, or one came again.
  if (lostMayCome() > 0)
    --lostMayCome_;
  else
    ++unclaimed_;
  doubtFrom(last_);
}

void AnswerLedger::loseBefore(Ticket ticket) {
  int lost = 0;
  owed_.erase(std::remove_if(owed_.begin(), owed_.end(),
                             [ticket, &lost](const Entry& o) {
                               if (o.ticket >= ticket || dataRequest(o)) return false;  // data may come late
                               if (o.what == Owes::OkOrError) ++lost;
                               return true;
                             }),
              owed_.end());
  // As many OKs or errors as came with no entry to take them were theirs; the rest may still come
  // (overtaken by the answer that gave them up, or that answer came again), and are looked for
  // for a while.
  const int came = std::min(lost, unclaimed_);
  unclaimed_ -= came;
  if (lost > came) {
    lostMayCome_ = 1;  // one is looked for
    lostLookedForUntil_ = platform::clock::nowMs() + kLostLookedForMs;
  }
}

void AnswerLedger::answered(Iterator it, Got got) {
  const Entry e = *it;
  owed_.erase(it);
  // Answered after every packet sent before it: what those still owe is lost, and the OKs it held
  // answered packets sent before it whose entries were gone.
  loseBefore(e.ticket);
  for (int i = 0; i < e.held; ++i) dropped();
  record(e, {got, -1});
  counted_ = std::max(counted_, e.ticket);
  if (got == Got::Error) doubtFrom(last_);
}

bool AnswerLedger::okOrError(bool ok) {
  ++activity_;
  return take(ok);
}

bool AnswerLedger::take(bool ok) {
  int toPlace = 1;  // this answer, and the OKs a version request held that go on with it
  for (;;) {
    const auto it = std::find_if(owed_.begin(), owed_.end(), [ok](const Entry& e) {
      if (e.what == Owes::Sequence) return false;
      if (!ok) return !e.okOnly;  // an error answers any command, request or version request
      return e.what == Owes::OkOrError || standing(e);
    });
    if (it == owed_.end()) break;
    if (versionRequest(*it)) {
      if (!ok) {
        answered(it, Got::Error);  // the version request refused: that is its answer
        return false;
      }
      // An OK that meets the version request standing before the packets sent after it, before
      // any packet it can answer, is held there: it answers a packet sent before the request
      // whose entry is gone (one given up as lost, or a repeat), and is dropped when the
      // request's answer comes; or a packet behind it, where the request's answer was lost (or
      // taken for an older request given up). A second OK held by a recount (one held by a "Get
      // version" try) shows that: the request leaves, and what it held goes on to the packets
      // behind it. A recount goes ahead of a command to catch one such answer; its lost answer
      // costs the command a try.
      if (++it->held <= (it->what == Owes::Recount ? 1 : 0)) {
        doubtFrom(last_);
        return false;
      }
      toPlace = it->held;
      const Ticket request = it->ticket;
      owed_.erase(it);
      loseBefore(request);
      continue;
    }
    const Entry e = *it;
    owed_.erase(it);
    record(e, {ok ? Got::Ok : Got::Error, -1});
    if (ok) {
      if (--toPlace > 0) continue;  // the next of the OKs a version request held
      return false;
    }
    // An error may be a repeat, or answer another packet than the one it is taken for.
    doubtFrom(last_);
    return dataRequest(e) && e.command == dataCommand_;
  }
  // Nothing is owed an answer of this kind. An error right behind a table's pieces, with no
  // packet sent since its request, ends that answer; anything else answers a packet whose answer
  // already came, or one given up as lost.
  if (!ok && lastData_ != 0 && lastData_ == last_) {
    lastData_ = 0;
    return true;
  }
  for (; toPlace > 0; --toPlace) dropped();
  return false;
}

void AnswerLedger::sequence(int value) {
  const auto it = std::find_if(owed_.begin(), owed_.end(), [](const Entry& e) { return e.what == Owes::Sequence; });
  if (it == owed_.end()) {
    doubtFrom(last_);  // nothing was owed one
    return;
  }
  const Entry e = *it;
  owed_.erase(it);
  record(e, {Got::Data, value});
}

void AnswerLedger::version() {
  // The oldest version request owed, given up or standing: the answers come in turn.
  const auto it = std::find_if(owed_.begin(), owed_.end(), [](const Entry& e) { return versionRequest(e); });
  if (it == owed_.end()) {
    doubtFrom(last_);  // nothing was owed one
    return;
  }
  const bool givenUp = it->givenUp;
  answered(it, Got::Data);
  // The answer of one given up says nothing of the packets sent after it.
  if (givenUp) doubtFrom(last_);
}

void AnswerLedger::data(Owes what, qint32 code) {
  auto it = std::find_if(owed_.begin(), owed_.end(), [what, code](const Entry& e) { return e.what == what && e.code == code; });
  if (it == owed_.end()) it = std::find_if(owed_.begin(), owed_.end(), [what](const Entry& e) { return e.what == what; });
  if (it == owed_.end()) return;
  const Entry e = *it;
  // The requests of its kind sent before it were answered before it: what they still owe is lost.
  // So were the version requests sent before it (a recount sent ahead of it): their answers came
  // before it, or were lost.
  owed_.erase(std::remove_if(owed_.begin(), owed_.end(),
                             [&e](const Entry& o) {
                               return o.ticket <= e.ticket && (o.what == e.what || versionRequest(o));
                             }),
              owed_.end());
  if (what == Owes::Table) lastData_ = e.ticket;
  record(e, {Got::Data, -1});
}

std::string AnswerLedger::describe() const {
  std::string out;
  for (const Entry& e : owed_) {
    const char kind[] = {'o', 'q', 'v', 'r', 't', 'm'};
    out += e.givenUp ? '~' : kind[static_cast<int>(e.what)];
    out += std::to_string(e.ticket) + (e.command == command_ ? "* " : " ");
  }
  out += "| lost " + std::to_string(lostMayCome()) + " unclaimed " + std::to_string(unclaimed_) + (inDoubt() ? " doubt" : "");
  return out;
}

}  // namespace pbxlink
