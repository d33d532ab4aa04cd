#pragma once
// The configuration version an end-to-end test learns of the exchange it talks to.

#include <QRegularExpression>
#include <QString>

namespace e2e {

// The configuration version the program showed at the login in `log` (the last "Version :
// 1.05" or "Config Version = 1.05" line); 0 when it showed none.
inline int versionShown(const QString& log) {
  static const QRegularExpression line(QStringLiteral("^(?:Version : |Config Version = )(-?)([0-9,]*)\\.([0-9]{2})\\r?$"),
                                       QRegularExpression::MultilineOption);
  int version = 0;
  for (auto it = line.globalMatch(log); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    version = QString(m.captured(2)).remove(QLatin1Char(',')).toInt() * 100 + m.captured(3).toInt();
    if (!m.captured(1).isEmpty()) version = -version;
  }
  return version;
}

}  // namespace e2e
