#pragma once
// The table window of the command "15 - Group Out" (form name "frmGroupOut"): the 32 outgoing
// trunk groups (lsGroup), the trunk ports that may join them (ListView1, frame "Select Port")
// and the members of the group chosen (lvMember, frame "Members"), with Add and Del buttons.

#include "shell/EditorForm.h"
#include "tables/routing/GroupOutFile.h"

class QListWidget;
class QTreeWidget;

class frmGroupOut : public EditorForm {
  Q_OBJECT

 public:
  explicit frmGroupOut(QWidget* parent = nullptr);

  QListWidget* lsGroup = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QTreeWidget* lvMember = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdDel = nullptr;

  void cmdAdd_Click();
  void cmdDel_Click();
  void ShowMembers();
  const std::array<QStringList, tables::kGroups>& members() const { return members_; }

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  QStringList& selectedGroup();

  tables::GroupOut loaded_;
  std::array<QStringList, tables::kGroups> members_;
};
