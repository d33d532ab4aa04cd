/*
 * Reads the connection keys of the settings section of a configuration file into a ConnectSettings
 * working copy. It checks each value, notes any that do not fit in the copy's problem texts, and
 * builds the three summary labels. As it goes it sets the shared link values LinkAddress,
 * DirectLink, WritePieceSize and CompareMode, so LoadConnectSetting must run before a transfer
 * uses them. It also keeps the serial port to device mapping in the per-user QSettings store, and
 * writes the key table back into a fetched file.
 */
#include "link/ConnectSettings.h"

#include "link/LinkGlobals.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

#include <QHostAddress>
#include <QSettings>
#include <cmath>

namespace pbxlink {
namespace {

// The store and group that serialDevice and setSerialDevice share for the port to device mapping.
const QString kStore = QStringLiteral("Trelcfg");
const QString kPortsGroup = QStringLiteral("Serial Ports");

QString key(const QString& path, const char* name) {
  return ReadKey(path, kSettingsSection, QString::fromLatin1(name));
}

// Only ASCII digits pass, and empty text fails, so a TCP port with a sign, a blank or a dot is
// refused.
bool isDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

const QStringList& lineSpeeds() {
  static const QStringList speeds{QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                                  QStringLiteral("57600"), QStringLiteral("115200")};
  return speeds;
}

// Only spaces and tabs are skipped, only ASCII digits count, and a second dot ends the number: "
// -12.5x" gives -12.5, ".5" gives 0.5, "1.2.3" gives 1.2.
double readNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  QString number;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) number += text[i++];
  bool dot = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isDigit() && c.unicode() < 128) {
      number += c;
      digits = true;
    } else if (c == QLatin1Char('.') && !dot) {
      number += c;
      dot = true;
    } else {
      break;
    }
  }
  // A sign or a dot alone has no digits and reads as 0.
  if (!digits) return 0;
  return number.toDouble();
}

// Non-finite input gives 0, and values are clamped to ±9e15 before the cast. nearbyint uses the
// current rounding mode, so 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
qint64 roundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  if (value > 9.0e15) return static_cast<qint64>(9.0e15);
  if (value < -9.0e15) return static_cast<qint64>(-9.0e15);
  return static_cast<qint64>(std::nearbyint(value));  // the default rounding mode is to even
}

// Every value other than the four named types, including 0, is shown as "Server ".
QString typeWord(int connectionType) {
  switch (connectionType) {
    case Serial: return QStringLiteral("Serial ");
    case Modem: return QStringLiteral("Modem ");
    case LanToSerial: return QStringLiteral("LAN to Serial ");
    case Lan: return QStringLiteral("LAN ");
    default: return QStringLiteral("Server ");
  }
}

QString serialDevice(int port) {
  if (port < 1 || port > 8) return {};
  QSettings store(kStore, QString());
  store.beginGroup(kPortsGroup);
  const QString device = store.value(QStringLiteral("Com%1").arg(port)).toString().trimmed();
  // A port without a stored device falls back to the zero-based tty name; port 3 gives /dev/ttyS2.
  return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : device;
}

// Out-of-range ports are ignored; sync writes the change out at once.
void setSerialDevice(int port, const QString& device) {
  if (port < 1 || port > 8) return;
  QSettings store(kStore, QString());
  store.beginGroup(kPortsGroup);
  store.setValue(QStringLiteral("Com%1").arg(port), device);
  store.endGroup();
  store.sync();
}

// A type problem comes first and an ID problem counts only on a link. LanToSerial, Lan and server
// types all share tcpProblem.
QString ConnectSettings::problemForTransfer() const {
  if (!typeProblem.isEmpty()) return typeProblem;
  if (isLink() && !idProblem.isEmpty()) return idProblem;
  if (ConnectionType == Serial) return serialProblem;
  if (ConnectionType == Modem) return modemProblem;
  return tcpProblem;
}

