/*
 * Builds the connection settings dialog and moves its values to and from the settings section of
 * the configuration file through the read and write helpers. The first show calls LoadSettings,
 * which fills the lists, sets every control from the stored keys, then calls SelectLinkType and
 * SelectLinkMode so the visible frame and enabled lists match the stored choice. OK
 * (cmdApply_Click) writes every key back and accepts; Close rejects. Keystrokes in the host, port
 * and telephone boxes pass through eventFilter, which asks the matching static filter whether to
 * keep each key.
 */
#include "link/frmSetting.h"

#include "link/ConnectSettings.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The key code the filters use for Backspace; eventFilter maps Qt::Key_Backspace to it, so the
// filters never see Qt's own key value.
constexpr int kBackspace = 8;

// Sets the object name and hands the same widget back, so each control is created and named in one
// expression.
template <class T>
T* named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

bool isDigitKey(int key) { return key >= '0' && key <= '9'; }

// Values are trimmed, so a stored " 1 " compares equal to "1" in the checks of LoadSettings.
QString read(const char* name) {
  return ReadKey(ConfigFilePath, pbxlink::kSettingsSection, QString::fromLatin1(name)).trimmed();
}

void write(const char* name, const QString& value) {
  WriteKey(ConfigFilePath, pbxlink::kSettingsSection, QString::fromLatin1(name), value);
}

// A stored port number into its list: 0 or less the first item, 1 to 8 that item; a larger
// number also shows the first item.
void selectPort(QComboBox* list, const char* keyName) {
  // An empty key is given "1" and written back, so opening the dialog can change the file even
  // when Close is pressed. The value is read as a number and rounded before the range test: "3"
  // selects index 2, "9" or "0" index 0.
  QString v = read(keyName);
  if (v.isEmpty()) {
    v = QStringLiteral("1");
    write(keyName, v);
  }
  const qint64 n = pbxlink::roundHalfEven(pbxlink::readNumber(v));
  list->setCurrentIndex(n >= 1 && n <= 8 ? int(n - 1) : 0);
}

// Only a whole number from 0 to 14 selects its item, matching the fifteen entries LoadSettings
// adds; "15", "-1", "2.0" or an empty key all select item 0. Nothing is written back here.
void selectId(QComboBox* list, const char* keyName) {
  const QString v = read(keyName);
  bool ok = false;
  const int n = v.toInt(&ok);
  list->setCurrentIndex(ok && n >= 0 && n <= 14 ? n : 0);
}

}  // namespace

