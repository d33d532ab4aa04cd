/*
 * Edits the members of the outgoing trunk groups in memory and saves them all at once. Load_File
 * reads the file once into loaded_, whose candidate ports fill the Select Port list. It copies the
 * members into members_, which Add and Del change for the group chosen in lsGroup. ShowMembers
 * redraws the Members list from members_ after every change of group or member. writeTables
 * refuses to save while groupOutProblem finds something wrong, and otherwise writes members_
 * beside what was loaded.
 */
#include "tables/routing/frmGroupOut.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/common/WindowParts.h"
#include "tables/routing/RouteText.h"

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  // This is the one trait changed from the EditorTraits defaults.
  t.okSetsFormClosing = false;
  return t;
}

}  // namespace

frmGroupOut::frmGroupOut(QWidget* parent)
    : EditorForm(QStringLiteral("frmGroupOut"), QStringLiteral("Group Out"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmGroupOut"));
  cmdOK->setText(QStringLiteral("Save"));
  lsGroup = new QListWidget(body());
  lsGroup->setObjectName(QStringLiteral("lsGroup"));
  const QStringList portTitles{QStringLiteral("Card"), QStringLiteral("Channel")};
  // Both port lists size their two columns for three digits.
  const QStringList longest{tables::longestDigits(3), tables::longestDigits(3)};
  ListView1 = tables::pickView(body(), "ListView1", portTitles, longest);
  lvMember = tables::pickView(body(), "lvMember", portTitles, longest);
  QVBoxLayout* buttons = tables::memberButtons(body(), cmdAdd, cmdDel);

  auto* row = new QHBoxLayout(body());
  row->setContentsMargins(0, 0, 0, 0);
  QGroupBox* groups = tables::framed(body(), "fraGroup", QStringLiteral("Group Out"), lsGroup);
  groups->setFixedWidth(150);
  row->addWidget(groups);
  row->addWidget(tables::framed(body(), "fraSelect", QStringLiteral("Select Port"), ListView1), 1);
  row->addLayout(buttons);
  row->addWidget(tables::framed(body(), "fraMembers", QStringLiteral("Members"), lvMember), 1);

  connect(cmdAdd, &QPushButton::clicked, this, &frmGroupOut::cmdAdd_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmGroupOut::cmdDel_Click);
  // A double-click adds the selected ports, as Add does.
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
  connect(lsGroup, &QListWidget::currentRowChanged, this, [this] { ShowMembers(); });
  resize(640, 480);
}

void frmGroupOut::Load_File() {
  DataChanged = false;
  loaded_ = tables::readGroupOut(ConfigFilePath);
  members_ = loaded_.members;
  // Signals of lsGroup are held while it is filled, so ShowMembers runs once, at the end, for
  // group 1.
  const QSignalBlocker block(lsGroup);
  lsGroup->clear();
  for (int n = 1; n <= tables::kGroups; ++n) lsGroup->addItem(tables::groupName(n));
  lsGroup->setCurrentRow(0);
  ListView1->clear();
  QList<QTreeWidgetItem*> items;
  for (const tables::TrunkPort& p : loaded_.candidates) {
    auto* item = new QTreeWidgetItem({p.card, p.channel});
    // Each port row keeps its row key behind column 0, and Add reads it from there.
    item->setData(0, Qt::UserRole, p.key);
    items << item;
  }
  ListView1->addTopLevelItems(items);
  ShowMembers();
}

QStringList& frmGroupOut::selectedGroup() {
  // currentRow is -1 when no row is chosen. The clamp makes that group 1, so the index never
  // leaves the array.
  return members_[static_cast<size_t>(std::clamp(lsGroup->currentRow(), 0, tables::kGroups - 1))];
}

// Every member shows, by its port's card and channel; a member whose port is no trunk port
// (any more) shows its row key, so it can still be seen and removed.
void frmGroupOut::ShowMembers() {
  lvMember->clear();
  QList<QTreeWidgetItem*> rows;
  for (const QString& key : selectedGroup()) {
    QStringList texts{QStringLiteral("Port ") + key, QStringLiteral("(not a trunk port)")};
    for (const tables::TrunkPort& p : loaded_.candidates)
      if (p.key == key) {
        texts = QStringList{p.card, p.channel};
        break;
      }
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, Qt::UserRole, key);
    rows << item;
  }
  lvMember->addTopLevelItems(rows);
}

void frmGroupOut::cmdAdd_Click() {
  // The change is marked before anything is tested, even when no port ends up added.
  markChanged();
  QStringList& group = selectedGroup();
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (!item->isSelected()) continue;
    const QString key = item->data(0, Qt::UserRole).toString();
    // A port already in this group is skipped, not added twice.
    if (group.contains(key)) continue;
    // The limit is tested against tables::memberCount of all of members_ before each port. Once it
    // is reached, the remaining selected ports are not added and the message shows once.
    if (tables::memberCount(members_) >= tables::kGroupMemberLimit) {
      platform::MsgBox(QStringLiteral("Over limit data you cannot add. "), platform::vbCritical + platform::vbOKOnly);
      break;
    }
    group << key;
  }
  ShowMembers();
}

void frmGroupOut::cmdDel_Click() {
  markChanged();
  QStringList& group = selectedGroup();
  // Each selected row removes its own member, found by the row key behind it.
  for (int i = 0; i < lvMember->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvMember->topLevelItem(i);
    // removeOne takes out the first copy of the key.
    if (item->isSelected()) group.removeOne(item->data(0, Qt::UserRole).toString());
  }
  ShowMembers();
}

bool frmGroupOut::writeTables() {
  // A problem found stops the save with a message, and nothing is written.
  const QString problem = tables::groupOutProblem(members_);
  if (!problem.isEmpty()) {
    platform::MsgBox(problem, platform::vbCritical);
    return false;
  }
  return tables::writeGroupOut(ConfigFilePath, loaded_, members_);
}
