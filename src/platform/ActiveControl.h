#pragma once
// A control created by its programmatic identifier through the per-user component registry.
//
// The registry names the class and the library that serves it; only that registered absolute
// path is loaded (never a search path), and the program talks to the object only through its
// dispatch interface, its events and its saved properties. Nothing of the control library is
// linked into the program.
//
//   QString error;
//   QVariantMap saved{{"MaxLen", "4"}, {"MaxDecimal", "2"}, {"KeyPress13", 1}};
//   auto box = platform::ActiveControl::create("TallyboxProject_NB.MaskEdNum_NB", this,
//                                              &saved, &error);
//   if (!box) { platform::MsgBox(error, platform::vbCritical); ... }   // window stays usable
//   box->widget()->setGeometry(x, y, 65, 21);
//   box->set(0, "12.5");                    // Text (dispatch id 0)
//   QString text = box->get(0).toString();  // " 12.50"
//   box->call(0x6003001F);                  // Clear
//   connect(box.get(), &platform::ActiveControl::clicked, this, [this] { ... });
//
// Failures (class not registered, library missing or moved, not loadable, unsafe, refusing)
// come back as a message for the user; nothing is shown and nothing ends the program.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "platform/ComponentAbi.h"

class QWidget;

namespace platform {

class ActiveControl : public QObject {
  Q_OBJECT

 public:
  // Creates the class registered under `progId`, with its widget inside `parent`. With
  // `saved`, the control reads those saved properties (name -> value); without, it starts as
  // a new control. Null, with `*error` set to a message for the user, when it cannot be made.
  static std::unique_ptr<ActiveControl> create(const QString& progId, QWidget* parent,
                                               const QVariantMap* saved = nullptr,
                                               QString* error = nullptr);
  ~ActiveControl() override;

  // The control's widget (owned by the control, placed inside the parent given to create).
  QWidget* widget() const;

  // Late binding by dispatch identifier or by member name. `ok` (or the result of set) is
  // false when the control refuses (unknown member, wrong kind, bad value); the control's
  // own code is kept in lastResult().
  QVariant get(qint32 dispId, bool* ok = nullptr);
  QVariant get(const QString& name, bool* ok = nullptr);
  bool set(qint32 dispId, const QVariant& value);
  bool set(const QString& name, const QVariant& value);
  QVariant call(qint32 dispId, const QVariantList& args = {}, bool* ok = nullptr);
  QVariant call(const QString& name, const QVariantList& args = {}, bool* ok = nullptr);
  // The dispatch identifier of a member name, as the control's type information gives it.
  std::optional<qint32> dispIdOf(const QString& name);
  component::HResult lastResult() const { return last_; }

  // The control's saved properties: those that differ from their defaults (all with saveAll).
  QVariantMap saveProperties(bool saveAll = false);

  // The library file the control came from, and the class's raw interfaces (AddRef'ed on
  // return: the caller Releases).
  QString libraryPath() const { return libraryPath_; }
  component::IDispatch* dispatch() const;

  // The registry entry for a programmatic identifier: the library file registered for its
  // class, or "" when the identifier or its class is not registered.
  static QString registeredLibrary(const QString& progId);

 Q_SIGNALS:
  // Every event of the control. `args` are the event's arguments, by reference: a handler
  // may change them (setting KeyAscii of KeyPress to 0 stops that key).
  void eventRaised(qint32 eventId, QVariantList* args);
  // The Click event (1).
  void clicked();
  // A property the program set through the control's interface changed (by name).
  void propertyChanged(const QString& name);

 private:
  class Site;
  explicit ActiveControl(QWidget* parent);
  void onEvent(qint32 eventId, QVariant* args, int argCount);

  std::unique_ptr<Site> site_;
  component::IDispatch* dispatch_ = nullptr;
  component::IEventSource* events_ = nullptr;
  component::IPersistPropertyBag* persist_ = nullptr;
  component::IControl* control_ = nullptr;
  quint32 cookie_ = 0;
  QString libraryPath_;
  component::HResult last_ = component::S_OK;
};

}  // namespace platform
