// The four exports of the Tallybox library: its class factory, whether it may be unloaded,
// and its registration in the per-user component registry.
#include <QApplication>
#include <QStringList>
#include <dlfcn.h>
#include <stdlib.h>

#include "numedit/ControlObject.h"
#include "platform/ComponentRegistry.h"

// Gives each export C linkage and default visibility, so the loader finds it by its plain name.
#define TALLYBOX_EXPORT extern "C" __attribute__((visibility("default")))

using namespace component;

namespace tallybox {
namespace {

// One static factory serves every request. It keeps no per-object state, and its reference counts
// are constants because it is never freed.
class ClassFactory final : public IClassFactory {
 public:
  HResult QueryInterface(const Guid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the base interface and the factory interface are answered; for any other id, *out stays
    // null.
    if (!(iid == IID_IUnknown || iid == IID_IClassFactory)) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  // The factory lives as long as the library; LockServer keeps the library loaded.
  quint32 AddRef() override { return 2; }
  quint32 Release() override { return 1; }

  HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused: a non-null outer object fails before anything is created.
    if (outer) return CLASS_E_NOAGGREGATION;
    // A control is a widget: it needs the program's QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return E_UNEXPECTED;
    // The new object starts with one reference, and a successful QueryInterface adds another. The
    // Release then leaves the caller holding the only reference, or frees the object when the
    // interface was refused.
    auto* object = new ControlObject;
    const HResult hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }

  HResult LockServer(bool lock) override {
    if (lock)
      ++g_locks;
    else if (g_locks > 0)
      --g_locks;
    return S_OK;
  }
};

ClassFactory g_factory;

// The absolute, resolved path of this library file.
QString libraryPath() {
  Dl_info info{};
  // dladdr on a function of this library names the file that contains it, not the main program.
  // realpath then resolves links and relative parts. If either step fails, the result is an empty
  // string.
  if (!dladdr(reinterpret_cast<void*>(&libraryPath), &info) || !info.dli_fname) return {};
  char* resolved = realpath(info.dli_fname, nullptr);
  if (!resolved) return {};
  const QString path = QString::fromLocal8Bit(resolved);
  // realpath with a null buffer allocates its result, so it is released with free.
  free(resolved);
  return path;
}

const QString kClassSection = QStringLiteral("CLSID\\") + CLSID_MaskEdNum_NB.toString();
const QString kProgIdSection = QStringLiteral("ProgID\\") + QLatin1String(kProgId);
const QString kTypeLibSection =
    QStringLiteral("TypeLib\\") + LIBID_TallyboxProject_NB.toString() + QStringLiteral("\\1.0");
const QString kInterfaceSection = QStringLiteral("Interface\\") + IID__MaskEdNum_NB.toString();
const QString kEventsSection = QStringLiteral("Interface\\") + DIID___MaskEdNum_NB.toString();

}  // namespace
}  // namespace tallybox

using namespace tallybox;

TALLYBOX_EXPORT HResult DllCanUnloadNow() {
  // The library may unload only when no control object is alive and no lock is held.
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

TALLYBOX_EXPORT HResult DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!clsid || !iid) return E_INVALIDARG;
  // Only this one class id is served.
  if (!(*clsid == CLSID_MaskEdNum_NB)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(*iid, out);
}

TALLYBOX_EXPORT HResult DllRegisterServer() {
  const QString path = libraryPath();
  // Without a path the entries could not point at the library, so registration fails before
  // anything is written.
  if (path.isEmpty()) return SELFREG_E_CLASS;
  const QString clsid = CLSID_MaskEdNum_NB.toString();
  const QString libid = LIBID_TallyboxProject_NB.toString();
  const QString className = QLatin1String(kClassName);
  using V = QList<QPair<QString, QString>>;
  const QList<Registry::Section> sections = {
      {kClassSection,
       V{{"@", className},
         {"InprocServer32", path},
         {"ThreadingModel", "Apartment"},
         {"ProgID", QLatin1String(kProgId)},
         {"Control", "1"},
         {"MiscStatus", QString::number(kMiscStatus)},
         {"ToolboxBitmap32", path + u',' + QString::number(kToolboxBitmap)},
         {"TypeLib", libid},
         {"Version", "1.0"}}},
      {kProgIdSection, V{{"@", className}, {"CLSID", clsid}}},
      {kTypeLibSection,
       V{{"@", QLatin1String(kLibraryHelp)},
         {"Name", QLatin1String(kLibraryName)},
         {"LCID", "409"},
         {"Path", path},
         {"Flags", "2"}}},
      {kInterfaceSection, V{{"@", "_MaskEdNum_NB"}, {"TypeLib", libid}, {"Version", "1.0"}}},
      {kEventsSection, V{{"@", "__MaskEdNum_NB"}, {"TypeLib", libid}, {"Version", "1.0"}}},
  };
  return Registry::writeSections(sections) ? S_OK : SELFREG_E_CLASS;
}

TALLYBOX_EXPORT HResult DllUnregisterServer() {
  // Removes the same five sections that DllRegisterServer writes.
  return Registry::removeSections({kClassSection, kProgIdSection, kTypeLibSection,
                                   kInterfaceSection, kEventsSection})
             ? S_OK
             : SELFREG_E_CLASS;
}
