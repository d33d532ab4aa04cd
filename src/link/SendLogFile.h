#pragma once
// "send.log": the trace file of a transfer window. It lives in the per-user data folder,
// readable and writable by its owner only, is re-created when the window loads and closed
// with it. Every line ends with CR LF. The link layers write no secret into it.

#include "link/TransferWindows.h"

#include <QFile>
#include <QString>

namespace pbxlink {

class SendLogFile : public LogSink {
 public:
  ~SendLogFile() override { close(); }

  // The file's place: the per-user data folder followed by "send.log".
  static QString defaultPath();

  // Creates (empties) the file; false with `error` set when it cannot be created.
  bool open(const QString& path, QString* error);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  QString path() const { return path_; }

  void writeLine(const QString& line) override;

 private:
  QFile file_;
  QString path_;
};

}  // namespace pbxlink