frmSetting::frmSetting(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSetting"));
  setWindowTitle(QStringLiteral("Setting Program"));

  fraType = named(new QGroupBox(QStringLiteral("Select type for send"), this), QStringLiteral("fraType"));
  const char* typeCaptions[5] = {"Send data by server", "Send data by serial", "Send data by Modem",
                                 "Send data by LAN to Serail", "Send data by LAN"};
  // The buttons are listed in the order a technician reads them: serial, modem, LAN to
  // serial, LAN, server.
  auto* typeBox = new QVBoxLayout(fraType);
  for (int i = 0; i < 5; ++i) {
    Option1[i] = named(new QRadioButton(QString::fromLatin1(typeCaptions[i]), fraType), QStringLiteral("Option1_%1").arg(i));
    // Each button passes its own index, not its place in the layout, so index 0 is the server type
    // although it is listed last.
    connect(Option1[i], &QRadioButton::clicked, this, [this, i] { SelectLinkType(i); });
  }
  for (int i : {1, 2, 3, 4, 0}) typeBox->addWidget(Option1[i]);
  // The type and the route are two choices of their own. Left to Qt's automatic exclusion the
  // type buttons would also count the route buttons in the frame below them as theirs: picking a
  // type would clear the route, and clicking the type already chosen would clear that type.
  auto* types = new QButtonGroup(this);
  for (QRadioButton* b : Option1) types->addButton(b);
  Check1 = named(new QCheckBox(QStringLiteral("Compare when send config"), fraType), QStringLiteral("Check1"));
  typeBox->addWidget(Check1);
  Frame1 = named(new QGroupBox(fraType), QStringLiteral("Frame1"));
  auto* routeBox = new QVBoxLayout(Frame1);
  Option2[0] = named(new QRadioButton(QStringLiteral("Direct to CPU Card"), Frame1), QStringLiteral("Option2_0"));
  Option2[1] = named(new QRadioButton(QStringLiteral("Link PBX"), Frame1), QStringLiteral("Option2_1"));
  auto* routes = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    routes->addButton(Option2[i]);
    routeBox->addWidget(Option2[i]);
    // Index 0 is Direct to CPU Card and 1 is Link PBX; SelectLinkMode enables the PBX list only
    // for 1.
    connect(Option2[i], &QRadioButton::clicked, this, [this, i] { SelectLinkMode(i); });
  }
  typeBox->addWidget(Frame1);

  fraInputID = named(new QGroupBox(QStringLiteral("Input ID"), this), QStringLiteral("fraInputID"));
  auto* idForm = new QFormLayout(fraInputID);
  cmbPBX = named(new QComboBox(fraInputID), QStringLiteral("cmbPBX"));
  cmbCard = named(new QComboBox(fraInputID), QStringLiteral("cmbCard"));
  // SelectLinkMode also disables this list for either route, so it stays unusable; its value is
  // still loaded and saved.
  cmbCard->setEnabled(false);
  idForm->addRow(QStringLiteral("PBX ID :"), cmbPBX);
  idForm->addRow(QStringLiteral("CARD ID :"), cmbCard);

  fraSettingSerial = named(new QGroupBox(QStringLiteral("Setting"), this), QStringLiteral("fraSettingSerial"));
  auto* serialForm = new QFormLayout(fraSettingSerial);
  cmbPort = named(new QComboBox(fraSettingSerial), QStringLiteral("cmbPort"));
  cmbBPS = named(new QComboBox(fraSettingSerial), QStringLiteral("cmbBPS"));
  chkSpecial = named(new QCheckBox(QStringLiteral("Send data slow"), fraSettingSerial), QStringLiteral("chkSpecial"));
  serialForm->addRow(QStringLiteral("Port :"), cmbPort);
  serialForm->addRow(QStringLiteral("Bit Per Second :"), cmbBPS);
  serialForm->addRow(chkSpecial);

  fraSettingModem = named(new QGroupBox(QStringLiteral("Setting"), this), QStringLiteral("fraSettingModem"));
  auto* modemForm = new QFormLayout(fraSettingModem);
  cmbPortModem = named(new QComboBox(fraSettingModem), QStringLiteral("cmbPortModem"));
  txtTel = named(new QLineEdit(fraSettingModem), QStringLiteral("txtTel"));
  modemForm->addRow(QStringLiteral("Port :"), cmbPortModem);
  modemForm->addRow(QStringLiteral("Tel :"), txtTel);

  fraSettingServer = named(new QGroupBox(QStringLiteral("Setting"), this), QStringLiteral("fraSettingServer"));
  auto* serverForm = new QFormLayout(fraSettingServer);
  txtHost = named(new QLineEdit(fraSettingServer), QStringLiteral("txtHost"));
  txtPort = named(new QLineEdit(fraSettingServer), QStringLiteral("txtPort"));
  serverForm->addRow(QStringLiteral("IP :"), txtHost);
  serverForm->addRow(QStringLiteral("Port :"), txtPort);
  // Only these three boxes go through eventFilter; the lists and the other controls get their keys
  // unfiltered.
  for (QLineEdit* box : {txtHost, txtPort, txtTel}) box->installEventFilter(this);

  cmdApply = named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdApply"));
  cmdCancel = named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("cmdCancel"));
  // Enter in a box or list gives OK, as in the program's other dialogs; on a focused button
  // Enter presses that button.
  cmdApply->setDefault(true);
  connect(cmdApply, &QPushButton::clicked, this, &frmSetting::cmdApply_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSetting::cmdCancel_Click);

  // The three settings frames share one place below the ID frame; only one shows.
  auto* right = new QVBoxLayout;
  right->addWidget(fraInputID);
  right->addWidget(fraSettingSerial);
  right->addWidget(fraSettingModem);
  right->addWidget(fraSettingServer);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdCancel);
  auto* grid = new QGridLayout(this);
  grid->addWidget(fraType, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->addLayout(buttons, 1, 0, 1, 2);
  // The server frame stays visible until LoadSettings calls SelectLinkType, which shows the one
  // frame that fits the stored type.
  fraSettingModem->hide();
  fraSettingSerial->hide();
}

