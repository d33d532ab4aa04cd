#include "records/MiniBarRecords.h"

#include "platform/CodePage.h"
#include "records/FieldText.h"
#include "shell/ConfigFile.h"

namespace records {
namespace {

const QString kSection = QStringLiteral("MiniBar");
const QString kF = QStringLiteral("F");
constexpr int kNameLength = 20;
constexpr int kNoPrice = 0xFFFF;

}  // namespace

Built Build_MiniBarBlock(const KeyReader& in, int item) {
  RecordWriter w(-1, kMiniBarBlockLength);
  if (item < 1 || item > kMiniBarItems) {
    w.fail(QStringLiteral("Index out of range"), QString::number(item));
  } else {
    const QString key = threeDigitKey(item);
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
  if (item < 1 || item > kMiniBarItems) return;
  RecordReader r(data);
  QByteArray nameBytes;
  for (char c : r.takePadded(kNameLength)) {
    const uchar b = static_cast<uchar>(c);
    if (b >= 0x20 && b != 0x7F && b != '|') nameBytes += c;
  }
  const int price = r.word16();
  const QString name = nameBytes.isEmpty() ? kF : platform::fromCp874(nameBytes);
  const QString priceText = price >= kNoPrice ? kF : QString::number(price);

  const QString key = threeDigitKey(item);
  if (name == kF && (priceText == kF || price == 0)) out.remove(kSection, key);
  else out.write(kSection, key, name + QLatin1Char('|') + priceText);
}

}  // namespace records
