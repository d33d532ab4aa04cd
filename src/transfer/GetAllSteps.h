#pragma once
// The course of a get-all, apart from the window and the file it fills: the tables of the
// version requested one by one, each answer decided on by the transfer state at every step (take
// it, ask for it again, fetch a table taken again, fail), the idle probe before a table is asked
// for again, and the check after the last table, where a table taken in pieces may still be found
// to hold a piece of another answer. GetAll.cpp runs it on the window's step timer, every
// kGetAllTickMs; a model of the link runs the same course on virtual time. What the course does
// on the link and in the window, it asks of the one that runs it (the hooks below).

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <utility>

namespace pbxlink {
struct Verdict;
}

namespace transfer {

// How often the step waiting for an answer decides, in program milliseconds.
inline constexpr int kGetAllTickMs = 10;
// The pause before every request.
inline constexpr int kGetAllRequestPauseMs = 100;
// A table under way with no new byte for this long counts as an error reply. Above the
// command layer's longest recovery (three enquiries of three seconds).
inline constexpr qint64 kGetAllStallMs = 15000;

class GetAllSteps {
 public:
  using Parsed = QList<std::pair<int, QByteArray>>;
  virtual ~GetAllSteps() = default;

  // Starts the course at `version`: a new sequence of the transfer state, nothing parsed, the
  // first table requested.
  void begin(int version);
  // One step of the timer: what the answer to the latest request calls for. A step that comes
  // while another waits inside the command layer does nothing.
  void tick();
  // Ends the course: no step, request or probe of it goes on.
  void stop();
  bool running() const { return running_; }
  int version() const { return version_; }
  // The tables parsed so far, in order, with the bytes each was parsed from.
  const Parsed& parsed() const { return parsed_; }

 protected:
  // The generation of the course running now, and whether the course that `generation` names
  // still runs (a hook that pumps events may see the course ended or begun again meanwhile).
  quint64 generation() const { return generation_; }
  bool alive(quint64 generation) const { return running_ && generation_ == generation; }

  // The progress shown: the number before the table fetched, the last table's at the finish.
  virtual void progress(int value) = 0;
  // The request of table `code` through the command layer; false where it was given up.
  virtual bool request(int code) = 0;
  // The request of table `code` went out: its answer is awaited, a step every kGetAllTickMs.
  virtual void awaiting(int code) = 0;
  // A step that awaits no answer: the step timer stops.
  virtual void idle() = 0;
  // The request was given up: the course ends ("(RE)").
  virtual void requestFailed() = 0;
  // Table `code` is taken with `data`: parsed into the copy.
  virtual void taken(int code, const QByteArray& data) = 0;
  // The idle probe of the link; false where it went unanswered (the course has ended).
  virtual bool probe() = 0;
  // Table `code` is fetched again: the copy written anew from the tables parsed before it
  // (`parsed`); false where it cannot be written (the course has ended).
  virtual bool rewrite(int code, const Parsed& parsed) = 0;
  // A table was asked for again too often: the course ends ("Failed").
  virtual void triesOut() = 0;
  // Past the last table, nothing left to fetch: the course finishes.
  virtual void finished() = 0;

 private:
  void requestNext();
  void askAgain(const pbxlink::Verdict& verdict, bool probed);
  void settle();

  int version_ = 0;
  bool running_ = false;
  bool busy_ = false;
  quint64 generation_ = 0;
  int requested_ = 0;
  Parsed parsed_;
};

}  // namespace transfer
