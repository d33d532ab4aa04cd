#pragma once
// The table window of the command "24 - Billing Mode" (form name "frmBillingMode"): the
// call-pricing options of key "Billing" and the country of key "CCode", section
// "SystemConfig", with the country table of the system file. The four percentage charges are
// typed in numeric edit controls created by their identifier; when the control library cannot
// be used the window says so, shows those four values read-only and keeps them. It has no
// Save button.

#include <array>
#include <memory>

#include "shell/EditorForm.h"
#include "tables/system/BillingModeData.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tables {
class NumEditSlot;
}

class frmBillingMode : public EditorForm {
  Q_OBJECT

 public:
  explicit frmBillingMode(QWidget* parent = nullptr);
  ~frmBillingMode() override;

  QGroupBox* Frame1 = nullptr;
  QComboBox* cmbCountry = nullptr;
  QComboBox* cmbLocalCode = nullptr;
  std::array<QCheckBox*, 6> Check1{};
  std::array<QLineEdit*, 18> Text1{};
  std::array<QLabel*, 7> lblUnit{};
  // The four numeric edit controls (or their read-only stand-ins).
  std::array<tables::NumEditSlot*, 4> MaskEdNum{};
  // Says why the percentage charges cannot be changed, when the control could not be created.
  QLabel* lblNumEdit = nullptr;

  // The path of the system file the window reads.
  QString SystemFilePath;

 protected:
  void Load_File() override;
  bool writeTables() override;
  bool focusNextPrevChild(bool next) override;

 private:
  void loadCountry(const QString& code);
  void loadFields();
  void applyLocalCodeIndex(const QString& field1);
  void cmbCountry_Click();
  void changed();
  void reportLoadFailure(const QString& description);

  // The controls Tab goes round, in layout order (a numeric edit control by its inner box).
  QList<QWidget*> tabRing_;
  tables::CountryTable countries_;
  QStringList LocalCodes;
  QString storedLocalCode_;  // field 1 as last read from the file
  bool FormLoading = false;
};
