/*
 * Edits hunt group membership in table_. lsGroup lists the kHuntGroups groups, ListView1 lists
 * table_.candidates in order, and lvMember shows the members of the current group. Add passes each
 * selected candidate's row index, and Delete each selected member's key, to the table functions;
 * ShowMembers then rebuilds the member list. writeTables writes table_ as it stands.
 */
#include "tables/features/frmGrpHunt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/common/WindowParts.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.okSetsFormClosing = false;
  return t;
}

}  // namespace

frmGrpHunt::frmGrpHunt(QWidget* parent)
    : EditorForm(QStringLiteral("frmGroupOfHunt"), QStringLiteral("Hunt Group"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmGrpHunt"));
  cmdOK->setText(QStringLiteral("Save"));
  auto* layout = new QGridLayout(body());
  lsGroup = new QListWidget(body());
  lsGroup->setObjectName(QStringLiteral("lsGroup"));
  // A number of seven digits, a name of sixteen characters, a card and channel of three each.
  const QString number = longestDigits(7), name = longestName(16);
  ListView1 = pickView(body(), "ListView1", {QStringLiteral("Num"), QStringLiteral("Name"), QStringLiteral("Card - Ch")},
                       {number, name, longestDigits(3) + QStringLiteral(" - ") + longestDigits(3)});
  lvMember = pickView(body(), "lvMember", {QStringLiteral("Num"), QStringLiteral("Name")}, {number, name});
  QVBoxLayout* buttons = memberButtons(body(), cmdAdd, cmdDel);
  // The group list needs only its captions' width; the rest goes to the numbers and members.
  QGroupBox* groups = framed(body(), "Frame2", QStringLiteral("Hunt Group"), lsGroup);
  groups->setFixedWidth(150);
  layout->addWidget(groups, 0, 0);
  layout->addWidget(framed(body(), "Frame1", QStringLiteral("Select Number"), ListView1), 0, 1);
  layout->addLayout(buttons, 0, 2);
  layout->addWidget(framed(body(), "Frame3", QStringLiteral("Members"), lvMember), 0, 3);
  layout->setColumnStretch(1, 3);
  layout->setColumnStretch(3, 2);
  // Picking another group redraws its members.
  connect(lsGroup, &QListWidget::currentRowChanged, this, [this] { ShowMembers(); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
  connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
  connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
  resize(900, 460);
}

// -1 when no group row is current.
int frmGrpHunt::group() const { return lsGroup->currentRow(); }

void frmGrpHunt::Load_File() {
  table_ = readHuntTable(ConfigFilePath);
  // Signals are blocked while the groups are refilled, so ShowMembers runs only once at the end,
  // after the candidates are loaded.
  lsGroup->blockSignals(true);
  lsGroup->clear();
  for (int g = 1; g <= kHuntGroups; ++g) lsGroup->addItem(QStringLiteral("Hunt Group ") + QString::number(g));
  lsGroup->setCurrentRow(0);
  lsGroup->blockSignals(false);
  ListView1->clear();
  QList<QTreeWidgetItem*> items;
  // The candidate rows keep the order of table_.candidates, because cmdAdd_Click passes the row
  // index r to addHuntMember.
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
    // The member's key is kept in the item, so Delete identifies members by key and not by shown
    // text.
    item->setData(0, Qt::UserRole, m.key);
    items << item;
  }
  lvMember->addTopLevelItems(items);
}

void frmGrpHunt::cmdAdd_Click() {
  markChanged();
  for (int r = 0; r < ListView1->topLevelItemCount(); ++r) {
    if (!ListView1->topLevelItem(r)->isSelected()) continue;
    // The first OverLimit result stops the loop; candidates added before it stay in the group.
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
  // All selected keys are gathered before any member is removed.
  for (int r = 0; r < lvMember->topLevelItemCount(); ++r)
    if (lvMember->topLevelItem(r)->isSelected()) keys << lvMember->topLevelItem(r)->data(0, Qt::UserRole).toString();
  for (const QString& k : keys) removeHuntMember(table_, group(), k);
  ShowMembers();
}

bool frmGrpHunt::writeTables() { return writeHuntTable(ConfigFilePath, table_); }
