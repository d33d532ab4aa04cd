/*
 * Wraps a MaskEdNum_NB widget in a reference-counted object that a container drives through
 * interface lookup, dispatch by name and number, event sinks, property bags and a site. Invoke
 * finds a member by dispatch number in the table from members and routes it to a widget method, to
 * put or to get; the widget calls back through raiseEvent, propertyChanged, showMessage and
 * ambientFont. Invoke, InitNew, Load, Save and GetWidget return E_UNEXPECTED when the widget no
 * longer exists.
 */
#include "numedit/ControlObject.h"

#include <QApplication>
#include <QMessageBox>

namespace tallybox {

using namespace component;

// Number of live objects: raised in the constructor and lowered in the destructor.
std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};

// The widget is given this object as its host until the destructor detaches it.
ControlObject::ControlObject() : widget_(new MaskEdNum_NB(*this)) { ++g_objects; }

ControlObject::~ControlObject() {
  if (widget_) {
    // The widget may be inside one of its own event handlers: it stops talking to this object
    // now and goes once that is over.
    widget_->detachHost();
    widget_->hide();
    widget_->deleteLater();
  }
  --g_objects;
}

HResult ControlObject::QueryInterface(const Guid& iid, void** out) {
  // The out pointer is cleared before the lookup so an unknown interface leaves null in it. The
  // first three identifiers all yield the same IDispatch pointer, and each success adds a
  // reference that the caller must release.
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__MaskEdNum_NB)
    *out = static_cast<IDispatch*>(this);
  else if (iid == IID_IEventSource)
    *out = static_cast<IEventSource*>(this);
  else if (iid == IID_IPersistPropertyBag)
    *out = static_cast<IPersistPropertyBag*>(this);
  else if (iid == IID_IControl)
    *out = static_cast<IControl*>(this);
  else if (iid == IID_ITypeInfoSource)
    *out = static_cast<ITypeInfoSource*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

quint32 ControlObject::AddRef() { return ++refs_; }

quint32 ControlObject::Release() {
  // The count is copied before a possible delete, so the return never reads freed memory; a caller
  // that gets 0 must not use the object again.
  const quint32 left = --refs_;
  if (left == 0) delete this;
  return left;
}

HResult ControlObject::GetIDsOfNames(const QString& name, qint32* dispId) {
  if (!dispId) return E_POINTER;
  int count = 0;
  const MemberInfo* table = members(&count);
  const MemberInfo* m = memberNamed(table, count, name);
  *dispId = m ? m->dispId : -1;
  return m ? S_OK : DISP_E_UNKNOWNNAME;
}

