/*
 * Builds the About window and fills it with the version history. kHistory lists the versions
 * newest first, each with up to eight change notes; HistoryText walks it in that order to make one
 * text, and Form_Load shows that text after the ChildForm base has loaded the window. The Cancel
 * button and CloseForm both end the window through unload().
 */
#include "shell/frmAbout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "shell/Globals.h"
#include "shell/ShellOps.h"
#include "shell/WindowRegistry.h"

namespace {

// Shared by the window's title label and the first line of HistoryText.
const QString kTitle = QStringLiteral("Trellium 2.36");
const QString kCredit = QStringLiteral("Dialmere configuration program for the Trellium exchange");

// One entry of the history: its version number and its change notes.
struct Version {
  const char* number;
  // Entries with fewer notes get their unused slots zero-initialised, so a nullptr marks the end
  // of the list; an entry with all eight slots filled has no marker and ends with the array.
  const char* items[8];  // up to the first nullptr
};

// Order matters: HistoryText prints the entries exactly in this order, newest first.
const Version kHistory[] = {
    {"2.36", {"Check the version of the new billing file."}},
    {"2.35", {"Ring count for the transfer time-out in the port configuration window."}},
    {"2.34", {"Two new billing tables."}},
    {"2.33", {"\"Compare Byte\" check box for sending and receiving the configuration."}},
    {"2.32", {"Fix: getting the E1 mapping."}},
    {"2.31",
     {"New E1 types: local and network link.", "Fix: call forward \"A\" numbers.",
      "E1 recording to voice mail in the run script.", "\"N\" accepted in route lists."}},
    {"2.30",
     {"Byte compare of each table.", "Default port value of the port definition changed to 255.",
      "Numbers added to the command list."}},
    {"2.29",
     {"Fix: record number in the system configuration window.",
      "Fix: telephone numbers set to \"*\" or \"#\" in the key setup window.",
      "Automatic detection of multi-line numbers set up on the exchange."}},
    {"2.28",
     {"\"*\" and \"#\" accepted in route lists.",
      "Incoming line reverse in the port configuration window."}},
    {"2.27", {"Record number in the system configuration window."}},
    {"2.26", {"Boss and secretary window.", "Power revision in the PABX mode window."}},
    {"2.25",
     {"Hold cut class of service in the port configuration window.",
      "New way of showing this history text."}},
    {"2.24",
     {"Key setup window.", "Auto answer in DID redirection.", "Trunk and extension on DSS keys.",
      "Trunk type 3 handled like an extension.", "Auto record in the voice mail window.",
      "Intrusion tone.", "\"*\" and \"#\" in telephone numbers of the DSS setup."}},
    {"2.23", {"16-port long-loop card shown in the outgoing group window."}},
    {"2.22",
     {"Wait for completion in incoming lists.", "Extra billing table file \"tblP1.bil\".",
      "Transfer over LAN.", "Time-out in route map digits."}},
    {"2.21",
     {"Hot-line operator number up to 12 digits in the port configuration window.",
      "Area percent charge and time expansion in the billing mode window.",
      "Expand all in the billing mode window."}},
    {"2.20", {"Sending and receiving over LAN to serial."}},
    {"2.19", {"\"L\" accepted in route map digits."}},
    {"2.18",
     {"Longer hot-line operator number.", "Mini bar setup.",
      "Mini bar printing in the billing window."}},
    {"2.17", {"Group counts of the number assignment window from 01 to 99."}},
    {"2.16", {"Warning on call waiting."}},
    {"2.15", {"VM call back window.", "Tenant of account codes up to 16."}},
    {"2.14",
     {"16-trunk long-loop card.", "Port closed before the dialog box is shown (send window)."}},
    {"2.13", {"Loading the configuration upgraded for exchange firmware version 1.04."}},
    {"2.12", {"\"W\" accepted in route map digits.", "Support of exchange firmware version 1.04."}},
    {"2.11",
     {"Voice mail card and port in the PABX mode window.",
      "\"VM only\" and \"VM on CO\" options in the port configuration window.",
      "Hunt \"max free\" replaced by hunt ACD in the number assignment window."}},
    {"2.10", {"Trunk to trunk in the PABX mode window."}},
    {"2.09",
     {"\"Expand Used\".", "Expansion option removed from the billing mode window.",
      "Country code in the billing mode.", "Fix: route window not cleared.",
      "Fix: digit input in the billing mode window.",
      "Fix: class of service (day) not shown in the port configuration window."}},
    {"2.08", {"16 keys removed from the key dial phone number window."}},
    {"2.07",
     {"Tenants from 16 to 32 (exchange firmware 1.03).", "Port definition for 32 tenants.",
      "16 special keys in the key dial phone number window."}},
    {"2.06",
     {"Three card types named after their digital port counts (12, 4 and 8).",
      "The 8-port digital card no longer listed with 12 ports.", "Faster sending over USB."}},
    {"2.05", {"Hunt \"max free\" in the number setup window."}},
    {"2.04", {"Link trunk type (30 types).", "Link trunk number and key dial phone windows."}},
    {"2.03", {"16-port long-loop card and 12-port digital card.", "Trace log file."}},
    {"2.02", {"New features."}},
    {"2.01", {"Country names and system file updated."}},
    {"2.00",
     {"New protocol and software.", "Sending through a server, a serial line or a modem."}},
};

}  // namespace

