#include "tables/restriction/SelectorList.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>

namespace tables {

QListWidget* addSelectorList(QWidget* body, QWidget* gridFrame, const QString& caption, const QString& frameName,
                             const QString& listName, int width, QGroupBox** frame) {
  *frame = new QGroupBox(caption, body);
  (*frame)->setObjectName(frameName);
  auto* list = new QListWidget(*frame);
  list->setObjectName(listName);
  list->setFixedWidth(width);
  (new QVBoxLayout(*frame))->addWidget(list);
  auto* column = qobject_cast<QBoxLayout*>(body->layout());
  column->removeWidget(gridFrame);
  auto* row = new QHBoxLayout;
  row->addWidget(*frame);
  row->addWidget(gridFrame, 1);
  column->addLayout(row, 1);
  return list;
}

void placeTopLeft(QWidget* window) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->move(0, 0);
}

}  // namespace tables
