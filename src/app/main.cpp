// Dialmere: edits the configuration of the exchange and transfers it. Reads no command line.
#include <QApplication>
#include <memory>

#include "app/Main.h"
#include "platform/SingleInstance.h"
#include "shell/MDIForm1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dialmere"));
  registerAllWindows();
  std::unique_ptr<MDIForm1> window(Main());
  const int rc = QApplication::exec();
  window.reset();
  platform::releaseInstanceLock();
  return rc;
}
