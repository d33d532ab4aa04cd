// ctlreg [-u] [-s] LIBRARY
// Registers the control library LIBRARY for this user by calling its DllRegisterServer (with
// -u: its DllUnregisterServer). The library writes its own entries into the per-user
// component registry. First LIBRARY gets the check the program makes before it loads a
// library, on the path as named: a library the program would refuse (one that others can
// change, or swap through a folder or link on the way) is never loaded nor registered, and
// the program's reason is printed. With -u, such a library's entries are removed from the
// registry by ctlreg itself, without running the library. -s prints nothing on success.
// Exit status: 0 on success; 1 on a usage error; 2 when the library cannot be loaded or lacks
// the export; 3 when the call fails (with -u on a refused library: when its entries could not
// be removed); 4 when the program would refuse the library (nothing loaded, nothing registered).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>

#include "platform/ComponentAbi.h"
#include "platform/ComponentRegistry.h"
#include "platform/LibrarySafety.h"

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
  // The path as named, its links followed by the check rather than resolved before it, so that
  // a link others could swap counts as well as the file it leads to now.
  const QString named = QDir::isAbsolutePath(library) ? library : QDir::currentPath() + u'/' + library;
  if (const QString why = component::unsafeLibraryReason(named); !why.isEmpty()) {
    if (!unregister || !silent)
      std::fprintf(stderr, "ctlreg: %s: %s\n%s\n", unregister ? "not loaded" : "not loaded, not registered",
                   qPrintable(named), qPrintable(why));
    if (!unregister) return 4;
    if (!component::Registry::removeLibrary(path)) {
      std::fprintf(stderr, "ctlreg: the entries of %s could not be removed from %s\n", qPrintable(path),
                   qPrintable(component::Registry::path()));
      return 3;
    }
    if (!silent) std::printf("Unregistered %s\n", qPrintable(path));
    return 0;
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
