#pragma once
// The commands of the command tree: one row per table window, transfer window and the About
// box, in the order of the nodes under the root.

#include <QString>
#include <span>

struct CommandRow {
  int no;               // 1..33; its node is number no + 1 (the root is node 1)
  const char* caption;  // node text
  const char* key;      // node key
  const char* window;   // class of the window
  const char* formName; // what the window stores in CurrentForm
  bool modal;           // transfer windows run modal
  bool highlight;       // the node is highlighted while its window is open
};

// All 33 rows; rows 1-29 are the table windows, 30-32 the transfer windows, 33 the About box.
std::span<const CommandRow> CommandTable();

// The row of a node key, or nullptr (the root "setup" has none).
const CommandRow* CommandByKey(const QString& key);

// The table-window row whose form name equals `lowerName` in lower case, or nullptr.
const CommandRow* EditorByLowerName(const QString& lowerName);

inline constexpr int kEditorRows = 29;
inline constexpr int kBillingModeRow = 24;
inline const QString kRootKey = QStringLiteral("setup");
inline const QString kRootText = QStringLiteral("Setup PBX");
