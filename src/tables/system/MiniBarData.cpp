/*
 * Loads, checks and saves the mini-bar items of section "MiniBar". Each item is one key holding
 * the name and the price joined by '|', with "F" written for an empty field. LoadMiniBar always
 * returns kMiniBarRows items in key order. MiniBarProblem checks names and prices before
 * SaveMiniBar writes them back under the same keys.
 */
#include "tables/system/MiniBarData.h"

#include "platform/CodePage.h"
#include "shell/ConfigFile.h"

namespace tables {
namespace {

const QString kSection = QStringLiteral("MiniBar");
// Example: 1 becomes "001".
QString itemKey(int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); }
// A stored "F" reads back as an empty field.
QString shown(const QString& field) { return field == QLatin1String("F") ? QString() : field; }

}  // namespace

QVector<MiniBarItem> LoadMiniBar(const QString& path) {
  QVector<MiniBarItem> items;
  for (int i = 1; i <= kMiniBarRows; ++i) {
    const QString value = ReadKey(path, kSection, itemKey(i)).trimmed();
    // A missing key still adds an empty item, so each item's position matches its key minus one.
    if (value.isEmpty()) items.append(MiniBarItem{});
    else items.append({shown(GetField(value, 1)), shown(GetField(value, 2))});
  }
  return items;
}

bool MiniBarNameChar(QChar c) {
  // '|' is refused because it separates the fields; control characters and characters outside code
  // page 874 are refused too.
  return c != QLatin1Char('|') && c.unicode() >= 32 && platform::fitsCp874(QStringView(&c, 1));
}

QString MiniBarProblem(const QVector<MiniBarItem>& items) {
  for (int i = 0; i < items.size(); ++i) {
    const QString name = items[i].name.trimmed();
    // Named as the window shows it beside the item: the exchange's record number, key - 1.
    const QString item = QStringLiteral("Item %1: ").arg(itemKey(i));
    if (name == QLatin1String("F")) return item + QStringLiteral("a name cannot be \"F\" alone.");
    for (QChar c : name)
      if (!MiniBarNameChar(c)) return item + QStringLiteral("the name cannot hold \"%1\".").arg(c);
    for (QChar c : items[i].price.trimmed())
      if (!c.isDigit() || c.unicode() > '9') return item + QStringLiteral("the price must be a number.");
  }
  return {};
}

void SaveMiniBar(const QString& path, const QVector<MiniBarItem>& items) {
  for (int i = 1; i <= kMiniBarRows; ++i) {
    // value() gives an empty item past the end of the list, so a shorter list deletes the
    // remaining keys.
    const MiniBarItem it = items.value(i - 1);
    const QString name = it.name.trimmed(), price = it.price.trimmed();
    if (name.isEmpty() && price.isEmpty()) {
      DeleteKey(path, kSection, itemKey(i));
      continue;
    }
    WriteKey(path, kSection, itemKey(i),
             (name.isEmpty() ? QStringLiteral("F") : name) + QLatin1Char('|') + (price.isEmpty() ? QStringLiteral("F") : price));
  }
}

}  // namespace tables
