/*
 * Holds the fixed list of table steps as one constant array in send order and answers lookups on
 * it. Each row pairs a table number with its first version, its progress line, the full-stop
 * counts of its OK, failure and read-back texts, its failure word and its failure box. okText and
 * failText build the tail that is appended after the progress line. Table numbers 22, 23, 28 to
 * 32, 34 to 37 and 44 have no row, so a lookup for them returns nullptr.
 */
#include "transfer/TableSteps.h"

namespace transfer {
namespace {

// The failure word of every row except table 8's, which spells out "Failed (RE)" instead.
constexpr const char* kFailed = "Failed";

// clang-format off
constexpr TableStep kSteps[] = {
    {1, 100, "Sending Port Config...", 22, 22, kFailed, "Send Port Config failed (RE)", 23},
    {2, 100, "Sending PABX Mode...", 20, 20, kFailed, "Send PABX Mode failed (RE)", 21},
    {3, 100, "Sending Billing Mode...", 19, 19, kFailed, "Send Billing Mode failed (RE)", 21},
    {4, 100, "Sending Port...", 32, 32, kFailed, "Send Port failed (RE)", 34},
    {5, 100, "Sending Class Digit...", 22, 22, kFailed, "Send Class Digit failed (RE)", 20},
    {6, 100, "Sending Class of Digit Allow...", 9, 9, kFailed, "Send Class of Digit Allow failed (RE)", 15},
    {7, 100, "Sending Class of Service...", 13, 13, kFailed, "Send Class of Service failed (RE)", 15},
    {8, 100, "Sending Route Map Digit...", 13, 13, "Failed (RE)", "Send Route Map Digit failed (RE)", 15},
    {9, 100, "Sending Route List...", 23, 23, kFailed, "Send Route List failed (RE)", 25},
    {10, 100, "Sending Route...", 30, 30, kFailed, "Send Route failed (RE)", 31},
    {11, 100, "Sending Group Out...", 23, 23, kFailed, "Send Group Out failed (RE)", 24},
    {12, 100, "Sending Tenan...", 29, 29, kFailed, "Send Tenan failed (RE)", 30},
    {13, 100, "Sending Assign Number...", 15, 15, kFailed, "Send Assign Number failed (RE)", 17},
    {14, 100, "Sending Assign Name...", 18, 18, kFailed, "Send Assign Name failed (RE)", 20},
    {15, 100, "Sending Hunt Group...", 20, 20, kFailed, "Send Hunting Group failed (RE)", 33},
    {16, 100, "Sending Incoming List...", 18, 18, kFailed, "Send Incoming List failed (RE)", 20},
    {17, 101, "Sending Account...", 28, 27, kFailed, "Send Account failed (RE)", 26},
    {18, 100, "Sending Map E1...", 26, 26, kFailed, "Send Map E1 failed (RE)", 28},
    {19, 100, "Sending DID Number...", 19, 19, kFailed, "Send DID Number failed (RE)", 21},
    {20, 100, "Sending DID...", 33, 33, kFailed, "Send DID failed (RE)", 34},
    {21, 100, "Sending VM Number...", 20, 20, kFailed, "Sending VM Number failed (RE)", 21},
    {24, 100, "Sending Day Time...", 24, 24, kFailed, "Send Day Time failed (RE)", 25},
    {25, 100, "Sending Night Time...", 22, 22, kFailed, "Send Night Time failed (RE)", 23},
    {26, 100, "Sending Weekend...", 24, 24, kFailed, "Send Weekend failed (RE)", 16},
    {27, 107, "Sending Key Config...", 11, 11, kFailed, "Send key config failed (RE)", 12},
    {33, 101, "Sending Run Script...", 24, 24, kFailed, "Send Run Script failed (RE)", 23},
    {38, 102, "Sending Key Dial Phone...", 16, 17, kFailed, "Send Key Dial Phone failed (RE)", 16},
    {39, 102, "Sending Link Trunk Number...", 11, 11, kFailed, "Send Key Link Trunk Number failed (RE)", 16},
    {40, 104, "Sending Card & Port VM...", 17, 16, kFailed, "Send Card & Port VM Number failed (RE)", 16},
    {41, 105, "Sending VM Call Back...", 20, 19, kFailed, "Send VM Call Back failed (RE)", 19},
    {42, 106, "Sending Port Config2...", 23, 22, kFailed, "Send port config2 failed (RE)", 20},
    {43, 107, "Sending Time Limit of Route List...", 6, 6, kFailed, "Send Time Limit of Route List failed (RE)", 6},
    {45, 108, "Sending setup boss and secretary...", 4, 4, kFailed, "Send Setup Boss and Secretary Failed (RE)", 19},
    {46, 109, "Sending Record Number...", 20, 20, kFailed, "Sending Record Number failed (RE)", 19},
};
// clang-format on

}  // namespace

// A view over the static array in declaration order; it copies nothing and stays valid for the
// whole run.
std::span<const TableStep> tableSteps() { return kSteps; }

// A linear scan that returns the first row with the number; each number appears at most once, so
// that is its only row.
const TableStep* findTableStep(int code) {
  for (const TableStep& s : kSteps)
    if (s.code == code) return &s;
  return nullptr;
}

// Table 1's row gives 22 full stops and then "OK"; table 17's row gives 28.
QString okText(const TableStep& step) { return QString(step.okDots, QLatin1Char('.')) + QStringLiteral("OK"); }

// Table 8's row gives 13 full stops and then "Failed (RE)"; table 17's row gives 27 and then
// "Failed".
QString failText(const TableStep& step) {
  return QString(step.failDots, QLatin1Char('.')) + QString::fromLatin1(step.failWord);
}

}  // namespace transfer
