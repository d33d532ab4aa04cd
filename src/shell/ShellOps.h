#pragma once
// Operations of the shell that the windows opened from the command tree call.

#include <QColor>
#include <QString>

// Closes the open window named `name` (compared trimmed and without case): a table window is
// saved first, without a question, when it holds unsaved edits; the About box and the
// Transfer Config and Billing windows are only closed; any other name does nothing.
// Returns false when a table window's save was declined or failed: the window then stays open
// with its edits and the caller stops what it was doing (a switch, a close, the exit).
bool CloseForm(const QString& name);

// The "PBX" menu of every table window: close the configuration file, end the program.
// Both close the open window through CloseForm first and stop when it stays open.
void CloseFile();
void ExitProgram();

// Gives command-tree node `node` (1 = root, row n = n + 1; 0 = none) its white background back.
void SetNodeWhite(qint16 node);

// Node backgrounds of the command tree.
inline const QColor kNodeWhite{0xFF, 0xFF, 0xFF};
inline const QColor kNodeHighlight{0xB9, 0xD1, 0xEA};

// The save question of the table windows (Yes/No, title "Trellium").
inline const QString kSaveQuestion = QStringLiteral(
    "Data was change if you closed this windows data may be lost. \r\nDo you want to save?");
