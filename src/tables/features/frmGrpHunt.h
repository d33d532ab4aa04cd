#pragma once
// The table window of the command "10 - Hunt Group" (form name "frmGroupOfHunt"): the twenty
// hunt groups (lsGroup), the numbers bound to ports that can join them (ListView1) and the
// members of the selected group (lvMember), with Add and Delete between them. Every stored
// member is shown, also one that names no number any more, so that it can be removed.

#include "shell/EditorForm.h"
#include "tables/features/FeatureFile.h"

class QListWidget;
class QPushButton;
class QTreeWidget;

class frmGrpHunt : public EditorForm {
  Q_OBJECT

 public:
  explicit frmGrpHunt(QWidget* parent = nullptr);

  void cmdAdd_Click();
  void cmdDel_Click();
  void ShowMembers();

  QListWidget* lsGroup = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QTreeWidget* lvMember = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdDel = nullptr;

  const tables::HuntTable& huntTable() const { return table_; }

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  int group() const;
  tables::HuntTable table_;
};
