#pragma once
// The shell's shared state: set at start by InitGlobals and shared by every window, codec and
// transfer of the one user-interface thread.

#include <QString>
#include <QVariant>

// Path of the open configuration file; "" while none is open.
extern QString ConfigFilePath;
// Form name of the open table or transfer window; "" when none is open.
extern QString CurrentForm;
// Set by every edit in a table window; cleared when the window closes.
extern bool DataChanged;
// Set by a grid window's save button just before it saves.
extern bool FormClosing;
// Read back and compare every table of a full send.
extern bool CompareMode;
// Text passed into and out of modal dialogs.
extern QString DialogValue;
// Multiline keys of the key group shown, for the programmable key dialog.
extern int MultiLineCount;
// Index of the command-tree node last clicked, and of the highlighted one.
extern qint16 ClickedNode;
extern qint16 SelectedNode;
// Answer to a table window's save question (6 Yes, 7 No); empty until asked.
extern QVariant MsgAnswer;
// The word of the transfer about to run: "Load", "Write", "WriteR", "WriteM", "WriteIP",
// "WriteBilling".
extern QString PendingCommand;

// The window caption without a file.
inline const QString kMainCaption = QStringLiteral(" --= Trellium 2.36 =-- ");

void InitGlobals();
