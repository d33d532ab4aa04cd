/*
 * Puts an event filter on a QLineEdit that turns its key presses, pastes and middle-click pastes
 * into the integer key codes declared in the header. Each code is passed to a press handler, whose
 * result decides whether the key is dropped, passed as typed, or replaced. hookFilter wraps a pure
 * TextFilter in such a handler and applies the text it cuts. The hook object is a child of the
 * box, so it is deleted with the box.
 */
#include "tables/system/BoxKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>

namespace tables {
namespace {

class KeyHook : public QObject {
 public:
  // The box becomes the hook's parent and therefore owns it.
  KeyHook(QLineEdit* box, KeyPressHandler press, KeyDownHandler down)
      : QObject(box), box_(box), press_(std::move(press)), down_(std::move(down)) {
    box->installEventFilter(this);
    // With no context menu and no drops, text can enter only through the filtered keys and pastes.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    if (event->type() == QEvent::KeyPress) return keyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
      if (QApplication::clipboard()->supportsSelection())
        typeText(QApplication::clipboard()->text(QClipboard::Selection));
      // A middle-button release is always consumed, even when the clipboard has no selection.
      return true;
    }
    return false;
  }

 private:
  bool keyPress(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
      typeText(QApplication::clipboard()->text());
      return true;
    }
    // Delete is reported to the key-down handler first, then continues through the press path like
    // any other key.
    if (e->key() == Qt::Key_Delete && down_) down_(box_, kKeyDelete);
    int key = 0;
    switch (e->key()) {
      case Qt::Key_Backspace: key = kKeyBack; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: key = kKeyEnter; break;
      case Qt::Key_Escape: key = kKeyEsc; break;
      default:
        // Ctrl and Meta combinations are left to the box, so its shortcuts work.
        if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        // Keys with no text or a control character, such as the arrows, bypass the handler.
        if (e->text().isEmpty() || e->text().at(0).unicode() < 32) return false;
        key = e->text().at(0).unicode();
    }
    const int passed = press_(box_, key);
    // A result of 0 drops the key. Enter and Esc are consumed after the handler has seen them, so
    // the box never receives them.
    if (passed == 0 || passed == kKeyEnter || passed == kKeyEsc) return true;
    if (passed == key) return false;  // the box takes it as typed
    // A replacement code is applied by hand. Example: a handler that returns 'A' for 'a' inserts
    // "A" instead.
    if (passed == kKeyBack) box_->backspace();
    else box_->insert(QString(QChar(passed)));
    return true;
  }

  // Pasted text arrives as the keys that would type it; a line break ends it.
  void typeText(const QString& text) {
    for (QChar c : text) {
      // Pasting stops at the first line break; other control characters are skipped.
      if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) break;
      if (c.unicode() < 32) continue;
      const int passed = press_(box_, c.unicode());
      // Only printable results are inserted; a 0, Backspace, Enter or Esc result drops that
      // character of the paste.
      if (passed >= 32) box_->insert(QString(QChar(passed)));
    }
  }

  QLineEdit* box_;
  KeyPressHandler press_;
  KeyDownHandler down_;
};

}  // namespace

void hookKeys(QLineEdit* box, KeyPressHandler onKeyPress, KeyDownHandler onKeyDown) {
  new KeyHook(box, std::move(onKeyPress), std::move(onKeyDown));
}

void takeText(QLineEdit* box, const QString& text) {
  // Leaving equal text alone keeps the caret and selection; changed text moves the caret to the
  // end.
  if (box->text() == text) return;
  box->setText(text);
  box->setCursorPosition(static_cast<int>(text.size()));
}

void hookFilter(QLineEdit* box, TextFilter filter, std::function<void()> changed, bool deleteMarks) {
  KeyDownHandler down;
  // Delete counts as a change only when deleteMarks is set.
  if (deleteMarks) down = [changed](QLineEdit*, int) { changed(); };
  hookKeys(box, [filter = std::move(filter), changed](QLineEdit* b, int key) {
    QString text = b->text();
    bool marks = false;
    const int passed = filter(text, b->hasSelectedText(), key, marks);
    // Text the filter cut is put into the box before the key is let through or dropped.
    takeText(b, text);
    if (marks) changed();
    return passed;
  }, std::move(down));
}

bool isDigitBoxKey(int key) {
  return key == kKeyEnter || key == kKeyEsc || key == kKeyBack || (key >= '0' && key <= '9');
}

int LimitedDigitsKey(QString& text, bool selected, int key, int limit, bool& marks) {
  marks = false;
  if (!isDigitBoxKey(key)) return 0;
  marks = true;
  // Example: with limit 3, "1234" is cut to "123" and a typed digit is dropped.
  if (text.size() >= limit && !selected) {
    text.truncate(limit);
    if (key != kKeyBack) return 0;
  }
  return key;
}

}  // namespace tables
