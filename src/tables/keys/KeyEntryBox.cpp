/*
 * Sorts each key press of a filtered box into one of four paths. Enter, Esc and Backspace become
 * their character codes. Clipboard keys and Ctrl combinations are dropped. Keys that type nothing
 * go straight to QLineEdit. Any other key's first character goes to tables::boxKey, whose action
 * decides whether QLineEdit sees the key, the key is dropped, or onAction runs.
 */
#include "tables/keys/KeyEntryBox.h"

#include <QKeyEvent>

using tables::BoxAction;

KeyEntryBox::KeyEntryBox(const QString& name, const tables::BoxRule& rule, QWidget* parent)
    : QLineEdit(parent), rule_(rule) {
  setObjectName(name);
  // The length cap is the same for every box; the smaller limit of each rule is kept by boxKey.
  setMaxLength(tables::kBoxMaxLength);
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  setAcceptDrops(false);
}

void KeyEntryBox::keyPressEvent(QKeyEvent* event) {
  QChar ch;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ch = tables::kKeyEnter;
      break;
    case Qt::Key_Escape:
      ch = tables::kKeyEscape;
      break;
    case Qt::Key_Backspace:
      ch = tables::kKeyBackspace;
      break;
    default:
      // Clipboard and other control keys are characters the rule does not accept.
      if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
          event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
          event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)) {
        event->accept();
        return;
      }
      if (event->text().isEmpty() || (event->modifiers() & Qt::ControlModifier)) {
        // Keys that type nothing (arrows, Home, Delete) move the caret or delete as usual;
        // other control combinations are swallowed.
        if (event->modifiers() & Qt::ControlModifier) {
          event->accept();
          return;
        }
        QLineEdit::keyPressEvent(event);
        return;
      }
      ch = event->text().at(0);
  }
  // When a box already holds more than its limit, for example 8 characters loaded against a limit
  // of 6, Backspace first cuts the text to 6. It then moves the caret to the end and passes the
  // key, leaving 5 characters.
  const tables::BoxKey k = tables::boxKey(rule_, text(), hasSelectedText(), ch);
  if (k.cutTo >= 0) {
    if (text().size() > k.cutTo) setText(text().left(k.cutTo));
    end(false);
  }
  switch (k.action) {
    case BoxAction::Pass:
      QLineEdit::keyPressEvent(event);
      return;
    case BoxAction::Swallow:
      event->accept();
      return;
    default:
      event->accept();
      // With no onAction set, Ok, NextControl and Cancel are simply swallowed.
      if (onAction) onAction(k.action);
  }
}
