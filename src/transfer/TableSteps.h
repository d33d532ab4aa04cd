#pragma once
// The table steps of a full configuration send, in the order they go to the exchange: the
// progress line each step logs, the full stops of its OK and failure texts, its failure box and
// the first configuration version that has the table. Send-all and the verified send share it
// (the clock, which goes first, is not a table step and is not listed).

#include <QString>
#include <span>

namespace transfer {

struct TableStep {
  int code;            // table number
  int fromVersion;     // first configuration version with the table (100: every version)
  const char* announce;
  int okDots;          // full stops before "OK"
  int failDots;        // full stops before the failure word
  const char* failWord;  // "Failed", or "Failed (RE)" for the route map digit table
  const char* box;     // text of the failure box
  int readBackDots;    // full stops before "OK" on the line that reads the table back
};

// The 34 steps, table 1 first and table 46 last.
std::span<const TableStep> tableSteps();

// The step of a table number, or nullptr when no step sends it.
const TableStep* findTableStep(int code);

// "..........OK" and "..........Failed" of a step.
QString okText(const TableStep& step);
QString failText(const TableStep& step);

}  // namespace transfer
