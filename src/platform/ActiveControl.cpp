/*
 * Loads a control from the library that the component registry names for a program id, creates it
 * through its class factory, and holds its dispatch, event, persistence and control interfaces.
 * create checks the registration, the library's safety and its existence, loads the library once
 * with dlopen and keeps it loaded, then gives the control its Site before loading saved properties
 * or starting new ones. Only after that does it subscribe the Site to events. Properties and
 * methods go by name or dispatch id through Invoke, each call recording its result in last_.
 */
#include "platform/ActiveControl.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <dlfcn.h>

#include "platform/ComponentRegistry.h"
#include "platform/Dialogs.h"
#include "platform/LibrarySafety.h"

namespace platform {

using namespace component;

namespace {

// toUpper also capitalises the prefix, which the replace turns back: 0x80004005 becomes
// "0x80004005", and a value with letters becomes, for example, "0x8000FFFF".
QString hex(HResult hr) {
  return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')).toUpper().replace(
      QStringLiteral("0X"), QStringLiteral("0x"));
}

// Libraries stay loaded for the life of the program once a control came from them.
QHash<QString, void*>& loadedLibraries() {
  // Handles are never closed. The same path reuses one handle for every control made from it.
  static QHash<QString, void*> libraries;
  return libraries;
}

class MapBag : public IPropertyBag {
 public:
  explicit MapBag(QVariantMap& map) : map_(map) {}
  // Lookup ignores case and scans in key order, so the first key matching the name without case
  // wins. A missing name gives E_INVALIDARG.
  HResult Read(const QString& name, QVariant* value) override {
    for (auto it = map_.cbegin(); it != map_.cend(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
        *value = it.value();
        return S_OK;
      }
    return E_INVALIDARG;
  }
  // Insert keeps the exact case given, so keys that differ only in case can coexist.
  HResult Write(const QString& name, const QVariant& value) override {
    map_.insert(name, value);
    return S_OK;
  }

 private:
  QVariantMap& map_;
};

}  // namespace

// What the program offers its controls: the parent widget, the ambient font, message boxes
// through the program's dialogs, change notices and the event sink.
class ActiveControl::Site : public IControlSite, public IEventSink {
 public:
  Site(ActiveControl& owner, QWidget* parent) : owner_(owner), parent_(parent) {}

  // parent_ is a QPointer, so after the parent is destroyed the application font is used.
  HResult GetAmbientFont(QFont* font) override {
    *font = parent_ ? parent_->font() : QApplication::font();
    return S_OK;
  }
  void OnChanged(qint32, const QString& name) override { Q_EMIT owner_.propertyChanged(name); }
  QWidget* ParentWidget() override { return parent_; }
  // answer is optional; the dialog's result is dropped when it is null.
  HResult ShowMessage(const QString& text, int style, const QString& title,
                      int* answer) override {
    const int a = MsgBox(text, style, title);
    if (answer) *answer = a;
    return S_OK;
  }
  void OnEvent(qint32 eventId, QVariant* args, int argCount) override {
    owner_.onEvent(eventId, args, argCount);
  }

 private:
  ActiveControl& owner_;
  QPointer<QWidget> parent_;
};

ActiveControl::ActiveControl(QWidget* parent) : site_(std::make_unique<Site>(*this, parent)) {}

// Events are unsubscribed and the site detached before any interface is released, so the control
// cannot call back into a Site that is being destroyed. Null interfaces, left by a create that
// failed, are skipped.
ActiveControl::~ActiveControl() {
  if (events_ && cookie_) events_->Unadvise(cookie_);
  if (control_) control_->SetSite(nullptr);
  for (IUnknown* p : std::initializer_list<IUnknown*>{events_, persist_, control_, dispatch_})
    if (p) p->Release();
}

QString ActiveControl::registeredLibrary(const QString& progId) {
  return Registry::serverOf(Registry::classOf(progId));
}

std::unique_ptr<ActiveControl> ActiveControl::create(const QString& progId, QWidget* parent,
                                                     const QVariantMap* saved, QString* error) {
  QString dummy;
  QString& message = error ? *error : dummy;
  message.clear();
  const QString quoted = u'"' + progId + u'"';

  const Guid clsid = Registry::classOf(progId);
  const QString path = Registry::serverOf(clsid);
  // The class id and the library path are looked up before anything is loaded, and a missing entry
  // in either stops creation here.
  if (clsid.isNull() || path.isEmpty()) {
    message = QStringLiteral("The control %1 is not registered for this user: the component registry %2 "
                             "names no library for it.")
                  .arg(quoted, Registry::path());
    return nullptr;
  }
  if (const QString why = unsafeLibraryReason(path); !why.isEmpty()) {
    message = QStringLiteral("The library registered for the control %1 was not loaded:\n%2\n%3")
                  .arg(quoted, path, why);
    return nullptr;
  }
  if (!QFileInfo::exists(path)) {
    message = QStringLiteral("The library registered for the control %1 was not found:\n%2\n"
                             "It may have been moved or deleted; register it again where it "
                             "is now.")
                  .arg(quoted, path);
    return nullptr;
  }

  // operator[] inserts a null entry for a new path. It is removed again if loading fails, so a
  // later call retries the load.
  void*& handle = loadedLibraries()[path];
  if (!handle) handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    loadedLibraries().remove(path);
    message = QStringLiteral("The library registered for the control %1 could not be loaded:\n%2")
                  .arg(quoted, QString::fromLocal8Bit(dlerror()));
    return nullptr;
  }
  auto getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  if (!getClassObject) {
    message = QStringLiteral("The library registered for the control %1 is not a control "
                             "library:\n%2")
                  .arg(quoted, path);
    return nullptr;
  }
  IClassFactory* factory = nullptr;
  // The factory is released as soon as the instance exists, whether or not creation succeeded.
  HResult hr = getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (!succeeded(hr) || !factory) {
    message = QStringLiteral("The library %1 does not provide the control %2 (error %3).")
                  .arg(path, quoted, hex(hr));
    return nullptr;
  }
  IDispatch* dispatch = nullptr;
  hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  factory->Release();
  if (!succeeded(hr) || !dispatch) {
    message = QStringLiteral("The control %1 could not be created (error %2).").arg(quoted, hex(hr));
    return nullptr;
  }