// The form name passed to ChildForm is the key under which the window is registered and listed
// while loaded.
frmAbout::frmAbout(QWidget* parent) : ChildForm(QStringLiteral("frmAbout"), parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));

  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  // The icon comes from the current style's standard icon set, so no image file is needed.
  picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  Label1 = new QLabel(kTitle, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  // The title is drawn half again as large as the label's default font, and bold.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  Label1->setFont(big);
  Label2 = new QLabel(kCredit, this);
  Label2->setObjectName(QStringLiteral("Label2"));

  Frame1 = new QGroupBox(QStringLiteral("About this program"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  // The text box is a child of the group box, so it is laid out inside the frame.
  Text1 = new QPlainTextEdit(Frame1);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  // Sets the tab stop to the width of four blanks, so each "\t- " note is indented by that width.
  Text1->setTabStopDistance(Text1->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
  auto* frameLayout = new QVBoxLayout(Frame1);
  frameLayout->addWidget(Text1);

  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  auto* head = new QHBoxLayout;
  head->addWidget(picIcon);
  auto* titles = new QVBoxLayout;
  titles->addWidget(Label1);
  titles->addWidget(Label2);
  // Stretch factor 1 gives the title column all the spare width beside the icon.
  head->addLayout(titles, 1);
  auto* foot = new QHBoxLayout;
  // The stretch pushes the Cancel button to the right edge.
  foot->addStretch(1);
  foot->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  // Only the frame has a stretch factor, so it takes any extra height when the window grows.
  layout->addWidget(Frame1, 1);
  layout->addLayout(foot);
  resize(520, 420);
}

// Relies on the frmAbout(QWidget*) constructor; each factory call builds a new window.
void frmAbout::registerWindow() { shell::registerWindowClass<frmAbout>(QStringLiteral("frmAbout")); }

QString frmAbout::HistoryText() {
  // The empty QString lines become blank lines once the list is joined.
  QStringList lines{kTitle, kCredit,
                    QStringLiteral("Support: the supplier of your exchange"),
                    QStringLiteral("Updates: ask your supplier for the newest version"),
                    QString(), QStringLiteral("Version History :")};
  for (const Version& v : kHistory) {
    // Each version opens with a blank line and a heading such as "* Version 2.36 *".
    lines << QString() << QStringLiteral("* Version %1 *").arg(QLatin1String(v.number));
    for (const char* item : v.items) {
      // Stops at the first nullptr; later slots are never read.
      if (!item) break;
      lines << QStringLiteral("\t- ") + QString::fromUtf8(item);
    }
  }
  // Example: the title, the credit, two info lines, a blank line and "Version History :" form the
  // first six lines, joined by CR LF.
  return lines.join(QStringLiteral("\r\n"));
}

void frmAbout::Form_Load() {
  // Calls the base first, as the header requires, so the window is listed under its form name
  // before the text is shown.
  ChildForm::Form_Load();
  // Only a window framed in an MDI sub-window is moved, to the top-left corner of the workspace.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->move(0, 0);
  // Clears the shared unsaved-edits flag, since this window holds nothing to save.
  DataChanged = false;
  QString text = HistoryText();
  // The returned history keeps its CR LF separators; only the copy placed in the box uses single
  // line feeds.
  Text1->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmAbout::cmdCancel_Click() {
  // Returns the selected tree node to white before the window unloads.
  SetNodeWhite(SelectedNode);
  unload();
}
