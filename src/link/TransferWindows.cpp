/*
 * Keeps the open transfer windows in one function-local map keyed by form name, so registering a
 * name again replaces its entry, and chooses among them from CurrentForm. find() hands out
 * pointers into the map's entries, which stay valid until that entry is erased or the map is
 * cleared.
 */
#include "link/TransferWindows.h"

#include "shell/Globals.h"

#include <map>

namespace pbxlink::windows {
namespace {
std::map<QString, TransferPort>& entries() {
  static std::map<QString, TransferPort> map;
  return map;
}
}  // namespace

void registerWindow(const TransferPort& port) { entries()[port.formName] = port; }

void unregisterWindow(const QString& formName) { entries().erase(formName); }

void clear() { entries().clear(); }

TransferPort* find(const QString& formName) {
  auto it = entries().find(formName);
  return it == entries().end() ? nullptr : &it->second;
}

TransferPort* current() {
  if (CurrentForm != kConnect && CurrentForm != kBilling && CurrentForm != kMiniBar) return nullptr;
  return find(CurrentForm);
}

TransferPort* forDataLink() {
  if (CurrentForm == kConnect || CurrentForm == kMiniBar) return find(CurrentForm);
  return find(kBilling);
}

TransferPort* forServer() {
  if (CurrentForm == kBilling || CurrentForm == kMiniBar) return find(CurrentForm);
  return find(kConnect);
}

LogSink* sendLog() {
  if (TransferPort* port = current()) return port->sendLog;
  // When CurrentForm names no registered window, this takes the first registered window that has a
  // log, in the map's QString key order.
  for (auto& [name, port] : entries())
    if (port.sendLog) return port.sendLog;
  return nullptr;
}

}  // namespace pbxlink::windows
