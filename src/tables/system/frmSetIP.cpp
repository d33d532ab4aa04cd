/*
 * Edits the exchange's IP address in four octet boxes and the last two MAC bytes in two boxes
 * placed after a fixed prefix label. Typing in an octet box marks the window changed and passes
 * through OctetKey, where "." or Enter jumps to the next box. The window filters focus events on
 * all six boxes so that entering a box selects its text. Load_File and writeTables copy the boxes
 * to and from a SetIPData, which does the reading and saving.
 */
#include "tables/system/frmSetIP.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/Globals.h"
#include "shell/Utilities.h"
#include "tables/common/WindowParts.h"
#include "tables/system/BoxKeys.h"
#include "tables/system/SetIPData.h"

using namespace tables;

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

// An octet box: "." or Enter move on to the next box once the key is handled, and only digits
// and Backspace reach the text. Every key marks the window changed.
int OctetKey(QLineEdit* box, int key) {
  // The Tab is posted rather than sent, so it is handled after this key has returned. The posted
  // event is then owned by Qt.
  if (key == '.' || key == kKeyEnter)
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
  return KeyFilter(key, QStringLiteral("Num"));
}
}  // namespace

frmSetIP::frmSetIP(QWidget* parent)
    : EditorForm(QStringLiteral("frmSetIP"), QStringLiteral("IP PBX"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSetIP"));
  Frame2 = named(new QGroupBox(QStringLiteral("PBX IP Address"), body()), "Frame2");
  (new QVBoxLayout(body()))->addWidget(Frame2);
  auto* grid = new QGridLayout(Frame2);
  const QString boxStyle = QStringLiteral("QLineEdit { background: #FFE0C0; color: #0000FF; }");

  Label16 = named(new QLabel(QStringLiteral("MAC Address :"), Frame2), "Label16");
  Label1 = named(new QLabel(kMacPrefix, Frame2), "Label1");
  Label1->setStyleSheet(QStringLiteral("QLabel { color: #0000C0; }"));
  Label2 = named(new QLabel(QStringLiteral("-"), Frame2), "Label2");
  Label17 = named(new QLabel(QStringLiteral("IP Address :"), Frame2), "Label17");
  for (int i = 0; i < 2; ++i) {
    txtRunScript[i] = named(new QLineEdit(Frame2), "txtRunScript", i);
    txtRunScript[i]->setMaxLength(2);
    // MAC bytes are filtered by MacByteKey; each key marks the window changed.
    hookFilter(txtRunScript[i], MacByteKey, [this] { markChanged(); });
  }
  for (int i = 0; i < 4; ++i) {
    txtIP_Port[i] = named(new QLineEdit(Frame2), "txtIP_Port", i);
    txtIP_Port[i]->setMaxLength(3);
    // Both handlers mark the window changed; OctetKey decides what reaches the text.
    hookKeys(txtIP_Port[i], [this](QLineEdit* box, int key) {
      markChanged();
      return OctetKey(box, key);
    }, [this](QLineEdit*, int) { markChanged(); });
  }
  for (QLineEdit* box : {txtRunScript[0], txtRunScript[1], txtIP_Port[0], txtIP_Port[1], txtIP_Port[2], txtIP_Port[3]}) {
    box->setStyleSheet(boxStyle);
    box->setMaximumWidth(48);
    // Lets eventFilter see each box gaining focus.
    box->installEventFilter(this);
  }
  // The tab order runs through the MAC bytes and then the octets from left to right, so the Tab
  // posted from octet i lands in octet i+1.
  setTabOrder(txtRunScript[0], txtRunScript[1]);
  setTabOrder(txtRunScript[1], txtIP_Port[0]);
  for (int i = 0; i < 3; ++i) setTabOrder(txtIP_Port[i], txtIP_Port[i + 1]);

  auto* macRow = new QHBoxLayout;
  macRow->addWidget(Label1);
  macRow->addWidget(txtRunScript[0]);
  macRow->addWidget(Label2);
  macRow->addWidget(txtRunScript[1]);
  macRow->addStretch(1);
  auto* ipRow = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    // A dot label goes before every box except the first, three in all.
    if (i) ipRow->addWidget(new QLabel(QStringLiteral("."), Frame2));
    ipRow->addWidget(txtIP_Port[i]);
  }
  ipRow->addStretch(1);
  grid->addWidget(Label16, 0, 0);
  grid->addLayout(macRow, 0, 1);
  grid->addWidget(Label17, 1, 0);
  grid->addLayout(ipRow, 1, 1);
  grid->setRowStretch(2, 1);
  resize(460, 200);
}

// Entering a box selects its text, so that typing replaces it; a click into it keeps the
// selection too, though the click itself places the caret.
bool frmSetIP::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The cast relies on the filter being installed only on the six line edits.
    auto* box = static_cast<QLineEdit*>(watched);
    SelectAll(box);
    // A mouse press places the caret after focus arrives and clears the selection; the zero-delay
    // timer selects all again once that click has been handled.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
      QTimer::singleShot(0, box, [box] { SelectAll(box); });
  }
  // The event is passed on, never consumed, so the box still gets focus as usual.
  return EditorForm::eventFilter(watched, event);
}

void frmSetIP::Load_File() {
  DataChanged = false;
  SetIPData data;
  data.load(ConfigFilePath);
  for (int i = 0; i < 2; ++i) txtRunScript[i]->setText(data.mac[i]);
  for (int i = 0; i < 4; ++i) txtIP_Port[i]->setText(data.octets[i]);
}

bool frmSetIP::writeTables() {
  // A fresh SetIPData is filled only from the six boxes before saving.
  SetIPData data;
  for (int i = 0; i < 2; ++i) data.mac[i] = txtRunScript[i]->text();
  for (int i = 0; i < 4; ++i) data.octets[i] = txtIP_Port[i]->text();
  data.save(ConfigFilePath);
  return true;
}
