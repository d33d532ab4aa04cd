#pragma once
// The keys in which two readings of a configuration file differ, one line each, for a test's
// failure message.
#include <string>

#include "FullFixture.h"

inline std::string changedKeys(const fixture::Sections& before, const fixture::Sections& after) {
  QStringList out;
  QStringList sections = before.keys() + after.keys();
  sections.removeDuplicates();
  for (const QString& s : sections) {
    const auto a = before.value(s), b = after.value(s);
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    for (const QString& k : keys)
      if (a.value(k, QStringLiteral("<none>")) != b.value(k, QStringLiteral("<none>")))
        out << QStringLiteral("[%1] %2: %3 -> %4").arg(s, k, a.value(k, QStringLiteral("<none>")), b.value(k, QStringLiteral("<none>")));
  }
  return out.mid(0, 20).join(u'\n').toStdString();
}
