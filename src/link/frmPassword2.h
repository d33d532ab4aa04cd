#pragma once
// frmPassword2: the exchange login. The transfer window that CurrentForm names shows it modal
// once its link is up. OK sets the exchange's mode for that window and sends the packed
// password; the exchange alone judges it. The outcome goes back in PasswordAccepted. For a
// full send ("Write") the user may also give new passwords for the three levels, sent as
// tables 29 to 31 after a successful login.

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// True when the exchange accepted the password (set by the dialog, read by its caller).
extern bool PasswordAccepted;
// True when the last login ended because the exchange stopped answering (not a refusal).
extern bool PasswordLinkLost;

class frmPassword2 : public QDialog {
  Q_OBJECT

 public:
  explicit frmPassword2(QWidget* parent = nullptr);
  ~frmPassword2() override;

  // Three bytes: digit pairs as hexadecimal, "0" as the nibble A, an odd count filled up with
  // F, missing pairs FF. Only the first six characters count.
  static std::array<quint8, 3> PackPasswordDigits(const QString& text);

  void Command1_Click();  // OK
  void Command2_Click();  // Cancel
  void ToggleChange();
  void ToggleLevel(int level);
  bool UpdatePasswords();
  bool SendNewPassword(const std::array<quint8, 3>& bytes, int level);
  void EnableInput();
  void DisableInput();
  int attemptCount() const { return AttemptCount; }

  QGroupBox* Frame1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QCheckBox* chkPSW = nullptr;
  QTabWidget* SSTab1 = nullptr;
  std::array<QCheckBox*, 4> chkLV{};     // 1..3
  std::array<QLineEdit*, 7> txtPSW{};    // 1..6

  void reject() override;  // Esc: Cancel

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool checkNewPasswords();
  void appendToLog(const QString& line);
  void finish();

  int AttemptCount = 0;
  bool busy_ = false;
  bool loaded_ = false;
  bool finished_ = false;
};
