#pragma once
// Key and field access to configuration files and the system file.
//
// Values are text in the file's code page (874); these routines convert at the edge, so the
// rest of the program works with QString. A field record is a list of fields each followed by
// "|": GetField skips separators at the start of a field (a run of "|" counts as one), while
// SetField counts them literally. Writers therefore mark empty fields with "F" or a marker of
// the field's own range instead of leaving them empty.

#include <QString>
#include <functional>

#include "platform/ProfileFile.h"

// Value of `key` in `section` of `file`, or "" when the file, section or key is missing.
QString ReadKey(const QString& file, const QString& section, const QString& key);

// Writes the key (in place when it exists). Returns false when the file could not be written;
// inside a ProfileBatch the batch reports a failed flush instead.
bool WriteKey(const QString& file, const QString& section, const QString& key, const QString& value);

// Deletes one key, or a whole section. A missing file, section or key is no error.
bool DeleteKey(const QString& file, const QString& section, const QString& key);
bool DeleteSection(const QString& file, const QString& section);

// `text` without the blanks and tabs at its ends. Nothing else is a blank: a no-break space
// (byte 0xA0 of the code page) or any other character stays.
QString TrimBlanks(const QString& text);

// Field n (from 1) of a record; "" when there is none.
QString GetField(const QString& record, int n);

// The record with field n replaced by the trimmed value; unchanged when it holds too few
// separators or n is 0 or less.
QString SetField(const QString& record, int n, const QString& value);

// True when `value` (the "Chk" key of "Chk_Tovrin") marks a configuration file.
bool IsConfigMarker(const QString& value);

// True when a file, each key read through `value`, carries the configuration-file marker: the
// test File/Open makes of a file, and a save of the file it is about to write.
bool CarriesConfigMarker(const platform::ProfileFile::Lookup& value);

// True when the file at `path` carries the configuration-file marker.
bool IsConfigFile(const QString& path);

// What a save that was not made tells the user: `why`, then a line saying that the changes were
// not saved.
QString NotSavedText(const QString& why);

// One save into the configuration file at `path`: what `write` writes (false when the user
// declined the save) is written in one ProfileBatch, the file judged by the marker test as the
// save's flush reads it last. Returns true when it was written. Otherwise nothing is written
// and `refusal` (when given) gets what to tell the user, in NotSavedText's words: the file
// cannot be written ("Cannot write file ..." with the reason: a loop of links, no permission,
// another program's change that can no longer be read, another program that kept changing the
// file or removed a section from it), is gone ("The file ... no longer exists.": a new file would hold
// these keys alone) or has lost its marker ("The file ... is no longer a configuration file
// ..."); "" when the user declined and the file can be written.
bool SaveConfigFile(const QString& path, const std::function<bool()>& write, QString* refusal);

inline const QString kMarkerSection = QStringLiteral("Chk_Tovrin");
inline const QString kMarkerKey = QStringLiteral("Chk");
