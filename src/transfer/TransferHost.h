#pragma once
// What the whole-configuration sequences (get-all, send-all, the verified send) use of the
// transfer window that runs them. The window (frmConnect) implements it; tests implement it
// with a small host of their own.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace pbxlink {
struct ConnectSettings;
}

namespace transfer {

class TransferHost {
 public:
  virtual ~TransferHost() = default;

  // The window's log Text1: `text` is appended after the whole text (a step that starts a
  // line passes the line break itself).
  virtual void appendLog(const QString& text) = 0;

  // ProgressBar1.
  virtual void setProgressRange(int minimum, int maximum) = 0;
  virtual void setProgress(int value) = 0;

  // The working copy of the connection settings (key "By", and the IDs every command carries).
  virtual int connectionType() const = 0;
  virtual quint8 exchangeId() const = 0;
  virtual quint8 cardId() const = 0;

  // The window's working copy of the connection settings (the get-all finish writes them
  // into the file it fetched).
  virtual const pbxlink::ConnectSettings& connectionSettings() const = 0;

  // EndTransfer: closes the port and the socket, stops the link poll and the clocks, enables
  // the command buttons. May run more than once for one transfer.
  virtual void endTransfer() = 0;
  // tmrCntSend off (the elapsed-time clock).
  virtual void stopElapsedClock() = 0;
  // On a modem link whose port is open: "ATH0" (the hang-up); nothing otherwise.
  virtual void hangUpModem() = 0;
  // Closes the serial port when it is open.
  virtual void closeSerialPort() = 0;

  // Parent of the dialogs a sequence shows (file dialog of the get-all finish).
  virtual QWidget* dialogParent() = 0;
};

}  // namespace transfer
