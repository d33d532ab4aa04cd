#pragma once
// Small shared routines: number-text conversions used by the table codecs, the temporary
// folder, the pumping delay, key filters and helpers for text boxes, and the folder picker.

#include <QString>

class QLineEdit;
class QWidget;

// Hexadecimal digits of a whole number (rounded half to even); "0" for 0.
QString DecToHex(double n);
// Binary digits of a whole number; "0000" for 0 (and no leading zeros for any other value).
QString DecToBin(double n);
// Value of a text of binary digits; characters other than "1" count as 0.
double BinToDec(const QString& text);

// The program's private temporary folder (owner-only), ending in "/". Every copy of the
// program that asks for it marks it as in use until that copy ends.
QString GetTempDir();

// Empties the temporary folder of what earlier runs left there (the folder of a Load that was
// killed, with its copy of the configuration), unless another running copy of the program
// uses it. Returns whether the folder was emptied. The program calls it as it starts.
bool ClearTempDir();

// Hands events to their handlers for `seconds` (program time); 0 returns at once.
void Delay(double seconds);

// Filters a typed key: "Alpha" passes letters, digits, Backspace, blank and "."; "Num" passes
// digits and Backspace. Returns the key, or 0 to swallow it. Any other mode refuses all keys.
int KeyFilter(int key, const QString& mode);

// Selects the whole text of a box that is not empty, so typing replaces it.
void SelectAll(QLineEdit* box);

// Makes every letter typed into the box upper case.
void SetUpperCase(QLineEdit* box);

// Lets the user pick an existing folder, starting at `startFolder`; "" when cancelled.
QString BrowseFolder(const QString& startFolder, QWidget* owner, const QString& title);
