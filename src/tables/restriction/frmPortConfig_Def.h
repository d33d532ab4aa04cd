#pragma once
// The window "3 - Port Config" (form name "frmPortConfigDefine"): the 20 port configuration
// profiles. A list of the profiles on the left, the settings of the chosen one on the right;
// every profile is held in the window (PortConfigData) until the save writes all 20.

#include <QSet>

#include <array>

#include "shell/EditorForm.h"
#include "tables/restriction/PortConfigData.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

class frmPortConfig_Def : public EditorForm {
  Q_OBJECT

 public:
  explicit frmPortConfig_Def(QWidget* parent = nullptr);

  QGroupBox* Frame1 = nullptr;  // "Port Config"
  QGroupBox* Frame2 = nullptr;  // the settings
  QListWidget* lsPortConfig = nullptr;
  QComboBox* cmbConnect = nullptr;
  QComboBox* cmbClass_d = nullptr;
  QComboBox* cmbClass_n = nullptr;
  QComboBox* cmbTransfer = nullptr;
  QComboBox* cmbCID = nullptr;
  QComboBox* cmbMusic = nullptr;
  QLineEdit* txtSetCO = nullptr;
  QLineEdit* txtSetTOIn = nullptr;
  QComboBox* cmbOE = nullptr;
  QLineEdit* txtHotOper = nullptr;
  QCheckBox* chkNotPrint = nullptr;
  QCheckBox* chkLinkTrunk = nullptr;
  QComboBox* cmbTrunkType = nullptr;
  QCheckBox* chkWarning = nullptr;
  QLineEdit* txtTOhangon = nullptr;
  QComboBox* cmbHoldCOR = nullptr;
  std::array<QRadioButton*, 4> optReverse{};
  QComboBox* cmbTransTO = nullptr;

  int CurrentProfile = 1;
  int ShownProfile = 0;
  bool TrackEdits = false;

  void lsPortConfig_Click();
  void StoreProfile(int profile);
  void ShowProfile(int profile);

 protected:
  void Form_Load() override;
  void Load_File() override;
  bool writeTables() override;
  void beforeCancelSave() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  // A user edit of a profile field: DataChanged is set and the field is taken from the
  // controls when the profile is stored.
  void touch(int field);
  tables::ProfileView viewOfControls() const;
  // The key filters of the three time-out boxes and the hotline box.
  bool filterKey(QLineEdit* box, int field, QKeyEvent* key);

  tables::PortConfigData data_;
  QSet<int> touched_;
};
