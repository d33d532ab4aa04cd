#pragma once
// The tables a get-all fetches per configuration version (100 to 110), in ascending order,
// and the full stops of each table's "OK".

#include <QList>

namespace transfer {

// Step procedure serving `version`: 100..108 their own, 109 for 1.09 and 1.10.
int stepProcedureOf(int version);

// True when `code` is one of the numbers the version passes over.
bool passedOver(int version, int code);

// The last table number the version fetches.
int lastTable(int version);

// The tables fetched, in order.
QList<int> fetchedTables(int version);

// Full stops in front of the "OK" of a fetched table.
int okDots(int version, int code);

}  // namespace transfer
