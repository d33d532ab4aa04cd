// The inner box of MaskEdNum_NB and the control's handling of what reaches it: keys go to the
// container's events first and then to the mask engine; text from the clipboard, the X11
// selection or a drop goes through the same key handling as typing, so no input can put a
// text into the field that typing could not.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "numedit/MaskEdNum_NB.h"

namespace tallybox {
namespace {

// Key codes as containers know them.
int keyCodeOf(const QKeyEvent* e) {
  // Keypad keys are checked first because Qt reports a keypad digit with the same key as the
  // main-row digit. Keypad 5 gives 96 + 5 = 101, while the main-row 5 gives 48 + 5 = 53.
  const int key = e->key();
  if (e->modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 48 + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    // Both characters of a key pair share one code, so ';' and ':' both give 186. Keys not listed
    // give 0, which callers read as "no code".
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: return 0;
  }
}

// Bits: Shift 1, Ctrl 2, Alt 4. For example, Shift+Alt gives 1 | 4 = 5.
int shiftOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

// The character a key types (-1 for none): Backspace 8, Enter 13, Esc 27, Ctrl+letter its
// control character, otherwise the key's text.
int asciiOf(const QKeyEvent* e) {
  // Delete and Tab give -1, so they are never typed into the mask. Delete is handled through
  // MaskKeyDown, and Tab is left to move the focus.
  switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: case Qt::Key_Tab: case Qt::Key_Backtab: return -1;
    default: break;
  }
  // Ctrl+letter maps A to 1 through Z to 26, so Ctrl+C gives 3.
  if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    return 1 + (e->key() - Qt::Key_A);
  const QString text = e->text();
  // An empty or multi-character text, or the DEL character, types nothing.
  if (text.size() != 1 || text[0].unicode() == 127) return -1;
  return text[0].unicode();
}

bool isNavigation(int key) {
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// Left 1, Right 2, Middle 4, combined when several are held.
int buttonOf(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

// Drags out of the box are disabled, while drops in are accepted so dropEvent can route them
// through the key handling. Mouse tracking lets MouseMove be raised with no button held.
NumberBox::NumberBox(MaskEdNum_NB& owner) : QLineEdit(&owner), owner_(owner) {
  setObjectName(QStringLiteral("txtNumber"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setDragEnabled(false);
  setAcceptDrops(true);
  setMouseTracking(true);
  // Composed input would reach the text without a key event.
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

// System colours in the OLE values are resolved against the application palette. Text colour is
// set only for the active and inactive groups, so disabled text keeps the palette's disabled
// colour.
void NumberBox::applyColors() {
  const QPalette system = QGuiApplication::palette();
  QPalette p = palette();
  const QColor back = colorOf(oleBackColor, system);
  const QColor fore = colorOf(oleForeColor, system);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, back);
  p.setColor(QPalette::Active, QPalette::Text, fore);
  p.setColor(QPalette::Inactive, QPalette::Text, fore);
  setPalette(p);
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
  // The key passes to QLineEdit unless the container turns a nonzero code into 0. For example,
  // Left gives 37, and a KeyDown handler that sets KeyCode to 0 stops the caret from moving.
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) ||
      isNavigation(event->key())) {
    // Moving, selecting and copying change nothing; the box does them once the container
    // has seen the key.
    QVariant args[2] = {keyCodeOf(event), shiftOf(event->modifiers())};
    const bool hadCode = args[0].toInt() != 0;
    owner_.raise(EVENT_KeyDown, args, 2);
    if (!hadCode || args[0].toInt() != 0) QLineEdit::keyPressEvent(event);
    return;
  }
  // Every other key, including Backspace, Delete, paste and cut, goes only to the control.
  // QLineEdit's own editing never runs for them.
  owner_.onKeyPress(event);
}

void NumberBox::keyReleaseEvent(QKeyEvent* event) {
  owner_.onKeyUp(event);
  QLineEdit::keyReleaseEvent(event);
}

void NumberBox::raiseMouse(qint32 eventId, QMouseEvent* event) {
  // MouseMove reports all held buttons, while a press reports only the button that changed.
  // Coordinates are multiplied by 15, so x = 10 is reported as 150.
  const Qt::MouseButtons buttons =
      eventId == EVENT_MouseMove ? event->buttons() : Qt::MouseButtons(event->button());
  QVariant args[4] = {buttonOf(buttons), shiftOf(event->modifiers()),
                      float(event->position().x() * 15), float(event->position().y() * 15)};
  owner_.raise(eventId, args, 4);
}

void NumberBox::mousePressEvent(QMouseEvent* event) {
  raiseMouse(EVENT_MouseDown, event);
  // The middle press is kept from QLineEdit so its own selection paste cannot bypass the mask. The
  // paste happens on release instead.
  if (event->button() != Qt::MiddleButton) QLineEdit::mousePressEvent(event);
}

void NumberBox::mouseMoveEvent(QMouseEvent* event) {
  raiseMouse(EVENT_MouseMove, event);
  QLineEdit::mouseMoveEvent(event);
}

void NumberBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    // The X11 selection: pasted through the key handling, like the clipboard.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) owner_.typeText(clipboard->text(QClipboard::Selection));
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
  // MouseUp is declared but never raised.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    owner_.raise(EVENT_Click);
}

void NumberBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // QLineEdit runs first, so its word selection is in place when DblClick reaches the container.
  QLineEdit::mouseDoubleClickEvent(event);
  owner_.raise(EVENT_DblClick);
}

void NumberBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  owner_.onGotFocus();
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Losing focus calls onChange, so the text is reformatted whenever the user leaves the field.
  owner_.onLostFocus();
}

