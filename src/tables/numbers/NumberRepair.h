#pragma once
// The steps both number-table saves share: dropping hunt group members whose row lost its
// number, writing the rows and their names, and the one substitution of old number-row keys by
// new ones in every table that refers to a number row.

#include "tables/numbers/NumberTable.h"

namespace tables {

// The tables that refer to number rows, read from the file now.
NumberSnapshot readNumberSnapshot(const QString& path);
// Rows of the number table: the larger of "Max" and "Now", at most 500.
int numberRowCount(const QString& path);

// HuntGroup "Now" is written with one blank before its digits by the rebuild, without by the
// Setup Number save.
enum class HuntCount { Blank, Plain };
// Drops from the hunt lists every member that names the old key of a row without a number
// (whatever the stored count says, so no member is left naming a key another row takes), and
// lowers the count by the members dropped, never below 0.
void pruneHuntMembers(const QString& path, const QList<NumberRow>& rows, QStringList& hunt, HuntCount style);

enum class CompanyRule { AsTyped, AtMostFour };
// Writes row r under key Format(r, "000") (deleted when it is all "F") and its name under the
// next name key from "001"; returns the number of names written.
int writeNumberRows(const QString& path, const QList<NumberRow>& rows, const QList<PortLabel>& ports,
                    CompanyRule company);

enum class RemapOrder { Rebuild, SetupNumber };
// Every reference held in `held` to the old key of a row becomes that row's new key when it
// has a number, "F" (or, in a hunt list, no member) when it has none; a reference to no row's
// old key stays as it is.
void remapNumberReferences(const QString& path, const QList<NumberRow>& rows, const NumberSnapshot& held,
                           RemapOrder order);

}  // namespace tables
