#include "tables/common/WindowParts.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tables {

QGroupBox* framed(QWidget* parent, const char* name, const QString& caption, QWidget* content) {
  auto* box = named(new QGroupBox(caption, parent), name);
  (new QVBoxLayout(box))->addWidget(content);
  return box;
}

QTreeWidget* pickView(QWidget* parent, const char* name, const QStringList& titles, const QList<int>& widths) {
  auto* v = named(new QTreeWidget(parent), name);
  v->setRootIsDecorated(false);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  v->setHeaderLabels(titles);
  for (int c = 0; c < widths.size(); ++c) v->setColumnWidth(c, widths[c]);
  return v;
}

QVBoxLayout* memberButtons(QWidget* parent, QPushButton*& add, QPushButton*& del) {
  add = named(new QPushButton(QStringLiteral("&Add"), parent), "cmdAdd");
  add->setToolTip(QStringLiteral("Add Member"));
  del = named(new QPushButton(QStringLiteral("&Del"), parent), "cmdDel");
  del->setToolTip(QStringLiteral("Delete Member"));
  auto* column = new QVBoxLayout;
  column->addStretch(1);
  column->addWidget(add);
  column->addWidget(del);
  column->addStretch(1);
  return column;
}

}  // namespace tables
