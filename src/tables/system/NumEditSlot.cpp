/*
 * Wraps one numeric edit control created through platform::ActiveControl by its programmatic
 * identifier, with the saved properties passed at creation. The Text property and the Clear method
 * are reached by dispatch identifier. The control's click and key events are forwarded to the
 * onClick and onKey callbacks. When creation fails, a read-only QLineEdit takes the control's
 * place, and text, setText and Clear act on whichever one exists.
 */
#include "tables/system/NumEditSlot.h"

#include <QColor>
#include <QFileInfo>
#include <QLineEdit>
#include <QVariantMap>

#include "platform/ActiveControl.h"

namespace tables {
namespace {
// The dispatch identifiers of Text and Clear, and the event identifiers that count as a key typed
// into the control.
constexpr qint32 kText = 0;
constexpr qint32 kClear = 0x6003001F;
constexpr qint32 kKeyDownEvent = 5;
constexpr qint32 kKeyPressEvent = 6;
}  // namespace

NumEditSlot::NumEditSlot(QWidget* parent, const QString& name, quint32 backColor) {
  // The properties the window keeps for each of its four controls.
  const QVariantMap saved{{QStringLiteral("MaxLen"), QStringLiteral("4")},
                          {QStringLiteral("MaxDecimal"), QStringLiteral("2")},
                          {QStringLiteral("KeyPress13"), 1},
                          {QStringLiteral("BackColor"), backColor},
                          {QStringLiteral("Text"), QStringLiteral("  0.00")}};
  // On failure create returns null and leaves the reason in error_.
  control_ = platform::ActiveControl::create(kNumEditProgId, parent, &saved, &error_);
  if (control_) {
    widget_ = control_->widget();
    widget_->setObjectName(name);
    QObject::connect(control_.get(), &platform::ActiveControl::clicked, [this] {
      if (onClick) onClick();
    });
    QObject::connect(control_.get(), &platform::ActiveControl::eventRaised, [this](qint32 id, QVariantList*) {
      // Either a key-down or a key-press event calls onKey.
      if ((id == kKeyDownEvent || id == kKeyPressEvent) && onKey) onKey();
    });
    return;
  }
  // Not registered, or registered where the file no longer is: say how to register it.
  const QString registered = platform::ActiveControl::registeredLibrary(kNumEditProgId);
  // The registration hint is added only when the identifier has no registered library, or the
  // registered file no longer exists.
  if (registered.isEmpty() || !QFileInfo::exists(registered))
    error_ += QStringLiteral("\nTo register it, run: build/tools/ctlreg/ctlreg /path/to/%1").arg(kNumEditLibrary);
  // The colour is stored as 0x00BBGGRR, so red is the low byte. Example: 0x00FF8000 gives red
  // 0x00, green 0x80, blue 0xFF.
  const QColor back(backColor & 0xFF, (backColor >> 8) & 0xFF, (backColor >> 16) & 0xFF);
  standIn_ = new QLineEdit(parent);
  standIn_->setObjectName(name);
  standIn_->setReadOnly(true);
  standIn_->setAlignment(Qt::AlignRight);
  standIn_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: gray; }").arg(back.name()));
  widget_ = standIn_;
}

// Defined here, where ActiveControl is a complete type, as the unique_ptr needs to delete it.
NumEditSlot::~NumEditSlot() = default;

QString NumEditSlot::text() const { return control_ ? control_->get(kText).toString() : standIn_->text(); }

void NumEditSlot::setText(const QString& text) {
  if (control_) control_->set(kText, text);
  else standIn_->setText(text);
}

void NumEditSlot::Clear() {
  if (control_) control_->call(kClear);
  else standIn_->setText(QStringLiteral("0"));
}

}  // namespace tables
