/*
 * Builds and reads one mini-bar item at a time, outside any numbered table. The block is 20 name
 * bytes followed by a 16-bit price. A field of "F" sends zeros. When reading, an item with no name
 * and no price (or price 0) is removed instead of written.
 */
#include "records/MiniBarRecords.h"

#include "records/FieldRules.h"
#include "records/TextField.h"
#include "shell/ConfigFile.h"

namespace records {
namespace {

const QString kSection = QStringLiteral("MiniBar");
const QString kF = QStringLiteral("F");
constexpr int kNameLength = 20;
constexpr int kNoPrice = 0xFFFF;

}  // namespace

Built Build_MiniBarBlock(const KeyReader& in, int item) {
  // The block has no table number, so the code is -1. Any "table -1" in the error text is then
  // replaced with "the mini-bar items".
  RecordWriter w(-1, kMiniBarBlockLength);
  if (item < 1 || item > kMiniBarItems) {
    w.fail(QStringLiteral("Index out of range"), QString::number(item));
  } else {
    const QString key = rowKey(item, 3);
    const QString text = in.key(kSection, key);
    if (!text.isEmpty()) {
      w.at(kSection, key, 1);
      const QString name = GetField(text, 1);
      if (name == kF) w.fill(0x00, kNameLength);
      else w.chars(name, kNameLength);
      w.at(kSection, key, 2);
      const QString price = GetField(text, 2);
      if (price == kF) w.fill(0x00, 2);
      else w.word16(numValue(price));
    }
  }
  Built b = Built::from(w);
  b.error.replace(QStringLiteral("table -1"), QStringLiteral("the mini-bar items"));
  return b;
}

void Get_MiniBarBlock(QByteArrayView data, int item, KeyWriter& out) {
  // An item number outside 1 to 512 writes nothing.
  if (item < 1 || item > kMiniBarItems) return;
  RecordReader r(data);
  const QString text = receivedText(r.takePadded(kNameLength), {.trim = false});
  const int price = r.word16();
  const QString name = text.isEmpty() ? kF : text;
  const QString priceText = price >= kNoPrice ? kF : QString::number(price);

  const QString key = rowKey(item, 3);
  // For example, an empty name with price 0 removes the item, while the name "Water" with price
  // 65,535 is written as "Water|F".
  if (name == kF && (priceText == kF || price == 0)) out.remove(kSection, key);
  else out.write(kSection, key, name + QLatin1Char('|') + priceText);
}

}  // namespace records