HResult ControlObject::Invoke(qint32 dispId, int kind, QVariant* args, int argCount,
                              QVariant* result) {
  if (!widget_) return E_UNEXPECTED;
  if (argCount > 0 && !args) return E_POINTER;
  int count = 0;
  const MemberInfo* table = members(&count);
  const MemberInfo* member = nullptr;
  for (int i = 0; i < count; ++i)
    if (table[i].dispId == dispId) member = &table[i];
  if (!member) return DISP_E_MEMBERNOTFOUND;
  MaskEdNum_NB& c = *widget_;
  QVariant ignored;
  // A caller that wants no result passes null; the value then goes to a local and is dropped.
  QVariant& out = result ? *result : ignored;

  // Methods accept a method call or a property get, so Validate can be read like a property; a put
  // on a method number is refused.
  if (member->kinds & kMethod) {
    if (!(kind & (kMethod | kPropertyGet))) return DISP_E_MEMBERNOTFOUND;
    switch (dispId) {
      case DISPID_Get_MaskDecimal:
        if (argCount != 2) return DISP_E_BADPARAMCOUNT;
        c.Get_MaskDecimal(args[0].toString(), args[1].toString());
        out = QVariant();
        return S_OK;
      case DISPID_Refresh:
        if (argCount != 0) return DISP_E_BADPARAMCOUNT;
        c.Refresh();
        out = QVariant();
        return S_OK;
      case DISPID_Validate:
        if (argCount != 0) return DISP_E_BADPARAMCOUNT;
        out = c.Validate();
        return S_OK;
      case DISPID_Clear:
        if (argCount != 0) return DISP_E_BADPARAMCOUNT;
        c.Clear();
        out = QVariant();
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }
  // Puts are tested before gets, so a call flagged as both is handled as a put.
  if (kind & (kPropertyPut | kPropertyPutRef)) {
    // Font is set by reference but a plain put is also accepted for it; any other property needs a
    // plain put, so Text put by reference fails with DISP_E_MEMBERNOTFOUND.
    const int wanted = dispId == DISPID_Font ? kPropertyPutRef : kPropertyPut;
    if (!(member->kinds & (kPropertyPut | kPropertyPutRef))) return DISP_E_MEMBERNOTFOUND;
    if (!(kind & wanted) && !(dispId == DISPID_Font && (kind & kPropertyPut)))
      return DISP_E_MEMBERNOTFOUND;
    if (argCount != 1) return DISP_E_BADPARAMCOUNT;
    return put(c, dispId, args[0]);
  }
  if (kind & (kPropertyGet | kMethod)) {
    if (argCount != 0) return DISP_E_BADPARAMCOUNT;
    return get(c, dispId, &out);
  }
  return E_INVALIDARG;
}

HResult ControlObject::put(MaskEdNum_NB& c, qint32 dispId, const QVariant& value) {
  bool ok = true;
  auto number = [&] { return value.toLongLong(&ok); };
  switch (dispId) {
    case DISPID_Text: c.setTextProperty(value.toString()); return S_OK;
    case DISPID_SelText: c.setSelText(value.toString()); return S_OK;
    case DISPID_ToolTipText: c.setToolTipText(value.toString()); return S_OK;
    case DISPID_MaxDecimal: c.setMaxDecimal(value); return S_OK;
    case DISPID_MaxLen: c.setMaxLen(value); return S_OK;
    case DISPID_Enabled: c.setEnabledProperty(value.toBool()); return S_OK;
    case DISPID_Font: {
      // The current font is the starting point; a QFont value replaces it, otherwise the string
      // form is parsed, and a string QFont cannot read gives DISP_E_TYPEMISMATCH.
      QFont font = c.Font();
      if (value.metaType().id() == QMetaType::QFont)
        font = value.value<QFont>();
      else if (!font.fromString(value.toString()))
        return DISP_E_TYPEMISMATCH;
      c.setFontProperty(font);
      return S_OK;
    }
    default: break;
  }
  const qint64 n = number();
  // A value with no whole-number form, such as "abc", fails here with DISP_E_TYPEMISMATCH for
  // every numeric property.
  if (!ok) return DISP_E_TYPEMISMATCH;
  switch (dispId) {
    case DISPID_SelStart:
      if (n < 0) return E_INVALIDARG;
      // Negative positions are refused and large ones capped at INT_MAX before narrowing, so
      // 5000000000 becomes 2147483647 instead of wrapping.
      c.setSelStartProperty(int(qMin<qint64>(n, INT_MAX)));
      return S_OK;
    case DISPID_SelLength:
      if (n < 0) return E_INVALIDARG;
      c.setSelLengthProperty(int(qMin<qint64>(n, INT_MAX)));
      return S_OK;
    case DISPID_FieidZero: c.setFieidZero(int(n)); return S_OK;
    case DISPID_BackColor: c.setBackColor(quint32(n)); return S_OK;
    case DISPID_ForeColor: c.setForeColor(quint32(n)); return S_OK;
    // BackStyle keeps only the low 16 bits as a signed value: 65537 becomes 1 and 65535 becomes
    // -1.
    case DISPID_BackStyle: c.setBackStyle(int(qint16(n))); return S_OK;
    case DISPID_KeyPress13: c.setKeyPress13(int(n)); return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

HResult ControlObject::get(MaskEdNum_NB& c, qint32 dispId, QVariant* result) {
  switch (dispId) {
    case DISPID_SelStart: *result = c.SelStartProperty(); return S_OK;
    case DISPID_SelText: *result = c.SelText(); return S_OK;
    case DISPID_Text: *result = c.Text(); return S_OK;
    case DISPID_ToolTipText: *result = c.ToolTipText(); return S_OK;
    case DISPID_MaxDecimal: *result = c.MaxDecimal(); return S_OK;
    case DISPID_MaxLen: *result = c.MaxLen(); return S_OK;
    case DISPID_FieidZero: *result = c.FieidZero(); return S_OK;
    case DISPID_BackColor: *result = c.BackColor(); return S_OK;
    case DISPID_ForeColor: *result = c.ForeColor(); return S_OK;
    case DISPID_Enabled: *result = c.Enabled(); return S_OK;
    case DISPID_Font: *result = c.Font(); return S_OK;
    case DISPID_BackStyle: *result = c.BackStyle(); return S_OK;
    case DISPID_BorderStyle: *result = c.BorderStyle(); return S_OK;
    case DISPID_SelLength: *result = c.SelLengthProperty(); return S_OK;
    case DISPID_KeyPress13: *result = c.KeyPress13(); return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

HResult ControlObject::Advise(IEventSink* sink, quint32* cookie) {
  // Cookies come from a counter that only rises, so a removed cookie is not handed out again until
  // it wraps. The sink pointer is stored as given; no reference is taken here.
  if (!sink || !cookie) return E_POINTER;
  *cookie = nextCookie_++;
  sinks_.insert(*cookie, sink);
  return S_OK;
}

HResult ControlObject::Unadvise(quint32 cookie) {
  return sinks_.remove(cookie) ? S_OK : E_INVALIDARG;
}

void ControlObject::raiseEvent(qint32 eventId, QVariant* args, int argCount) {
  // MouseUp is declared but never raised.
  if (eventId == EVENT_MouseUp) return;
  AddRef();  // a sink may release the container's reference
  // The loop runs over a copy so a sink may call Advise or Unadvise during its callback; the
  // contains test skips a sink removed by an earlier one in the same round.
  const auto sinks = sinks_;
  for (auto it = sinks.begin(); it != sinks.end(); ++it)
    if (sinks_.contains(it.key())) it.value()->OnEvent(eventId, args, argCount);
  Release();
}

HResult ControlObject::InitNew() {
  if (!widget_) return E_UNEXPECTED;
  widget_->InitProperties();
  return S_OK;
}

HResult ControlObject::Load(IPropertyBag* bag) {
  if (!bag) return E_POINTER;
  if (!widget_) return E_UNEXPECTED;
  // A property the bag does not return with S_OK takes the default the widget supplies for it.
  widget_->ReadProperties([bag](const QString& name, const QVariant& def) {
    QVariant value;
    return bag->Read(name, &value) == S_OK ? value : def;
  });
  return S_OK;
}

HResult ControlObject::Save(IPropertyBag* bag, bool saveAll) {
  if (!bag) return E_POINTER;
  if (!widget_) return E_UNEXPECTED;
  HResult hr = S_OK;
  widget_->WriteProperties(
      [bag, &hr](const QString& name, const QVariant& value) {
        // A failed write marks the result E_FAIL but the remaining properties are still written.
        if (!succeeded(bag->Write(name, value))) hr = E_FAIL;
      },
      saveAll);
  return hr;
}

HResult ControlObject::SetSite(IControlSite* site) {
  // The site is stored even when null; the widget is moved and shown only when the site offers a
  // parent widget, and a null site leaves it where it is.
  site_ = site;
  if (site && widget_) {
    if (QWidget* parent = site->ParentWidget()) {
      widget_->setParent(parent);
      widget_->show();
    }
  }
  return S_OK;
}

HResult ControlObject::GetWidget(QWidget** widget) {
  if (!widget) return E_POINTER;
  *widget = widget_.data();
  return widget_ ? S_OK : E_UNEXPECTED;
}

HResult ControlObject::GetTypeInfo(const Guid& iid, const MemberInfo** table, int* count) {
  if (!table || !count) return E_POINTER;
  // The control interface and IDispatch give the member table, the event interface the event
  // table, and any other identifier is tried as an enumeration; a miss clears both outputs.
  if (iid == IID__MaskEdNum_NB || iid == IID_IDispatch) {
    *table = members(count);
    return S_OK;
  }
  if (iid == DIID___MaskEdNum_NB) {
    *table = events(count);
    return S_OK;
  }
  if ((*table = enumeration(iid, count))) return S_OK;
  *table = nullptr;
  *count = 0;
  return E_NOINTERFACE;
}

void ControlObject::propertyChanged(qint32 dispId, const QString& name) {
  if (site_) site_->OnChanged(dispId, name);
}

int ControlObject::showMessage(const QString& text, int style, const QString& title) {
  int answer = 1;
  // The site's answer is used unless it reports E_NOTIMPL; otherwise a warning box with only OK is
  // shown and 1 is returned whatever style was asked for.
  if (site_ && site_->ShowMessage(text, style, title, &answer) != E_NOTIMPL) return answer;
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok,
                  widget_ ? widget_->window() : nullptr);
  box.exec();
  return 1;
}

QFont ControlObject::ambientFont() {
  QFont font;
  // The site's font comes first, then the parent widget's, then the application font.
  if (site_ && site_->GetAmbientFont(&font) == S_OK) return font;
  if (widget_ && widget_->parentWidget()) return widget_->parentWidget()->font();
  return QApplication::font();
}

}  // namespace tallybox
