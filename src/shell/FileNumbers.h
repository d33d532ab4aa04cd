#pragma once
// The one reading of numbers a configuration file holds: counts ("Max", "Now"), row keys,
// list indexes and field values. A file may hold anything in these places (a negative count,
// 2^31, 1e300, letters, nothing), so a number is always fitted to the range its use allows
// before it becomes an int, and every loop over a table's rows runs to the table's capacity at
// most, whatever the file's count says.

#include <QString>
#include <QStringView>
#include <optional>

// Numeric value of a text: the decimal number at its start, blanks skipped, with an optional
// sign, fraction and exponent ("1e3" and "1D3" are 1000), or after "&H" or "&O" the hexadecimal
// or octal digits ("&H1F4" is 500, "&O17" is 15); 0 when there is none ("", "F" and "0x1F4"
// give 0). A number beyond the range of a double (a long digit run, "1e400") gives infinity,
// which FitInt and IntWithin handle like any other value out of range.
double FileValue(QStringView text);

// The whole part of `v` (toward zero) fitted into lo..hi: a value below lo gives lo, above hi
// gives hi, and a value that is no number gives lo.
int FitInt(double v, int lo, int hi);

// The whole part of `v` (toward zero) when it lies in lo..hi; nothing otherwise (no number
// included). For indexes that select nothing when they fall outside their list.
std::optional<int> IntWithin(double v, int lo, int hi);

// Bound of the plain whole numbers of a file (row keys, references): far beyond any table,
// yet a sum or difference of a few of them still fits an int.
inline constexpr int kFileIntBound = 999999999;

// The whole number a text begins with, fitted into lo..hi.
inline int FileInt(QStringView text, int lo, int hi) { return FitInt(FileValue(text), lo, hi); }

// A count key ("Max", "Now") of a section of a configuration file, fitted into 0..capacity:
// the table holds at most `capacity` rows whatever the file says.
int ReadCount(const QString& path, const QString& section, const QString& key, int capacity);
