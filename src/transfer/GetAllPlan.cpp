/*
 * Works out which table numbers a get-all fetches for a configuration version. A version is first
 * mapped to its step procedure, which gives a last table number, and the numbers passed over are
 * skipped on the way to it. The file also gives how many dots come before each table's "OK".
 */
#include "transfer/GetAllPlan.h"

namespace transfer {

// Versions of 109 and above share 109's steps, so 110 maps to 109, while 105 stays 105.
int stepProcedureOf(int version) { return version >= 109 ? 109 : version; }

bool passedOver(int version, int code) {
  const int p = stepProcedureOf(version);
  if (code == 22 || code == 23) return true;
  // Procedure 100 returns here, so of 1 to 26 it skips only 17 besides 22 and 23.
  if (p == 100) return code == 17;
  if (code >= 28 && code <= 32) return true;
  if (code >= 34 && code <= 36) return true;
  // Table 27 is skipped up to procedure 106, and 44 from 107 on.
  if (code == 27) return p <= 106;
  if (code == 44) return p >= 107;
  return false;
}

int lastTable(int version) {
  switch (stepProcedureOf(version)) {
    case 100: return 26;
    case 101: return 37;
    case 102:
    case 103: return 39;
    case 104: return 40;
    case 105: return 41;
    case 106: return 42;
    case 107: return 43;
    case 108: return 45;
    default: return 46;
  }
}

// For version 100 this is 1 to 26 without 17, 22 and 23, which is 23 tables.
QList<int> fetchedTables(int version) {
  QList<int> list;
  for (int code = 1; code <= lastTable(version); ++code)
    if (!passedOver(version, code)) list.append(code);
  return list;
}

// Some counts depend on the procedure, so version 104 with table 40 gives 20. Numbers never
// fetched fall to 0.
int okDots(int version, int code) {
  const int p = stepProcedureOf(version);
  switch (code) {
    case 1: return 23;
    case 2: return 21;
    case 3: return 21;
    case 4: return 34;
    case 5: return 20;
    case 6:
    case 7:
    case 8: return 15;
    case 9: return 25;
    case 10: return 31;
    case 11: return 24;
    case 12: return 30;
    case 13: return 17;
    case 14: return 20;
    case 15: return 33;
    case 16: return 20;
    case 17: return 26;
    case 18: return 28;
    case 19: return 21;
    case 20: return 34;
    case 21: return 21;
    case 24: return 25;
    case 25: return 23;
    case 26: return 16;
    case 27: return 12;
    case 33: return p == 101 ? 20 : 23;
    case 37: return p == 101 ? 8 : 16;
    case 38:
    case 39: return 16;
    case 40: return (p == 104 || p == 106) ? 20 : 16;
    case 41: return 19;
    case 42: return p == 106 ? 19 : 20;
    case 43: return 6;
    case 45:
    case 46: return 19;
    default: return 0;
  }
}

}  // namespace transfer
