#pragma once
// Readable Qt texts in failure messages: a failed comparison of QString values (and of lists
// of them) prints the text itself rather than its raw bytes. The build includes this header
// first in every test source, so every test program prints them alike.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
