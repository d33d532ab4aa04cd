#pragma once
// The mini-bar items of section "MiniBar" ("001" to "512", name "|" price). They have no table
// number: each item travels alone as a 32-byte block (20 name bytes, the price low byte first,
// 10 zero bytes), and the exchange reports an item with the same 22 name and price bytes.

#include "records/RecordCodec.h"

namespace records {

inline constexpr int kMiniBarItems = 512;
inline constexpr int kMiniBarBlockLength = 32;

// The block of item 1..512 (the send command carries it with index item - 1).
Built Build_MiniBarBlock(const KeyReader& in, int item);

// Writes item 1..512 from the 20 name bytes and the 2 price bytes at the start of `data`.
// Zero bytes of the name are dropped, and so are line breaks, other control characters and
// "|", which would break the key; a price of 65,535 is none. An item with neither name nor
// price (or no name and price 0) is deleted.
void Get_MiniBarBlock(QByteArrayView data, int item, KeyWriter& out);

}  // namespace records
