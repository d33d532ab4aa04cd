#pragma once
// The program's own folder and the system file "system.qxr" in it: the template of new
// configuration files, the country table of the billing mode and the key "establish".
// The program only reads the system file.

#include <QString>

// The folder the program runs from (the tests point it at a folder of their own).
QString ProgramFolder();

// Overrides the program folder; "" goes back to the folder of the running program.
void SetProgramFolder(const QString& folder);

// ProgramFolder() joined with "system.qxr".
QString SystemFilePath();

// The texts of the box shown when the system file is missing.
inline const QString kNoSystemFileText =
    QStringLiteral("Cannot find system file !!\r\nPlease reinstall program and try again.");
