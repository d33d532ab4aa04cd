#pragma once
// Small helpers the table windows share when they build their controls.

#include <QString>

namespace tables {

// Gives a control its name (the name tests and tools find it by) and returns it.
template <class T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The name of element `index` of a control array: "Check1_3" for Check1(3).
template <class T>
T* named(T* widget, const char* array, int index) {
  widget->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(array)).arg(index));
  return widget;
}

}  // namespace tables