void frmSetting::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // LoadSettings runs on the first show only; a dialog shown again keeps what its controls hold
  // and does not reread the file.
  if (!loaded_) {
    loaded_ = true;
    LoadSettings();
    // The dialog opens on its first choice, the connection type in use.
    for (QRadioButton* b : Option1)
      if (b->isChecked()) b->setFocus();
  }
}

void frmSetting::LoadSettings() {
  // Clearing first keeps a second call from doubling the entries; the lists must be filled before
  // selectPort and selectId set an index on them.
  cmbPort->clear();
  cmbPortModem->clear();
  for (int i = 1; i <= 8; ++i) {
    cmbPort->addItem(QStringLiteral("Com%1").arg(i));
    cmbPortModem->addItem(QStringLiteral("Com%1").arg(i));
  }
  cmbPBX->clear();
  cmbCard->clear();
  for (int i = 0; i <= 14; ++i) {
    cmbPBX->addItem(QString::number(i));
    cmbCard->addItem(QString::number(i));
  }
  selectPort(cmbPortModem, "PortM");
  txtTel->setText(read("Tel"));
  selectPort(cmbPort, "Port");
  cmbBPS->clear();
  cmbBPS->addItems(pbxlink::lineSpeeds());

  QString bps = read("BPS");
  if (bps.isEmpty()) bps = QStringLiteral("9600");
  // An empty key looks up 9600 without writing it. A stored speed not in the list gives index -1,
  // no selection, and OK then writes an empty BPS.
  cmbBPS->setCurrentIndex(int(pbxlink::lineSpeeds().indexOf(bps)));

  const QString by = read("By");
  int type = 0;
  if (by == QStringLiteral("1") || by == QStringLiteral("2") || by == QStringLiteral("3") || by == QStringLiteral("4"))
    type = by.toInt();
  // Any other value of "By", such as "0", empty or unknown, gives type 0, the server.
  Option1[type]->setChecked(true);
  // setChecked does not emit clicked, so the frame is chosen by this explicit call.
  SelectLinkType(type);

  // Only "1" picks Link PBX; any other value gives Direct to CPU Card.
  const int mode = read("DCPU") == QStringLiteral("1") ? 1 : 0;
  Option2[mode]->setChecked(true);
  SelectLinkMode(mode);

  selectId(cmbPBX, "PID");
  selectId(cmbCard, "CID");
  txtHost->setText(read("IPHost"));
  txtPort->setText(read("IPPort"));
  chkSpecial->setChecked(read("CUT") == QStringLiteral("1"));
  Check1->setChecked(read("compare") == QStringLiteral("1"));
}

void frmSetting::SelectLinkType(int index) {
  // Type 1 shows the serial frame and 2 the modem frame; 0, 3 and 4 share the server frame with
  // its IP and port.
  fraSettingSerial->setVisible(index == 1);
  fraSettingModem->setVisible(index == 2);
  fraSettingServer->setVisible(index != 1 && index != 2);
}

void frmSetting::SelectLinkMode(int index) {
  cmbPBX->setEnabled(index == 1);
  cmbCard->setEnabled(false);
}

