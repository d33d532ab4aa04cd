#pragma once
// Small helpers the table windows share when they build their controls.

#include <QList>
#include <QString>
#include <QStringList>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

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

// A captioned frame named `name` around `content`.
QGroupBox* framed(QWidget* parent, const char* name, const QString& caption, QWidget* content);

// A list view of rows to pick from, several at once (columns `titles`). Each column is as wide
// as its title and `longest`, the longest value it can show, in the view's font; the view is
// never narrower than its columns, so it needs no horizontal scroll bar.
QTreeWidget* pickView(QWidget* parent, const char* name, const QStringList& titles, const QStringList& longest);

// Samples of the longest values for pickView: `digits` digits, a name of `chars` characters.
QString longestDigits(int digits);
QString longestName(int chars);

// The Add and Del buttons between a list of candidates and a group's members, in a column
// that keeps them in the middle.
QVBoxLayout* memberButtons(QWidget* parent, QPushButton*& add, QPushButton*& del);

}  // namespace tables
