#pragma once
// The binary interface between a control library and the program that hosts its controls.
//
// A control library exports four functions with C linkage (below). The program finds the
// library through the per-user component registry (ComponentRegistry.h), asks its class
// factory for an object and then talks to that object only through the interfaces declared
// here: late-bound properties and methods by dispatch identifier, events through a sink it
// advises, saved properties through a property bag, and the control's widget.
//
// Objects are reference counted: every interface pointer handed out has been AddRef'ed, and
// its holder Releases it when done. Both sides are built with the same compiler and the same
// Qt, so Qt value types (QVariant, QString, QFont) cross the boundary as they are.

#include <QString>
#include <QVariant>
#include <QtGlobal>

class QFont;
class QWidget;

namespace component {

using HResult = qint32;

// Results.
inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = HResult(0x80004001u);
inline constexpr HResult E_NOINTERFACE = HResult(0x80004002u);
inline constexpr HResult E_POINTER = HResult(0x80004003u);
inline constexpr HResult E_FAIL = HResult(0x80004005u);
inline constexpr HResult E_UNEXPECTED = HResult(0x8000FFFFu);
inline constexpr HResult E_INVALIDARG = HResult(0x80070057u);
inline constexpr HResult DISP_E_MEMBERNOTFOUND = HResult(0x80020003u);
inline constexpr HResult DISP_E_TYPEMISMATCH = HResult(0x80020005u);
inline constexpr HResult DISP_E_UNKNOWNNAME = HResult(0x80020006u);
inline constexpr HResult DISP_E_BADPARAMCOUNT = HResult(0x8002000Eu);
inline constexpr HResult CLASS_E_NOAGGREGATION = HResult(0x80040110u);
inline constexpr HResult CLASS_E_CLASSNOTAVAILABLE = HResult(0x80040111u);
inline constexpr HResult REGDB_E_CLASSNOTREG = HResult(0x80040154u);
inline constexpr HResult SELFREG_E_CLASS = HResult(0x80040201u);

inline bool succeeded(HResult hr) { return hr >= 0; }

// A 128-bit identifier of a class, an interface or a type library.
struct Guid {
  quint32 data1 = 0;
  quint16 data2 = 0;
  quint16 data3 = 0;
  quint8 data4[8] = {};

  bool operator==(const Guid&) const = default;

  // "{FA51CE51-2A81-11D4-A031-00A024512ECF}" (upper case, with braces).
  QString toString() const;
  // Reads that form (braces optional, any case); a null Guid when `text` is not one.
  static Guid fromString(QStringView text);
  bool isNull() const { return *this == Guid{}; }
};

// Identifiers of the interfaces below.
inline constexpr Guid IID_IUnknown{0x7A3E1000, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x00}};
inline constexpr Guid IID_IClassFactory{0x7A3E1001, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x01}};
inline constexpr Guid IID_IDispatch{0x7A3E1002, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x02}};
inline constexpr Guid IID_IEventSource{0x7A3E1003, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x03}};
inline constexpr Guid IID_IPersistPropertyBag{0x7A3E1004, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x04}};
inline constexpr Guid IID_IControl{0x7A3E1005, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x05}};
inline constexpr Guid IID_ITypeInfoSource{0x7A3E1006, 0x5C1D, 0x4B8E, {0x9F, 0x60, 0x2D, 0x1A, 0x0C, 0x7E, 0x00, 0x06}};

class IUnknown {
 public:
  virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
  virtual quint32 AddRef() = 0;
  virtual quint32 Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  // `outer` must be null (no aggregation).
  virtual HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
  // While locked, the library stays loaded even without objects.
  virtual HResult LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Kinds of an Invoke call (they may be combined, as a caller that reads "a property or the
// result of a method" does).
enum InvokeKind : int {
  kMethod = 1,
  kPropertyGet = 2,
  kPropertyPut = 4,
  kPropertyPutRef = 8,
};

// Late binding: members by dispatch identifier. Arguments are given in declaration order; a
// put passes the new value as its only argument.
class IDispatch : public IUnknown {
 public:
  virtual HResult GetIDsOfNames(const QString& name, qint32* dispId) = 0;
  virtual HResult Invoke(qint32 dispId, int kind, QVariant* args, int argCount,
                         QVariant* result) = 0;

 protected:
  ~IDispatch() = default;
};

// The container's receiver of a control's events. Arguments are passed by reference: the
// sink may change them, and the control reads them back after the call.
class IEventSink {
 public:
  virtual void OnEvent(qint32 dispId, QVariant* args, int argCount) = 0;

 protected:
  ~IEventSink() = default;
};

class IEventSource : public IUnknown {
 public:
  // The sink is not owned; it must stay alive until Unadvise.
  virtual HResult Advise(IEventSink* sink, quint32* cookie) = 0;
  virtual HResult Unadvise(quint32 cookie) = 0;

 protected:
  ~IEventSource() = default;
};

// The container's storage of saved properties.
class IPropertyBag {
 public:
  // S_OK with the value, or E_INVALIDARG when the bag has no such name.
  virtual HResult Read(const QString& name, QVariant* value) = 0;
  virtual HResult Write(const QString& name, const QVariant& value) = 0;

 protected:
  ~IPropertyBag() = default;
};

class IPersistPropertyBag : public IUnknown {
 public:
  virtual HResult InitNew() = 0;
  virtual HResult Load(IPropertyBag* bag) = 0;
  // With `saveAll` false, a value equal to its default is not written.
  virtual HResult Save(IPropertyBag* bag, bool saveAll) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

// What a container offers the controls it holds.
class IControlSite {
 public:
  // The container's font, for a control that has no font of its own.
  virtual HResult GetAmbientFont(QFont* font) = 0;
  // A property changed by the container's own call: the container will want to save it.
  virtual void OnChanged(qint32 dispId, const QString& name) = 0;
  // The widget the control's widget goes into (may be null).
  virtual QWidget* ParentWidget() = 0;
  // Shows a message box for the control (style numbers of a message box: buttons + icon)
  // and gives the answer; E_NOTIMPL lets the control show it by itself.
  virtual HResult ShowMessage(const QString& text, int style, const QString& title,
                              int* answer) = 0;

 protected:
  ~IControlSite() = default;
};

class IControl : public IUnknown {
 public:
  // The site is not owned; the container clears it (null) before it goes away. Setting a
  // site puts the control's widget into the site's parent widget.
  virtual HResult SetSite(IControlSite* site) = 0;
  // The control's widget; it belongs to the object (and is deleted with it).
  virtual HResult GetWidget(QWidget** widget) = 0;

 protected:
  ~IControl() = default;
};

// One member of a dispatch interface, as a type library describes it. A constant of an
// enumeration is described the same way: its value in `dispId`, no kinds (0), and the
// enumeration's name as its type.
struct MemberInfo {
  const char* name;
  qint32 dispId;
  int kinds;             // InvokeKind values it answers
  const char* type;      // "String", "Variant", ... ("" for none)
  const char* params;    // parameter list as declared ("" for none)
  const char* help;      // description ("" for none)
};

class ITypeInfoSource : public IUnknown {
 public:
  // The members of the interface `iid` (the default interface or the event interface), or
  // the constants of the enumeration `iid`; E_NOINTERFACE for an identifier the library
  // does not describe.
  virtual HResult GetTypeInfo(const Guid& iid, const MemberInfo** members, int* count) = 0;

 protected:
  ~ITypeInfoSource() = default;
};

// The exports of a control library.
extern "C" {
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HResult (*)();
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();
}

}  // namespace component
