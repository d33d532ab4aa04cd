#pragma once
// Link values shared by the data link and the command layers. The connection settings set the
// first three when they load; the transfer window's trace switch sets TraceOn; the login dialog
// sets PasswordDialogOpen while it is shown.

#include <QString>
#include <QtGlobal>

// Exchange ID * 16 + card ID of the settings (0xFF when the exchange is reached directly).
extern quint8 LinkAddress;
// True when the exchange is reached directly (not through a link card).
extern bool DirectLink;
// How the data link writes a frame to a serial port: 0 whole, 1 byte by byte, n pieces of n.
extern quint8 WritePieceSize;
// Data-link trace lines go to "send.log" only while this is set.
extern bool TraceOn;
// An error reply fails the running command at once while the login dialog is open.
extern bool PasswordDialogOpen;

namespace pbxlink {

// Connection types (key "By" of the settings); every other value is the Server type.
enum ConnectionKind : int { Serial = 1, Modem = 2, LanToSerial = 3, Lan = 4 };
inline bool isServerType(int connectionType) { return connectionType < 1 || connectionType > 4; }

// Folder of the read-only system file "system.qxr": the program's folder unless overridden.
QString systemFolder();
void setSystemFolder(const QString& folder);  // "" restores the program's folder
QString systemFilePath();

// Puts the link values above back to their start values.
void resetLinkGlobals();

}  // namespace pbxlink
