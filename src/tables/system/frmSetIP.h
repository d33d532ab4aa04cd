#pragma once
// The table window of the command "28 - IP PBX" (form name "frmSetIP"): the exchange's IP
// address and the last two bytes of its MAC address, section "IP". The window sends nothing;
// it has no Save button.

#include <array>

#include "shell/EditorForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class frmSetIP : public EditorForm {
  Q_OBJECT

 public:
  explicit frmSetIP(QWidget* parent = nullptr);

  QGroupBox* Frame2 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label17 = nullptr;
  std::array<QLineEdit*, 2> txtRunScript{};  // MAC bytes 5 and 6
  std::array<QLineEdit*, 4> txtIP_Port{};    // octets 1 .. 4

 protected:
  void Load_File() override;
  bool writeTables() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
