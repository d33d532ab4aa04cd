/*
 * Filters the bytes of one received field by the rule, decodes the kept bytes from code page 874
 * in one step, then trims spaces when asked.
 */
#include "records/TextField.h"

#include "platform/CodePage.h"

namespace records {

QString receivedText(QByteArrayView bytes, ReceivedTextRule rule) {
  QByteArray kept;
  kept.reserve(bytes.size());
  for (char c : bytes) {
    const uchar b = static_cast<uchar>(c);
    if (b == 0x00 && rule.endAtZero) break;
    if (b == 0x00 || (rule.skipFF && b == 0xFF)) continue;
    if (b < 0x20 || b == 0x7F || (b == '|' && !rule.keepBar)) continue;
    kept.append(c);
  }
  QString text = platform::fromCp874(kept);
  if (!rule.trim) return text;
  // Only the space character is trimmed here, not tabs, unlike TrimBlanks.
  qsizetype from = 0, to = text.size();
  while (from < to && text[from] == QLatin1Char(' ')) ++from;
  while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
  return text.mid(from, to - from);
}

}  // namespace records
