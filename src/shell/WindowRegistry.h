#pragma once
// The windows of the command tree, found by form name.
//
// The shell opens windows it does not know: at start the program registers one factory per
// form name ("frmExtension", "frmPortDef", "frmConnect", ...), and the command tree asks for the
// factory of the row clicked. A table window or the About box is a modeless child of the main
// window (created without a parent; the main window frames it); a transfer window is a QDialog
// created with the main window as parent and run modal.
//
// While a window is loaded it is also listed here under its form name, so the shell and the
// link layers reach the open window through `CurrentForm`.

#include <QString>
#include <functional>

class QWidget;

namespace shell {

using WindowFactory = std::function<QWidget*(QWidget* parent)>;

// Registers (or replaces) the factory of a form name.
void registerWindow(const QString& formName, WindowFactory factory);

// Shortcut for a window class whose constructor takes the parent.
template <class W>
void registerWindowClass(const QString& formName) {
  registerWindow(formName, [](QWidget* parent) -> QWidget* { return new W(parent); });
}

// The factory of the form name (compared exactly), or an empty function.
WindowFactory windowFactory(const QString& formName);

// Forgets every factory (tests).
void clearWindowRegistry();

// The loaded window of the form name, or nullptr. Kept by the window bases themselves.
QWidget* liveWindow(const QString& formName);
void setLiveWindow(const QString& formName, QWidget* window);  // nullptr removes

}  // namespace shell
