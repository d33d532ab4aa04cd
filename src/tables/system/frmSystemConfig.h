#pragma once
// The table window of the command "21 - System Configuration" (form name "frmSystemConfig"):
// the day and night times of every weekday, the voice-mail and record numbers, the music card
// and port, and up to 50 holidays, all in section "SystemConfig". It has no Save button: its
// edits reach the file when the window is closed with them (Cancel's question, or the shell).

#include "shell/EditorForm.h"
#include "tables/system/SystemConfigData.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QTreeWidget;

class frmSystemConfig : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSystemConfig(QWidget* parent = nullptr);

  QGroupBox* Frame2 = nullptr;
  QTabBar* tbsTimeZone = nullptr;
  QLineEdit* txtDayTime = nullptr;
  QLineEdit* txtNightTime = nullptr;
  QGroupBox* Frame3 = nullptr;
  QLineEdit* txtVM = nullptr;
  QLineEdit* txtRecord = nullptr;
  QComboBox* cmbCard = nullptr;
  QComboBox* cmbPort = nullptr;
  QGroupBox* Frame7 = nullptr;
  QComboBox* cmbDay = nullptr;
  QComboBox* cmbMonth = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QListWidget* lsBuffer = nullptr;
  QPushButton* cmdHAdd = nullptr;
  QPushButton* cmdHApply = nullptr;
  QPushButton* cmdHRemove = nullptr;

  void cmdHAdd_Click();
  void cmdHApply_Click();
  void cmdHRemove_Click();

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  void ShowDayTimes(int weekday);
  void StoreDayTimes(int weekday);
  void RefreshHolidayList();
  void tbsTimeZone_Click(int tab);
  void ListView1_Click();
  void comboChosen();

  tables::SystemConfigData data_;
  int ShownDay = 1;
  bool FormLoaded = false;
};