ConnectSettings LoadConnectSetting(const QString& path) {
  ConnectSettings s;
  // Empty text gives `emptyValue`, and `fits` says whether the value lies in 0 to 255. The raw
  // value is returned either way, so a problem text can quote it: "300" returns 300 with fits
  // false.
  auto byteField = [](const QString& text, qint64 emptyValue, bool* fits) {
    const QString t = text.trimmed();
    const qint64 v = t.isEmpty() ? emptyValue : roundHalfEven(readNumber(text));
    *fits = v >= 0 && v <= 255;
    return v;
  };

  // Step 1: ports, number, type, host, port, route.
  bool fits = true;
  const qint64 serialPort = byteField(key(path, "Port"), 1, &fits);
  s.SerialPort = fits ? int(serialPort) : 1;
  // The range is checked on the raw value. "0" fits a byte, so it is kept in SerialPort but still
  // noted. "300" is replaced by 1 and also noted.
  if (serialPort < 1 || serialPort > 8)
    s.serialProblem = QStringLiteral("The serial port (key \"Port\" = %1) must be COM1 to COM8. Please check the setting.")
                          .arg(serialPort);
  const qint64 modemPort = byteField(key(path, "PortM"), 1, &fits);
  s.ModemPort = fits ? int(modemPort) : 1;
  if (modemPort < 1 || modemPort > 8)
    s.modemProblem = QStringLiteral("The modem port (key \"PortM\" = %1) must be COM1 to COM8. Please check the setting.")
                         .arg(modemPort);
  s.DialNumber = key(path, "Tel").trimmed();
  // The telephone number is checked only when the modem port is valid, so a port problem is never
  // overwritten. A space, a dash or a 33rd character fails it.
  if (s.modemProblem.isEmpty()) {
    bool telOk = s.DialNumber.size() <= 32;
    for (QChar c : s.DialNumber)
      if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',')) telOk = false;
    if (!telOk)
      s.modemProblem = QStringLiteral(
          "The telephone number may hold only digits and commas, at most 32. Please check the setting.");
  }
  // An empty "By" gives 0, which the summary shows as "Server ".
  const qint64 type = byteField(key(path, "By"), 0, &fits);
  s.ConnectionType = fits ? int(type) : 0;
  if (!fits) s.typeProblem = QStringLiteral("The connection type (key \"By\") is not valid. Please check the setting.");
  s.HostAddress = key(path, "IPHost").trimmed();
  s.HostPort = key(path, "IPPort").trimmed();
  // Host and port are checked only when both are given; if either is empty, no tcpProblem is set.
  // The host must be dotted IPv4 of at most 15 characters. "080" passes as port 80.
  if (!s.HostAddress.isEmpty() && !s.HostPort.isEmpty()) {
    QHostAddress address;
    const bool hostOk = s.HostAddress.size() <= 15 && address.setAddress(s.HostAddress) &&
                        address.protocol() == QAbstractSocket::IPv4Protocol;
    const bool portOk = isDigits(s.HostPort) && s.HostPort.size() <= 5 && s.HostPort.toInt() >= 1 &&
                        s.HostPort.toInt() <= 65535;
    if (!hostOk)
      s.tcpProblem = QStringLiteral("The IP address \"%1\" is not valid. Please check the setting.").arg(s.HostAddress);
    else if (!portOk)
      s.tcpProblem = QStringLiteral("The TCP port \"%1\" must be a number from 1 to 65535. Please check the setting.")
                         .arg(s.HostPort);
  }
  const qint64 mode = byteField(key(path, "DCPU"), 0, &fits);
  // A route value outside the byte range becomes 1, a link. Its text replaces any typeProblem
  // noted for "By".
  s.LinkMode = fits ? int(mode) : 1;
  if (!fits) s.typeProblem = QStringLiteral("The route value (key \"DCPU\") is not valid. Please check the setting.");

  // Step 2: the IDs.
  if (s.LinkMode != 0) {
    // Empty IDs default to 15. A negative card ID is clamped to 0 and written back to the file. A
    // negative or too-large PBX ID is only reported, and then both IDs fall back to 15.
    const QString pid = key(path, "PID").trimmed();
    const QString cid = key(path, "CID").trimmed();
    const qint64 p = pid.isEmpty() ? 15 : roundHalfEven(readNumber(pid));
    qint64 c = cid.isEmpty() ? 15 : roundHalfEven(readNumber(cid));
    if (c < 0) {
      c = 0;
      WriteKey(path, kSettingsSection, QStringLiteral("CID"), QStringLiteral("0"));
    }
    if (p < 0 || p > 15 || c > 15) {
      s.idProblem = QStringLiteral("The PBX ID (%1) and the Card ID (%2) must be numbers from 0 to 15. "
                                   "Please check the setting.").arg(p).arg(c);
      s.PbxID = 15;
      s.CardID = 15;
    } else {
      s.PbxID = int(p);
      s.CardID = int(c);
    }
    DirectLink = false;
  } else {
    // A direct link uses 15 and 15, so LinkAddress becomes 15*16+15 = 255. On a link, IDs 3 and 5
    // give 53.
    s.PbxID = 15;
    s.CardID = 15;
    DirectLink = true;
  }
  // Step 3.
  LinkAddress = static_cast<quint8>(s.PbxID * 16 + s.CardID);

  // Step 4: the speed.
  s.PortSpeed = key(path, "BPS").trimmed();
  // Only an empty speed is replaced and written back. An unlisted speed such as "4800" stays and
  // is noted, but only when no port problem is already set.
  if (s.PortSpeed.isEmpty()) {
    s.PortSpeed = QStringLiteral("9600");
    WriteKey(path, kSettingsSection, QStringLiteral("BPS"), s.PortSpeed);
  }
  if (s.serialProblem.isEmpty() && !lineSpeeds().contains(s.PortSpeed))
    s.serialProblem = QStringLiteral("The line speed %1 is not offered (9600, 19200, 38400, 57600 or 115200). "
                                     "Please check the setting.").arg(s.PortSpeed);

  // Steps 5 to 7: the summary. Any route value but 0 is a link, on the labels as on the wire.
  s.show1 = QStringLiteral("Send by ") + typeWord(s.ConnectionType) +
            (s.isLink() ? QStringLiteral("(Link)") : QStringLiteral("(Direct)"));
  s.show2 = s.isLink() ? QStringLiteral("PBX ID:%1, Card ID:%2").arg(s.PbxID).arg(s.CardID) : QString();
  if (s.ConnectionType == Modem)
    s.show3 = QStringLiteral("COM%1, %2").arg(s.ModemPort).arg(s.DialNumber);
  else if (s.ConnectionType == Serial)
    s.show3 = QStringLiteral("COM%1, %2").arg(s.SerialPort).arg(s.PortSpeed);
  else
    s.show3 = QStringLiteral("IP: ") + s.HostAddress + QStringLiteral(", Port: ") + s.HostPort;

  // Steps 8 and 9.
  const qint64 cut = roundHalfEven(readNumber(key(path, "CUT")));
  // A CUT value outside 0 to 255 becomes 0, which OutputBytes treats as one write of the whole
  // frame.
  s.PieceSize = (cut >= 0 && cut <= 255) ? int(cut) : 0;
  WritePieceSize = static_cast<quint8>(s.PieceSize);
  // Only the exact text "1" turns comparing on; "2" or "true" do not.
  s.Compare = key(path, "compare").trimmed() == QStringLiteral("1");
  CompareMode = s.Compare;
  return s;
}

// The values are written as the copy's fields hold them, fallbacks included. A rejected port of
// "300", for example, is written as "1".
void writeFetchedFileKeys(const ConnectSettings& s, const QString& path, int exchangeId, int cardId) {
  auto put = [&](const char* name, const QString& value) {
    WriteKey(path, kSettingsSection, QString::fromLatin1(name), value);
  };
  const QString marker = QStringLiteral("tovrin");
  put("Port", QString::number(s.SerialPort));
  put("PortM", QString::number(s.ModemPort));
  put("Tel", s.DialNumber);
  put("By", QString::number(s.ConnectionType));
  put("IPHost", s.HostAddress);
  put("IPPort", s.HostPort);
  put("DCPU", QString::number(s.LinkMode));
  put("PID", QString::number(exchangeId));
  put("CID", QString::number(cardId));
  put("Chk", marker);
  put("BPS", s.PortSpeed);
}

}  // namespace pbxlink
