#pragma once
// The table window of the command "29 - Setup Key Config" (form name "frmSetupKey"): the 24 key
// groups of the key telephones (list lsGrp), the 20 programmable keys (cells lblNum) and the 64
// DSS keys (cells lblDSS) of the group shown. A click on a cell opens "Select Number"
// (frmInsertKey or frmInsertDss) on the key's stored value and keeps the value it gives back.
// No Save button: the tables are saved through Cancel's question or when the shell closes the
// window. The values are kept as stored; the cells only show them.

#include <QStringList>
#include <array>

#include "shell/EditorForm.h"
#include "tables/keys/SetupKeyFile.h"

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QScrollArea;

class frmSetupKey : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSetupKey(QWidget* parent = nullptr);

  void lsGrp_Click();
  void lblNum_Click(int i);
  void lblDSS_Click(int i);

  // The texts of the 20 key cells of the group shown.
  QStringList keyCellTexts() const;
  int shownGroup() const { return ShownGroup; }
  int highlightedKey() const { return highlightedKey_; }
  int highlightedDss() const { return highlightedDss_; }

  QGroupBox* Frame1 = nullptr;
  QListWidget* lsGrp = nullptr;
  QGroupBox* Frame3 = nullptr;
  std::array<QLabel*, tables::kGroupKeys> lblNum{};
  std::array<QFrame*, tables::kGroupKeys> Shape1{};
  QGroupBox* Frame2 = nullptr;
  std::array<QLabel*, tables::kGroupDss> lblDSS{};
  std::array<QFrame*, tables::kGroupDss> Shape2{};
  QLabel* lblRemark = nullptr;
  QMenu* mnu_edit = nullptr;
  QAction* mnu_delete = nullptr;

 protected:
  void Load_File() override;
  bool writeTables() override;
  void Form_Load() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowGroup(int g);
  void highlightKey(int i);
  void highlightDss(int i);
  // The three panels side by side, or the hot keys above the group list, DSS keys and legend.
  void arrangePanels(bool sideBySide);

  tables::KeyTables KeyValues;  // with the DSS values
  int ShownGroup = 0;
  int highlightedKey_ = -1;
  int highlightedDss_ = -1;
  std::array<QLabel*, tables::kGroupKeys + tables::kGroupDss> numberLabels_{};
  QScrollArea* scroll_ = nullptr;
  QWidget* panels_ = nullptr;
  QGridLayout* panelGrid_ = nullptr;
  int wideWidth_ = 0;  // the panels' width side by side
  bool arranged_ = false;
  bool sideBySide_ = false;
};
