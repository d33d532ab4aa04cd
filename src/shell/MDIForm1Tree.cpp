// The command tree of the main window and the switching of its windows.
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTreeWidget>

#include "platform/Dialogs.h"
#include "shell/CommandTable.h"
#include "shell/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/ShellOps.h"
#include "shell/SystemFile.h"
#include "shell/WindowRegistry.h"

namespace {
constexpr int kKeyRole = Qt::UserRole;

QTreeWidgetItem* makeNode(const QString& text, const QString& key, const QIcon& icon) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kKeyRole, key);
  item->setIcon(0, icon);
  item->setBackground(0, kNodeWhite);
  return item;
}
}  // namespace

void MDIForm1::resetTree() {
  tvCommand->clear();
  tvCommand->addTopLevelItem(
      makeNode(kRootText, kRootKey, style()->standardIcon(QStyle::SP_ComputerIcon)));
}

void MDIForm1::UpdateTree() {
  resetTree();
  QTreeWidgetItem* root = tvCommand->topLevelItem(0);
  root->setExpanded(true);
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const CommandRow& row : CommandTable())
    root->addChild(makeNode(QString::fromLatin1(row.caption), QString::fromLatin1(row.key), icon));
}

QTreeWidgetItem* MDIForm1::node(int number) const {
  QTreeWidgetItem* root = tvCommand->topLevelItem(0);
  if (!root || number < 1) return nullptr;
  if (number == 1) return root;
  return root->child(number - 2);
}

int MDIForm1::nodeNumber(const QTreeWidgetItem* item) const {
  if (!item) return 0;
  if (!item->parent()) return tvCommand->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1;
  return item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item)) + 2;
}

void MDIForm1::setNodeColour(int number, const QColor& colour) {
  if (QTreeWidgetItem* item = node(number)) item->setBackground(0, colour);
}

void MDIForm1::tvCommand_NodeClick(QTreeWidgetItem* clicked) {
  if (!clicked) return;
  setBusyCursor(true);
  ClickedNode = qint16(nodeNumber(clicked));
  const QString key = clicked->data(0, kKeyRole).toString();
  const qint16 previous = SelectedNode;
  if (SelectedNode != 0) setNodeColour(SelectedNode, kNodeWhite);

  if (const CommandRow* row = CommandByKey(key)) {
    bool showRow = true;
    if (row->no == kBillingModeRow && !QFileInfo::exists(SystemFilePath())) {
      platform::MsgBox(kNoSystemFileText, platform::vbCritical);
      showRow = false;
    }
    if (showRow && CurrentForm != QLatin1String(row->formName)) {
      if (!CurrentForm.isEmpty() && !CloseForm(CurrentForm)) {
        // The open window kept its edits: it stays open, and its node keeps the highlight.
        for (const CommandRow& r : CommandTable())
          if (CurrentForm == QLatin1String(r.formName) && r.highlight && previous == r.no + 1)
            setNodeColour(previous, kNodeHighlight);
        setBusyCursor(false);
        return;
      }
      openWindow(*row);
    }
    if (showRow && row->highlight) setNodeColour(ClickedNode, kNodeHighlight);
  }
  SelectedNode = ClickedNode;
  setBusyCursor(false);
}

bool MDIForm1::tvCommand_KeyPress(const QKeyEvent& event) {
  // The arrows (the view's own keys) only move the current node; Enter and Space open it. A
  // key held down opens once.
  const int key = event.key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
  if (event.modifiers() & ~Qt::KeypadModifier) return false;
  QTreeWidgetItem* current = tvCommand->currentItem();
  if (!current) return false;
  if (!event.isAutoRepeat()) tvCommand_NodeClick(current);
  return true;
}

bool MDIForm1::openWindow(const CommandRow& row) {
  const QString formName = QString::fromLatin1(row.formName);
  const shell::WindowFactory factory = shell::windowFactory(formName);
  if (!factory) {
    qWarning("No window is registered for %s", row.formName);
    return false;
  }
  if (row.modal) {
    QWidget* widget = factory(this);
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (!dialog) {
      delete widget;
      return false;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    platform::Dialogs::get().exec(*dialog);
    delete dialog;
    return true;
  }
  QWidget* widget = factory(nullptr);
  if (!widget) return false;
  const QSize wanted = widget->size();  // the window's own size, framed
  QMdiSubWindow* frame = mdiArea->addSubWindow(widget);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(widget->windowTitle());
  frame->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
  frame->show();
  // The window's own size, no larger than the area shows, so its buttons are in view: its
  // layout fits the controls to what is left. Only a window whose smallest size is larger
  // than the area (a small screen) reaches past it, and the area's scroll bars reach the rest.
  const QSize framed = wanted + (frame->size() - widget->size());
  frame->resize(framed.boundedTo(mdiArea->viewport()->size()).expandedTo(frame->minimumSizeHint()));
  return true;
}
