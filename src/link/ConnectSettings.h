#pragma once
// The connection settings of a transfer window: the keys of section "Chk_Tovrin" of the open
// configuration file read into the window's working copy (LoadConnectSetting), the link values
// they set, the summary the window shows, and the checks a value must pass before a port or a
// socket is opened with it.

#include <QString>
#include <QStringList>

namespace pbxlink {

inline const QString kSettingsSection = QStringLiteral("Chk_Tovrin");

// The line speeds offered, as the key "BPS" holds them.
const QStringList& lineSpeeds();

// A text "read as a number": leading blanks skipped, reading stops at the first character that
// cannot continue a number, no number gives 0.
double readNumber(const QString& text);
// Rounded to the nearest whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);

// The word of a connection type in the summary ("Serial ", "Modem ", ..., "Server ").
QString typeWord(int connectionType);

// The device of serial port `port` (1 to 8): the per-user settings store, section
// "Serial Ports", keys "Com1".."Com8", by default /dev/ttyS0../dev/ttyS7. "" for other numbers.
QString serialDevice(int port);
void setSerialDevice(int port, const QString& device);

struct ConnectSettings {
  int ConnectionType = 0;
  int PbxID = 15;
  int CardID = 15;
  int SerialPort = 1;
  int ModemPort = 1;
  int LinkMode = 0;  // 0 direct, any other value through a link exchange
  QString PortSpeed = QStringLiteral("9600");
  QString DialNumber;
  QString HostAddress;
  QString HostPort;
  int PieceSize = 0;
  bool Compare = false;

  // The summary labels lblShow1..3.
  QString show1, show2, show3;

  // Values read from the file that do not fit their field, by what they concern; a transfer
  // of the concerned kind is refused with this text before anything is opened.
  QString idProblem;      // PBX ID / card ID
  QString typeProblem;    // connection type or route value
  QString serialProblem;  // serial port number or speed
  QString modemProblem;   // modem port number or telephone number
  QString tcpProblem;     // host or TCP port

  bool isLink() const { return LinkMode != 0; }
  // The first problem that stops a transfer on this connection type (the ping passes
  // `forPing` so that it is not refused for the modem's values), or "".
  QString problemForTransfer() const;
  quint16 tcpPort() const { return static_cast<quint16>(HostPort.toUInt()); }
};

// Reads the settings of `configPath` into a working copy, writes "BPS" = "9600" when it is
// empty and "CID" = "0" when it is negative (link mode), and sets LinkAddress, DirectLink,
// WritePieceSize and CompareMode. Never fails: a value that does not fit is noted in the
// copy's problems and its field keeps a safe value.
ConnectSettings LoadConnectSetting(const QString& configPath);

// The key table of section "Chk_Tovrin" that the get-all finish writes into the file it
// fetched, in this order: "Port", "PortM", "Tel", "By", "IPHost", "IPPort", "DCPU", "PID",
// "CID", the marker "Chk" = "tovrin" (without it the file is no configuration file), "BPS",
// at every version. "PID" and "CID" are the IDs the transfer used (15 on a direct link).
void writeFetchedFileKeys(const ConnectSettings& s, const QString& path, int exchangeId, int cardId);

}  // namespace pbxlink
