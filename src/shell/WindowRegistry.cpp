/*
 * Keeps two process-wide maps keyed by exact form name: the factories registered at start and the
 * windows currently loaded.
 */
#include "shell/WindowRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace shell {
namespace {
QHash<QString, WindowFactory>& factories() {
  static QHash<QString, WindowFactory> map;
  return map;
}
// QPointer makes a window destroyed without unlisting itself read back as nullptr instead of a
// dangling pointer.
QHash<QString, QPointer<QWidget>>& live() {
  static QHash<QString, QPointer<QWidget>> map;
  return map;
}
}  // namespace

void registerWindow(const QString& formName, WindowFactory factory) {
  factories().insert(formName, std::move(factory));
}

// An unknown name gives a default-constructed, empty function.
WindowFactory windowFactory(const QString& formName) { return factories().value(formName); }

void clearWindowRegistry() { factories().clear(); }

QWidget* liveWindow(const QString& formName) {
  const auto it = live().constFind(formName);
  return it == live().constEnd() ? nullptr : it->data();
}

void setLiveWindow(const QString& formName, QWidget* window) {
  if (window)
    live().insert(formName, window);
  else
    live().remove(formName);
}

}  // namespace shell
