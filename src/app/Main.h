#pragma once
// Start of the program Dialmere.

class MDIForm1;

// Fills the shell's registry with every window of the command tree.
void registerAllWindows();

// The start procedure: warns when another copy of the program is already running (and goes
// on), resets the shared state, empties the temporary folder of what an earlier run left
// (unless another copy uses it) and shows the main window, which it returns.
MDIForm1* Main();
