// ctlreg [-u] [-s] LIBRARY
// Registers the control library LIBRARY for this user by calling its DllRegisterServer (with
// -u: its DllUnregisterServer). The library writes its own entries into the per-user
// component registry. -s prints nothing on success. Exit status 0 on success, 1 on a usage
// error, 2 when the library cannot be loaded or lacks the export, 3 when the call fails.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>

#include "platform/ComponentAbi.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool unregister = false, silent = false;
  QString library;
  const QStringList args = app.arguments().mid(1);
  for (const QString& a : args) {
    if (a == QLatin1String("-u"))
      unregister = true;
    else if (a == QLatin1String("-s"))
      silent = true;
    else if (library.isEmpty() && !a.startsWith(u'-'))
      library = a;
    else
      library.clear(), library = QStringLiteral("-");
  }
  if (library.isEmpty() || library == QLatin1String("-")) {
    std::fprintf(stderr, "usage: ctlreg [-u] [-s] LIBRARY\n");
    return 1;
  }
  // Always the file named, never a library found on a search path.
  const QFileInfo file(library);
  const QString path = file.canonicalFilePath();
  if (path.isEmpty()) {
    std::fprintf(stderr, "ctlreg: %s: no such file\n", qPrintable(library));
    return 2;
  }
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "ctlreg: %s\n", dlerror());
    return 2;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto fn = reinterpret_cast<component::DllRegisterServerFn>(dlsym(handle, entry));
  if (!fn) {
    std::fprintf(stderr, "ctlreg: %s has no %s\n", qPrintable(path), entry);
    return 2;
  }
  const component::HResult hr = fn();
  if (!component::succeeded(hr)) {
    std::fprintf(stderr, "ctlreg: %s of %s failed (0x%08X)\n", entry, qPrintable(path),
                 unsigned(hr));
    return 3;
  }
  if (!silent)
    std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", qPrintable(path));
  return 0;
}
