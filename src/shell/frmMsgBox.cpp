/*
 * Builds the Yes/No confirmation for loading or sending a configuration and reports the answer
 * through the shared globals. The constructor reads PendingCommand to choose the question and, for
 * a send, presets the check box from the configuration file; the Yes and No handlers then set
 * DialogValue and close the dialog.
 */
#include "shell/frmMsgBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"

namespace {
// Key in the marker section of the configuration file that holds the Compare Byte choice.
const QString kCompareKey = QStringLiteral("compare");
}

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMsgBox"));
  setWindowTitle(QString::fromLatin1(platform::kAppTitle));

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Check1 = new QCheckBox(QStringLiteral("Compare Byte"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Command1 = new QPushButton(QStringLiteral("Yes"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  // As the default button, Yes is pressed when Enter is hit.
  Command1->setDefault(true);
  Command2 = new QPushButton(QStringLiteral("No"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->addWidget(Label1);
  right->addWidget(Check1);
  top->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  // Load.
  if (PendingCommand == QLatin1String("Load")) {
    Label1->setText(QStringLiteral("Do you want to load data config?"));
    Check1->setVisible(false);
  } else {
    Check1->setVisible(true);
    Label1->setText(QStringLiteral("Do you want to send data config?"));
    const QString v = ReadKey(ConfigFilePath, kMarkerSection, kCompareKey).trimmed();
    // Only a trimmed value of "1" checks the box; a missing key or any other value leaves it
    // unchecked.
    Check1->setChecked(v == QLatin1String("1"));
  }
}

void frmMsgBox::Command1_Click() {
  // The box's state goes both to the global and to the file; an unchecked box is stored as an
  // empty value, which the constructor reads back as unchecked.
  CompareMode = Check1->isChecked();
  WriteKey(ConfigFilePath, kMarkerSection, kCompareKey,
           CompareMode ? QStringLiteral("1") : QString());
  // DialogValue is set before accept(), so it is already "Yes" when the modal run returns.
  DialogValue = QStringLiteral("Yes");
  accept();
}

void frmMsgBox::Command2_Click() {
  // Clearing DialogValue keeps a "Yes" left from an earlier dialog from being read as this answer.
  DialogValue.clear();
  reject();
}
