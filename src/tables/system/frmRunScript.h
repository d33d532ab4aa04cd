#pragma once
// The table window of the command "26 - Run Script" (form name "frmRunScript"): the seven
// script identifiers of key "data" of section "RunScript". It has no Save button.

#include <array>

#include "shell/EditorForm.h"
#include "tables/system/RunScriptData.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class frmRunScript : public EditorForm {
  Q_OBJECT

 public:
  explicit frmRunScript(QWidget* parent = nullptr);

  QGroupBox* Frame2 = nullptr;
  std::array<QLineEdit*, tables::RunScriptData::kScripts> txtRunScript{};
  QLabel* Label1 = nullptr;

 protected:
  void Load_File() override;
  bool writeTables() override;
};
