#pragma once
// The mini-bar items of section "MiniBar": item i (key "001" .. "512") is the exchange's
// mini-bar record i - 1. An item is a name and a price; an item with neither is no key at all.
//
// Items keep their keys when the list is saved: an empty row above an item does not move it,
// so an item is always sent to the record its number shows.

#include <QString>
#include <QVector>

namespace tables {

inline constexpr int kMiniBarRows = 512;
inline constexpr int kMiniBarNameLength = 16;
inline constexpr int kMiniBarPriceDigits = 4;

struct MiniBarItem {
  QString name;
  QString price;
};

QVector<MiniBarItem> LoadMiniBar(const QString& path);

// The first item that cannot be stored as it stands, with the reason; "" when all can. The
// item is named by the number the window shows beside it (its record number, key - 1).
// A name cannot hold "|" (it would split the record) nor be "F" alone (it would read back as
// no name), and a name must be written in the exchange's character set.
QString MiniBarProblem(const QVector<MiniBarItem>& items);

// Writes every item under its own key; an empty item's key is deleted.
void SaveMiniBar(const QString& path, const QVector<MiniBarItem>& items);

// True when a character may be typed into a name.
bool MiniBarNameChar(QChar c);

}  // namespace tables
