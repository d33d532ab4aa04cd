#pragma once
// What the simulated exchange received and sent, for tests to assert on and for pbxsim's
// --trace output, and the record of the commands it decoded.

#include "Faults.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pbxsim {

struct TraceEntry {
  qint64 ms = 0;         // program time since the simulator started
  int connection = 0;    // which connection (1, 2, ... in order of opening)
  Dir dir = Dir::In;
  QByteArray bytes;      // exactly as on the wire (frame, control frame, envelope, text)
  QString text;          // decoded: "data frame: idle", "Ack0", "modem: OK", "dropped (fault)"
  bool secret = false;   // carries a password: its bytes are withheld from toText()
};

// One command the exchange received whole (all its pieces), or one answer of the PC (80, 89).
struct Command {
  int connection = 0;
  quint8 address = 0;    // byte 1 of the packet: exchange ID * 16 + card ID, FF direct
  quint8 code = 0;       // 00 idle ... 12 get mini-bar; 80 / 89 for the PC's answers
  QByteArray payload;    // the payload of all pieces joined, sequence bytes removed
  int pieces = 1;
};

class Trace {
 public:
  void add(TraceEntry e) { entries_.append(std::move(e)); }
  const QList<TraceEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

  // Everything sent in one direction, joined (bytes as on the wire).
  QByteArray bytes(Dir dir) const;
  // True when some entry of that direction holds exactly these bytes.
  bool contains(Dir dir, const QByteArray& bytes) const;
  // One line per entry: "   12.345 #1 PC>EX 10 02 01 10 03 15  establish". Password bytes are
  // written as "**".
  QString toText() const;
  static QString line(const TraceEntry& e);

 private:
  QList<TraceEntry> entries_;
};

QString hex(const QByteArray& bytes);

}  // namespace pbxsim