void NumberBox::contextMenuEvent(QContextMenuEvent* event) {
  // This menu replaces QLineEdit's, so Paste goes through typeText and no Cut, Delete or Undo
  // entries exist to edit around the mask.
  QMenu menu(this);
  QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { QLineEdit::copy(); });
  copyAction->setEnabled(hasSelectedText());
  QAction* paste = menu.addAction(tr("&Paste"), this, [this] {
    owner_.typeText(QGuiApplication::clipboard()->text());
  });
  paste->setEnabled(isEnabled() && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addSeparator();
  menu.addAction(tr("Select All"), this, [this] { selectAll(); });
  menu.exec(event->globalPos());
}

void NumberBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText() && isEnabled())
    event->acceptProposedAction();
  else
    event->ignore();
}

void NumberBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText() && isEnabled())
    event->acceptProposedAction();
  else
    event->ignore();
}

// A dropped number replaces the value, typed in through the key handling.
void NumberBox::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText() || !isEnabled()) {
    event->ignore();
    return;
  }
  // Copy action, so the drag source keeps its text.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  selectAll();
  owner_.typeText(event->mimeData()->text());
}

// --- The control's side ------------------------------------------------------------------

void MaskEdNum_NB::raise(qint32 eventId, QVariant* args, int argCount) {
  host_->raiseEvent(eventId, args, argCount);
}

void MaskEdNum_NB::onKeyPress(QKeyEvent* event) {
  QVariant down[2] = {keyCodeOf(event), shiftOf(event->modifiers())};
  const bool hadCode = down[0].toInt() != 0;
  // KeyDown is raised before anything else. If the container turns a nonzero code into 0, the key
  // is dropped entirely and no KeyPress follows.
  raise(EVENT_KeyDown, down, 2);
  qint16 keyCode = qint16(down[0].toInt());
  if (hadCode && keyCode == 0) return;  // the container took the key
  // Delete is judged on the code after the container's KeyDown, and it is handled entirely by
  // MaskKeyDown.
  const bool isDelete = keyCode == 46;
  MNumber::MaskKeyDown(*this, keyCode, keyMask_, QStringLiteral("N"));
  if (isDelete) return;

  if (event->matches(QKeySequence::Paste)) {
    typeText(QGuiApplication::clipboard()->text());
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    // Cut copies the selection and then sends a Delete through MaskKeyDown, so the removal follows
    // the mask rules. With no selection nothing happens.
    if (txtNumber->hasSelectedText()) {
      txtNumber->copy();
      qint16 del = 46;
      MNumber::MaskKeyDown(*this, del, keyMask_, QStringLiteral("N"));
    }
    return;
  }

  const int ascii = asciiOf(event);
  if (ascii < 0) {
    event->ignore();  // function keys and the like go on to the window
    return;
  }
  QVariant press[1] = {ascii};
  raise(EVENT_KeyPress, press, 1);
  qint16 key = qint16(press[0].toInt());
  // The key tested here is the one after the container's KeyPress, which may have changed it. The
  // Tab is posted rather than sent, so it arrives after this handler and after Enter has reached
  // MaskKeyPress.
  if (key == 13 && keyPress13_ == Yes) {
    // Enter moves the focus on once this key is over.
    QCoreApplication::postEvent(
        txtNumber, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
  } else if (key == 45 && (fieidZero_ == Greate_Than || fieidZero_ == Greate_Equal)) {
    key = 0;
  }
  MNumber::MaskKeyPress(*this, key, keyMask_);
  if (ascii == 27) event->ignore();  // Esc still reaches a dialog's Cancel
}

void MaskEdNum_NB::onKeyUp(QKeyEvent* event) {
  QVariant up[2] = {keyCodeOf(event), shiftOf(event->modifiers())};
  raise(EVENT_KeyUp, up, 2);
}

void MaskEdNum_NB::onGotFocus() {
  // Focus selects the whole text, so the first typed key meets a full selection. The length is
  // capped at 65000.
  setSelStart(0);
  const int length = int(txtNumber->text().size());
  if (length > 0) txtNumber->setSelection(0, qMin(65000, length));
}

void MaskEdNum_NB::onLostFocus() { onChange(); }

// No KeyDown or KeyPress is raised for this text; each character goes straight to MaskKeyPress.
// Characters at or above 0x8000 would turn negative as qint16, so they are sent as 0.
void MaskEdNum_NB::typeText(const QString& text) {
  if (!txtNumber->isEnabled()) return;
  for (QChar c : text) {
    qint16 key = c.unicode() < 0x8000 ? qint16(c.unicode()) : qint16(0);
    if (key == 45 && (fieidZero_ == Greate_Than || fieidZero_ == Greate_Equal)) key = 0;
    MNumber::MaskKeyPress(*this, key, keyMask_);
  }
}

}  // namespace tallybox
