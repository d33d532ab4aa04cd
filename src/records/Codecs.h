#pragma once
// The builder and parser of every table record, by table number. Send-all, get-all and the
// verified send reach the codecs only through this table.

#include "records/RecordCodec.h"

namespace records {

struct TableCodec {
  int code;
  // Builds the record of the open file for a configuration version; nullptr when the table is
  // only fetched.
  Built (*build)(const KeyReader& in, int version);
  // Writes a received record into the output file; nullptr when the table is never fetched.
  void (*parse)(QByteArrayView data, KeyWriter& out, int version);
};

// The codec of a table, or nullptr when no codec exists for it.
const TableCodec* FindCodec(int code);

}  // namespace records
