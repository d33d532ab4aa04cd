/*
 * Builds the frame both "Select Number" dialogs share. The constructor makes OK and Cancel, and a
 * subclass creates its options with option(). The subclass then hands its grid, options and boxes
 * to finish(), which connects them to optionClick and to touched_. The subclass must set loading_
 * while it loads a value, so that the toggles this causes mark nothing as touched. keyPressEvent
 * stops Enter and Esc from closing the dialog, and the event filter makes Esc on an option run
 * Cancel.
 */
#include "tables/keys/KeyDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tables/keys/KeyEntryBox.h"

KeyDialog::KeyDialog(const QString& formName, QWidget* parent) : QDialog(parent) {
  setObjectName(formName);
  setWindowTitle(QStringLiteral("Select Number"));
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, QDialog never makes a button its default, so Enter cannot reach OK
    // this way; keyPressEvent alone decides what Enter does.
    b->setAutoDefault(false);
    return b;
  };
  cmdApply = button("cmdApply", QStringLiteral("OK"));
  cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));
  // The lambda calls the virtual cmdApply_Click, so the subclass's OK runs.
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

QRadioButton* KeyDialog::option(int index, const QString& caption) {
  auto* b = new QRadioButton(caption, this);
  b->setObjectName(QStringLiteral("Option1_%1").arg(index));
  return b;
}

void KeyDialog::finish(QGridLayout* grid, const QList<QRadioButton*>& options, const QList<KeyEntryBox*>& boxes,
                       int width, int height) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(width, height);
  // toggled fires both for the option turned off and for the one turned on, and only the one
  // turned on runs optionClick. clicked also marks a click on the option already chosen, which
  // fires no toggled.
  for (int k = 0; k < options.size(); ++k) {
    options[k]->installEventFilter(this);
    connect(options[k], &QRadioButton::toggled, this, [this, k](bool on) {
      if (!on) return;
      optionClick(k);
      if (!loading_) touched_ = true;
    });
    connect(options[k], &QRadioButton::clicked, this, [this] { touched_ = true; });
  }
  // textEdited fires only for user edits, not for setText, so filling the boxes at load leaves
  // touched_ false.
  for (KeyEntryBox* box : boxes) connect(box, &QLineEdit::textEdited, this, [this] { touched_ = true; });
}

void KeyDialog::focusAtOpening(QWidget* field, QRadioButton* chosen) {
  // The fallback goes field, then chosen option, then OK. For example, a DSS trunk value chooses a
  // hidden option with no field, so OK takes the focus.
  if (field && field->isEnabled() && !field->isHidden()) {
    field->setFocus();
    // Typing replaces the value shown, as in any field the focus enters.
    if (auto* box = qobject_cast<QLineEdit*>(field)) box->selectAll();
  } else if (chosen && !chosen->isHidden())
    chosen->setFocus();
  else
    cmdApply->setFocus();
}

void KeyDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter presses the button that has the focus; elsewhere it does nothing.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      event->accept();
      return;
    // Esc is accepted so QDialog does not reject. Cancel comes only from Esc on an option or from
    // a box rule whose Esc action is Cancel.
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool KeyDialog::eventFilter(QObject* watched, QEvent* event) {
  // finish installs this filter only on the option buttons, so only they turn Esc into Cancel.
  if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cmdCancel_Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
