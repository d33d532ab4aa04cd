#pragma once
// The table windows of the command tree.

namespace tables {

// Registers the 29 table windows under their form names (shell::registerWindow).
void registerTableWindows();

}  // namespace tables
