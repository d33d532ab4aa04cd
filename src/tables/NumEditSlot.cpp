/*
 * Builds a read-only, right-aligned line edit under the given parent, with the given background
 * and grey text, and hands it out as the slot's widget. error_ holds the message "the control
 * library is not installed"; reads and writes of the text go to that line edit, and Clear sets it
 * to "0".
 */
#include "tables/NumEditSlot.h"

#include <QLineEdit>

namespace tables {

NumEditSlot::NumEditSlot(QWidget* parent, const QString& name, const QColor& back) {
  error_ = QStringLiteral("the control library is not installed");
  standIn_ = new QLineEdit(parent);
  standIn_->setObjectName(name);
  standIn_->setReadOnly(true);
  standIn_->setAlignment(Qt::AlignRight);
  standIn_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: gray; }").arg(back.name()));
  widget_ = standIn_;
}

NumEditSlot::~NumEditSlot() = default;

QString NumEditSlot::text() const { return standIn_->text(); }

void NumEditSlot::setText(const QString& text) { standIn_->setText(text); }

void NumEditSlot::Clear() { standIn_->setText(QStringLiteral("0")); }

}  // namespace tables
