#pragma once
// The table window of the command "23 - PABX Mode" (form name "frmPABXMode"): the exchange's
// operating options in key "Pbx" of section "SystemConfig". It has no Save button.

#include <array>

#include "shell/EditorForm.h"
#include "tables/system/PabxModeData.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class frmPABXMode : public EditorForm {
  Q_OBJECT

 public:
  explicit frmPABXMode(QWidget* parent = nullptr);

  QGroupBox* frame1 = nullptr;
  std::array<QCheckBox*, 16> Check1{};  // 1 .. 15
  QGroupBox* fraManual = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 4> Option1{};  // Day, Night, Personal Message, Extention Number
  QComboBox* cmbNum = nullptr;
  QLineEdit* txtT2T = nullptr;
  QComboBox* cmbRevision = nullptr;

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  void applyEnableRules();
  void changed();

  tables::PabxModeData data_;
  bool FormLoaded = false;
};
