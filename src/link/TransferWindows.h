#pragma once
// The registry of open transfer windows. Each transfer window ("frmConnect", "frmBilling",
// "frmMiniBarCon") registers itself while it is open with its serial port, its socket, its
// connection fields and its two logs; the link layers find the window through `CurrentForm`
// and never know the window class.

#include <QString>
#include <functional>

namespace platform {
class SerialLink;
class TcpLink;
}  // namespace platform

namespace pbxlink {

// Where the trace file "send.log" of a window receives its lines (one call per line).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void writeLine(const QString& line) = 0;
};

struct TransferPort {
  QString formName;                           // "frmConnect", "frmBilling" or "frmMiniBarCon"
  platform::SerialLink* serial = nullptr;     // the window's serial port (mscomConfig)
  platform::TcpLink* socket = nullptr;        // the window's socket (Winsock1)
  int ConnectionType = 1;                     // key "By": 1 Serial .. 4 LAN, other Server
  int PbxID = 15;
  int CardID = 15;
  std::function<void(const QString&)> text1;  // appends to the window's progress log Text1
  std::function<void(const QString&)> setText1;  // replaces the whole log (may be empty)
  LogSink* sendLog = nullptr;                 // the window's "send.log"
};

namespace windows {

inline const QString kConnect = QStringLiteral("frmConnect");
inline const QString kBilling = QStringLiteral("frmBilling");
inline const QString kMiniBar = QStringLiteral("frmMiniBarCon");

// Adds or replaces the entry of `port.formName`. The pointers stay owned by the window, which
// unregisters before it destroys them.
void registerWindow(const TransferPort& port);
void unregisterWindow(const QString& formName);
void clear();

// The open window of that exact name, or nullptr.
TransferPort* find(const QString& formName);
// The window `CurrentForm` names exactly, or nullptr when it names no open transfer window.
TransferPort* current();
// The window the data link writes to: "frmConnect" and "frmMiniBarCon" by name, every other
// value of `CurrentForm` "frmBilling". nullptr when that window is not open.
TransferPort* forDataLink();
// The window whose socket the Server type writes to: "frmBilling" and "frmMiniBarCon" by
// name, every other value "frmConnect".
TransferPort* forServer();
// The "send.log" of the open transfer window (the one `CurrentForm` names, else the only one
// open); nullptr when none is open.
LogSink* sendLog();

}  // namespace windows
}  // namespace pbxlink
