/*
 * Builds the link trunk and key dial phone windows from a NumberListKind, with one grid column for
 * the row marks and one digit-only column for the numbers. Load_File fills column 1 of grid rows 1
 * .. kind.rows from the file, and writeTables saves those cells back in the same row order. The
 * Save button is hidden by the helpers the list windows share.
 */
#include "tables/system/NumberListForm.h"

#include <QPushButton>

#include "shell/Globals.h"

namespace {

grid::GridConfig listConfig(const tables::NumberListKind& kind) {
  using namespace grid;
  GridConfig s;
  // Grid row 0 is the header row, so list rows 1 .. kind.rows sit at grid rows 1 .. kind.rows.
  s.rows = kind.rows + 1;
  s.frameCaption = QString::fromLatin1(kind.caption);
  ColumnConfig number = column(QStringLiteral("Number"), 1700, kText);
  number.maxLength = 17;
  number.keyClass = KeyClass::Digit;
  // Typing is limited to kind.digits, which is 16 for link trunks and 8 for dial phones.
  number.typedLimit = kind.digits;
  s.columns = {column(QString(), 350, kNoEditor, Qt::AlignCenter), number};
  s.topLastButtons = false;
  s.delRowButton = false;
  return s;
}

}  // namespace

EditorTraits HiddenSaveTraits() {
  EditorTraits t;
  t.loadClearsFormClosing = true;
  return t;
}

void HideSaveButton(EditorForm* form) {
  form->cmdOK->setText(QStringLiteral("Save"));
  form->cmdOK->setVisible(false);
}

// kind_ keeps a reference, so the kind passed in must outlive the form. kLinkTrunkList and
// kDialPhoneList are namespace constants and do.
NumberListForm::NumberListForm(const tables::NumberListKind& kind, QWidget* parent)
    : GridForm(QString::fromLatin1(kind.formName), QString::fromLatin1(kind.caption), HiddenSaveTraits(), listConfig(kind),
               parent),
      kind_(kind) {
  setObjectName(QString::fromLatin1(kind.formName));
  HideSaveButton(this);
  // The 30-row link trunk list gets the taller window, and the 24-row list the shorter one.
  resize(260, kind.rows > 24 ? 560 : 520);
}

void NumberListForm::Load_File() {
  const QStringList rows = tables::LoadNumberList(ConfigFilePath, kind_);
  grid().resetTable();
  for (int r = 1; r <= kind_.rows; ++r) table().setText(r, 1, rows.value(r - 1));
}

bool NumberListForm::writeTables() {
  QStringList rows;
  // The cell text is passed as it is; SaveNumberList trims it and writes an empty cell as an empty
  // value.
  for (int r = 1; r <= kind_.rows; ++r) rows << table().text(r, 1);
  tables::SaveNumberList(ConfigFilePath, kind_, rows);
  return true;
}
