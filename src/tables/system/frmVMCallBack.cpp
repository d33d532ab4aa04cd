/*
 * Describes the VM call-back rules as a grid of kCallBackRules rows, each with a check-digit and
 * an insert-digit column. Load_File fills rows 1 onward from the config file, and writeTables
 * reads the same rows back in the same order. Each rule therefore keeps its row position.
 */
#include "tables/system/frmVMCallBack.h"

#include <QPushButton>

#include "shell/Globals.h"
#include "tables/system/NumberListData.h"
#include "tables/system/NumberListForm.h"

using namespace tables;

namespace {

grid::GridConfig callBackConfig() {
  using namespace grid;
  GridConfig s;
  // Rows 1 to kCallBackRules hold the rules, one per row, and Load_File and writeTables never
  // touch row 0.
  s.rows = kCallBackRules + 1;
  s.frameCaption = QStringLiteral("VM Call Back");
  // Column 0 has no editor, so the two digit columns become columns 1 and 2, the indexes used by
  // Load_File and writeTables.
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter)};
  for (const char* title : {"Check digit", "Insert digit"}) {
    ColumnConfig c = column(QString::fromLatin1(title), 1700, kText);
    c.maxLength = 5;
    c.keyClass = KeyClass::Digit;
    c.typedLimit = kCallBackDigits;
    s.columns.push_back(c);
  }
  s.topLastButtons = false;
  s.delRowButton = false;
  return s;
}

}  // namespace

frmVMCallBack::frmVMCallBack(QWidget* parent)
    : GridForm(QStringLiteral("frmVMCallBack"), QStringLiteral("VM Call Back"), HiddenSaveTraits(), callBackConfig(),
               parent) {
  setObjectName(QStringLiteral("frmVMCallBack"));
  HideSaveButton(this);
  resize(320, 420);
}

void frmVMCallBack::Load_File() {
  const QVector<CallBackRule> rules = LoadCallBackRules(ConfigFilePath);
  grid().resetTable();
  // Relies on LoadCallBackRules returning at least kCallBackRules entries, since rule r-1 fills
  // row r.
  for (int r = 1; r <= kCallBackRules; ++r) {
    table().setText(r, 1, rules[r - 1].check);
    table().setText(r, 2, rules[r - 1].insert);
  }
}

bool frmVMCallBack::writeTables() {
  QVector<CallBackRule> rules;
  // Every row is saved, empty ones included, so rule positions stay exactly as shown.
  for (int r = 1; r <= kCallBackRules; ++r) rules.append({table().text(r, 1), table().text(r, 2)});
  SaveCallBackRules(ConfigFilePath, rules);
  return true;
}
