/*
 * Edits hunt group membership held in table_. Load_File reads the hunt table from ConfigFilePath,
 * lists the groups in lsGroup and the candidate numbers in ListView1, and then shows the current
 * group's members. Add and Del change table_ only and refresh the member list. writeTables writes
 * table_ back to the file. Load_File must run before any edit, because until it fills lsGroup,
 * group() gives -1.
 */
#include "tables/frmGrpHunt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.okSetsFormClosing = false;
  return t;
}

// Converts twip column widths to pixels. For example, 1200 twips / 15 gives 80 pixels, and 800
// gives 53 after truncation.
constexpr double kTwipsPerPixel = 15.0;

QTreeWidget* listView(QWidget* parent, const char* name, const QStringList& titles, const QList<int>& twips) {
  auto* v = new QTreeWidget(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setRootIsDecorated(false);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Keeps the row order equal to table_.candidates, because cmdAdd_Click passes the row index r as
  // the candidate index.
  v->setSortingEnabled(false);
  v->setHeaderLabels(titles);
  for (int c = 0; c < twips.size(); ++c) v->setColumnWidth(c, static_cast<int>(twips[c] / kTwipsPerPixel));
  return v;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, QWidget* content) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* l = new QVBoxLayout(box);
  l->addWidget(content);
  return box;
}

}  // namespace

frmGrpHunt::frmGrpHunt(QWidget* parent)
    : EditorForm(QStringLiteral("frmGroupOfHunt"), QStringLiteral("Hunt Group"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmGrpHunt"));
  // cmdOK comes from EditorForm. Only its caption changes here.
  cmdOK->setText(QStringLiteral("Save"));
  auto* layout = new QGridLayout(body());
  lsGroup = new QListWidget(body());
  lsGroup->setObjectName(QStringLiteral("lsGroup"));
  ListView1 = listView(body(), "ListView1", {QStringLiteral("Num"), QStringLiteral("Name"), QStringLiteral("Card - Ch")},
                       {800, 1200, 1200});
  lvMember = listView(body(), "lvMember", {QStringLiteral("Num"), QStringLiteral("Name")}, {1100, 1500});
  cmdAdd = new QPushButton(QStringLiteral("&Add"), body());
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdAdd->setToolTip(QStringLiteral("Add Member"));
  cmdDel = new QPushButton(QStringLiteral("&Del"), body());
  cmdDel->setObjectName(QStringLiteral("cmdDel"));
  cmdDel->setToolTip(QStringLiteral("Delete Member"));
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdAdd);
  buttons->addWidget(cmdDel);
  buttons->addStretch(1);
  layout->addWidget(frame(body(), "Frame2", QStringLiteral("Hunt Group"), lsGroup), 0, 0);
  layout->addWidget(frame(body(), "Frame1", QStringLiteral("Select Number"), ListView1), 0, 1);
  layout->addLayout(buttons, 0, 2);
  layout->addWidget(frame(body(), "Frame3", QStringLiteral("Members"), lvMember), 0, 3);
  layout->setColumnStretch(1, 3);
  layout->setColumnStretch(3, 2);
  // Selecting a group refreshes the member list. Double-clicking a candidate adds it the same way
  // as the Add button.
  connect(lsGroup, &QListWidget::currentRowChanged, this, [this] { ShowMembers(); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
  connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
  connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
  resize(900, 460);
}

// Zero-based row, so group 0 is shown as "Hunt Group 1". Returns -1 while no row is current.
int frmGrpHunt::group() const { return lsGroup->currentRow(); }

void frmGrpHunt::Load_File() {
  table_ = readHuntTable(ConfigFilePath);
  // Signals are blocked so that clearing and refilling the list does not call ShowMembers before
  // the candidates are loaded. ShowMembers runs once, explicitly, at the end.
  lsGroup->blockSignals(true);
  lsGroup->clear();
  for (int g = 1; g <= kHuntGroups; ++g) lsGroup->addItem(QStringLiteral("Hunt Group ") + QString::number(g));
  lsGroup->setCurrentRow(0);
  lsGroup->blockSignals(false);
  ListView1->clear();
  QList<QTreeWidgetItem*> items;
  for (const HuntCandidate& c : table_.candidates)
    items << new QTreeWidgetItem(QStringList{c.number, c.name, c.cardChannel});
  ListView1->addTopLevelItems(items);
  ShowMembers();
}

void frmGrpHunt::ShowMembers() {
  lvMember->clear();
  QList<QTreeWidgetItem*> items;
  for (const HuntMember& m : huntMembers(table_, group())) {
    auto* item = new QTreeWidgetItem(QStringList{m.number, m.name});
    // The member key is stored with the row, so a delete finds members by key and not by their
    // shown text.
    item->setData(0, Qt::UserRole, m.key);
    items << item;
  }
  lvMember->addTopLevelItems(items);
}

void frmGrpHunt::cmdAdd_Click() {
  // The window is marked changed even when no candidate is selected.
  markChanged();
  for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
    if (!ListView1->topLevelItem(r)->isSelected()) continue;
    // Stops at the first OverLimit and reports it once. Candidates added before the limit stay in
    // table_.
    if (addHuntMember(table_, group(), r) == AddResult::OverLimit) {
      platform::MsgBox(QStringLiteral("Over limit data you cannot add. "), platform::vbCritical);
      break;
    }
  }
  ShowMembers();
}

void frmGrpHunt::cmdDel_Click() {
  markChanged();
  QStringList keys;
  // All selected keys are collected first and removed afterwards, so removing one member cannot
  // disturb the scan of the list.
  for (int r = 0; r < lvMember->topLevelItemCount(); ++r)
    if (lvMember->topLevelItem(r)->isSelected()) keys << lvMember->topLevelItem(r)->data(0, Qt::UserRole).toString();
  for (const QString& k : keys) removeHuntMember(table_, group(), k);
  ShowMembers();
}

// Returns whatever writeHuntTable reports.
bool frmGrpHunt::writeTables() { return writeHuntTable(ConfigFilePath, table_); }
