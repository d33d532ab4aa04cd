#pragma once
// One MaskEdNum_NB object as its container sees it: late-bound members by dispatch
// identifier, the event source, saved properties through a property bag, the site and the
// widget. The object owns its widget; the last Release lets both go.

#include <QMap>
#include <QPointer>
#include <atomic>

#include "numedit/MaskEdNum_NB.h"
#include "platform/ComponentAbi.h"

namespace tallybox {

// Objects alive and factory locks of the library (DllCanUnloadNow).
extern std::atomic<int> g_objects;
extern std::atomic<int> g_locks;

class ControlObject final : public component::IDispatch,
                            public component::IEventSource,
                            public component::IPersistPropertyBag,
                            public component::IControl,
                            public component::ITypeInfoSource,
                            private ControlHost {
 public:
  ControlObject();

  component::HResult QueryInterface(const component::Guid& iid, void** out) override;
  quint32 AddRef() override;
  quint32 Release() override;

  component::HResult GetIDsOfNames(const QString& name, qint32* dispId) override;
  component::HResult Invoke(qint32 dispId, int kind, QVariant* args, int argCount,
                            QVariant* result) override;

  component::HResult Advise(component::IEventSink* sink, quint32* cookie) override;
  component::HResult Unadvise(quint32 cookie) override;

  component::HResult InitNew() override;
  component::HResult Load(component::IPropertyBag* bag) override;
  component::HResult Save(component::IPropertyBag* bag, bool saveAll) override;

  component::HResult SetSite(component::IControlSite* site) override;
  component::HResult GetWidget(QWidget** widget) override;

  component::HResult GetTypeInfo(const component::Guid& iid,
                                 const component::MemberInfo** members, int* count) override;

 private:
  ~ControlObject();

  void raiseEvent(qint32 eventId, QVariant* args, int argCount) override;
  void propertyChanged(qint32 dispId, const QString& name) override;
  int showMessage(const QString& text, int style, const QString& title) override;
  QFont ambientFont() override;

  component::HResult put(MaskEdNum_NB& c, qint32 dispId, const QVariant& value);
  component::HResult get(MaskEdNum_NB& c, qint32 dispId, QVariant* result);

  std::atomic<quint32> refs_{1};
  QPointer<MaskEdNum_NB> widget_;
  component::IControlSite* site_ = nullptr;
  QMap<quint32, component::IEventSink*> sinks_;
  quint32 nextCookie_ = 1;
};

}  // namespace tallybox