void frmSetting::cmdApply_Click() {
  // Stored port numbers are the list index plus one, the form selectPort reads back; no selection
  // gives 1.
  write("Port", QString::number(std::max(0, cmbPort->currentIndex()) + 1));
  write("BPS", cmbBPS->currentIndex() >= 0 ? cmbBPS->currentText() : QString());
  write("PortM", QString::number(std::max(0, cmbPortModem->currentIndex()) + 1));
  write("Tel", txtTel->text());
  // "2" is what remains when none of types 0, 1, 3 or 4 is checked, so the modem type and the case
  // of no checked type both write "2".
  QString by = QStringLiteral("2");
  if (Option1[0]->isChecked()) by = QStringLiteral("0");
  else if (Option1[1]->isChecked()) by = QStringLiteral("1");
  else if (Option1[3]->isChecked()) by = QStringLiteral("3");
  else if (Option1[4]->isChecked()) by = QStringLiteral("4");
  write("By", by);
  // The reverse of the load: "0" only when Direct to CPU Card is checked, otherwise "1".
  write("DCPU", Option2[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  // A list without a selection writes its first entry, never "-1".
  write("PID", QString::number(std::max(0, cmbPBX->currentIndex())));
  write("CID", QString::number(std::max(0, cmbCard->currentIndex())));
  write("IPHost", txtHost->text().trimmed());
  write("IPPort", txtPort->text().trimmed());
  write("CUT", chkSpecial->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  write("compare", Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  accept();
}

void frmSetting::cmdCancel_Click() { reject(); }

int frmSetting::FilterHostKey(const QString& text, bool selected, int key) {
  if (!isDigitKey(key) && key != '.' && key != kBackspace) return 0;
  if (text.size() >= 15 && !selected && key != kBackspace) return 0;
  return key;
}

int frmSetting::FilterPortKey(const QString& text, bool selected, int key) {
  if (!isDigitKey(key) && key != kBackspace) return 0;
  // Digits and Backspace only, at most five characters unless a selection will be replaced: with
  // "12345" in the box a sixth digit is dropped.
  if (text.size() >= 5 && !selected && key != kBackspace) return 0;
  return key;
}

int frmSetting::FilterTelKey(QString& text, bool selected, int key) {
  if (!isDigitKey(key) && key != ',' && key != kBackspace) return 0;
  // Text of 32 or more characters with nothing selected is cut to its first 32, and the cut
  // happens even when the key is Backspace, which then still passes; eventFilter puts the cut text
  // into the box.
  if (text.size() >= 32 && !selected) {
    text = text.left(32);
    if (key != kBackspace) return 0;
  }
  return key;
}

bool frmSetting::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are filtered; every other event takes the base path.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  // Keys without text, such as arrows or function keys, reach the box unfiltered.
  if (!box || keyEvent->text().isEmpty()) return QDialog::eventFilter(watched, event);
  const QChar c = keyEvent->text().at(0);
  const int key = keyEvent->key() == Qt::Key_Backspace ? kBackspace : int(c.unicode());
  // Control characters other than Backspace, such as Enter or Escape, are left to the box and the
  // dialog.
  if (key < 32 && key != kBackspace) return QDialog::eventFilter(watched, event);
  int passed = 0;
  if (box == txtHost) {
    passed = FilterHostKey(box->text(), box->hasSelectedText(), key);
  } else if (box == txtPort) {
    passed = FilterPortKey(box->text(), box->hasSelectedText(), key);
  } else {
    QString text = box->text();
    passed = FilterTelKey(text, box->hasSelectedText(), key);
    // Only the telephone filter can change the text; when it cuts it, the box shows the cut text
    // with the cursor at its end.
    if (text != box->text()) {
      box->setText(text);
      box->setCursorPosition(int(text.size()));
    }
  }
  return passed == 0;  // a discarded key goes no further
}
