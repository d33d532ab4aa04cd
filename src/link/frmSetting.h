#pragma once
// frmSetting ("Setting Program"): the connection settings of the open configuration file,
// shown modal by a transfer window's Setting button. OK writes every key of section
// "Chk_Tovrin"; Close writes nothing (the load writes "Port" and "PortM" when they are empty).

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetting : public QDialog {
  Q_OBJECT

 public:
  explicit frmSetting(QWidget* parent = nullptr);

  void LoadSettings();
  void SelectLinkType(int index);
  void SelectLinkMode(int index);
  void cmdApply_Click();
  void cmdCancel_Click();

  // Key filters: the key to pass on, or 0 to discard it. `text` is the box's text before the
  // key, `selected` whether part of it is selected. The telephone filter may cut the text.
  static int FilterHostKey(const QString& text, bool selected, int key);
  static int FilterPortKey(const QString& text, bool selected, int key);
  static int FilterTelKey(QString& text, bool selected, int key);

  QGroupBox* fraType = nullptr;
  std::array<QRadioButton*, 5> Option1{};
  QCheckBox* Check1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 2> Option2{};
  QGroupBox* fraInputID = nullptr;
  QComboBox* cmbPBX = nullptr;
  QComboBox* cmbCard = nullptr;
  QGroupBox* fraSettingSerial = nullptr;
  QComboBox* cmbPort = nullptr;
  QComboBox* cmbBPS = nullptr;
  QCheckBox* chkSpecial = nullptr;
  QGroupBox* fraSettingModem = nullptr;
  QComboBox* cmbPortModem = nullptr;
  QLineEdit* txtTel = nullptr;
  QGroupBox* fraSettingServer = nullptr;
  QLineEdit* txtHost = nullptr;
  QLineEdit* txtPort = nullptr;
  QPushButton* cmdApply = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool loaded_ = false;
};