  // From here on, an early return destroys made, whose destructor releases whatever interfaces
  // were obtained.
  std::unique_ptr<ActiveControl> made(new ActiveControl(parent));
  made->dispatch_ = dispatch;
  made->libraryPath_ = path;
  dispatch->QueryInterface(IID_IEventSource, reinterpret_cast<void**>(&made->events_));
  dispatch->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&made->persist_));
  dispatch->QueryInterface(IID_IControl, reinterpret_cast<void**>(&made->control_));
  // All three extra interfaces are required. A dispatch object lacking any of them is rejected.
  if (!made->events_ || !made->persist_ || !made->control_) {
    message = QStringLiteral("The control %1 could not be created (it is not a control).")
                  .arg(quoted);
    return nullptr;
  }
  made->control_->SetSite(made->site_.get());
  if (saved) {
    // The control loads from a copy, so any writes it makes to the bag never reach the caller's
    // map.
    QVariantMap copy = *saved;
    MapBag bag(copy);
    hr = made->persist_->Load(&bag);
  } else {
    hr = made->persist_->InitNew();
  }
  // Events are subscribed only after a successful load or init, so no event is raised to this
  // object during loading.
  if (succeeded(hr)) hr = made->events_->Advise(made->site_.get(), &made->cookie_);
  if (!succeeded(hr)) {
    message = QStringLiteral("The control %1 could not be created (error %2).").arg(quoted, hex(hr));
    return nullptr;
  }
  return made;
}

QWidget* ActiveControl::widget() const {
  QWidget* w = nullptr;
  if (control_) control_->GetWidget(&w);
  return w;
}

// The caller receives its own reference and must release it.
IDispatch* ActiveControl::dispatch() const {
  dispatch_->AddRef();
  return dispatch_;
}

std::optional<qint32> ActiveControl::dispIdOf(const QString& name) {
  qint32 id = 0;
  // A name the control does not know leaves its failure code in last_ and gives no id.
  last_ = dispatch_->GetIDsOfNames(name, &id);
  if (!succeeded(last_)) return std::nullopt;
  return id;
}

QVariant ActiveControl::get(qint32 dispId, bool* ok) {
  QVariant result;
  last_ = dispatch_->Invoke(dispId, kPropertyGet, nullptr, 0, &result);
  if (ok) *ok = succeeded(last_);
  return result;
}

QVariant ActiveControl::get(const QString& name, bool* ok) {
  const auto id = dispIdOf(name);
  if (!id) {
    if (ok) *ok = false;
    return {};
  }
  return get(*id, ok);
}

bool ActiveControl::set(qint32 dispId, const QVariant& value) {
  QVariant arg = value;
  // A QFont is assigned by reference, matching the Font member. Every other value uses a plain
  // put.
  const int kind = value.metaType().id() == QMetaType::QFont ? kPropertyPutRef : kPropertyPut;
  last_ = dispatch_->Invoke(dispId, kind, &arg, 1, nullptr);
  return succeeded(last_);
}

bool ActiveControl::set(const QString& name, const QVariant& value) {
  const auto id = dispIdOf(name);
  return id && set(*id, value);
}

QVariant ActiveControl::call(qint32 dispId, const QVariantList& args, bool* ok) {
  // Invoke gets a mutable copy of the arguments, so the caller's list is not changed.
  QVariantList copy = args;
  QVariant result;
  last_ = dispatch_->Invoke(dispId, kMethod, copy.data(), int(copy.size()), &result);
  if (ok) *ok = succeeded(last_);
  return result;
}

QVariant ActiveControl::call(const QString& name, const QVariantList& args, bool* ok) {
  const auto id = dispIdOf(name);
  if (!id) {
    if (ok) *ok = false;
    return {};
  }
  return call(*id, args, ok);
}

QVariantMap ActiveControl::saveProperties(bool saveAll) {
  QVariantMap map;
  MapBag bag(map);
  // With saveAll the control writes every property; otherwise only those that differ from their
  // defaults.
  last_ = persist_->Save(&bag, saveAll);
  return map;
}

// The arguments are copied into a list, handlers may change them, and the changes are copied back.
// A KeyDown handler that sets KeyCode to 0 is how the control learns to drop a key.
void ActiveControl::onEvent(qint32 eventId, QVariant* args, int argCount) {
  QVariantList list;
  for (int i = 0; i < argCount; ++i) list.append(args[i]);
  Q_EMIT eventRaised(eventId, &list);
  for (int i = 0; i < argCount && i < list.size(); ++i) args[i] = list[i];
  // Id 1 is Click in the Tallybox event table.
  if (eventId == 1) Q_EMIT clicked();
}

}  // namespace platform
