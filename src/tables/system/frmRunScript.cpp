/*
 * Edits the seven run-script identifiers. There is one labelled box per script, and each accepts
 * at most three digits through LimitedDigitsKey. Load_File copies a RunScriptData into the boxes,
 * and writeTables copies the box text back unchanged and saves.
 */
#include "tables/system/frmRunScript.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/Globals.h"
#include "tables/common/WindowParts.h"
#include "tables/system/BoxKeys.h"

using namespace tables;

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

// Sized by kScripts, so label i sits beside txtRunScript[i].
constexpr const char* kLabels[RunScriptData::kScripts] = {
    "Off Hook Time Out :", "Help :", "Wake Up  :", "Busy :", "No Number :", "Full Credit :", "E1 Record VM :"};
}  // namespace

frmRunScript::frmRunScript(QWidget* parent)
    : EditorForm(QStringLiteral("frmRunScript"), QStringLiteral("Run Script"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmRunScript"));
  Frame2 = named(new QGroupBox(QStringLiteral("Run Script (ID)"), body()), "Frame2");
  auto* outer = new QVBoxLayout(body());
  outer->addWidget(Frame2);
  auto* frame = new QVBoxLayout(Frame2);
  auto* form = new QFormLayout;
  frame->addLayout(form);
  for (int i = 0; i < RunScriptData::kScripts; ++i) {
    txtRunScript[i] = named(new QLineEdit(Frame2), "txtRunScript", i);
    txtRunScript[i]->setMaximumWidth(80);
    txtRunScript[i]->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFE1; }"));
    form->addRow(QString::fromLatin1(kLabels[i]), txtRunScript[i]);
    // Three digits is the typing limit, so for example "510" can be entered but "1000" cannot.
    hookFilter(txtRunScript[i], [](QString& text, bool selected, int key, bool& marks) {
      return LimitedDigitsKey(text, selected, key, 3, marks);
    }, [this] { markChanged(); });
  }
  Label1 = named(new QLabel(QStringLiteral("** You have to get Run Script ID from Setup VM & DISA Program "
                                           "(ID Not over 510) **"),
                            Frame2),
                 "Label1");
  Label1->setWordWrap(true);
  frame->addWidget(Label1);
  resize(420, 360);
}

void frmRunScript::Load_File() {
  // The flag is cleared before the boxes are filled; setText does not go through the key filter,
  // so loading marks nothing.
  DataChanged = false;
  RunScriptData data;
  data.load(ConfigFilePath);
  for (int i = 0; i < RunScriptData::kScripts; ++i) txtRunScript[i]->setText(data.ids[i]);
}

bool frmRunScript::writeTables() {
  // A fresh RunScriptData holds only what the seven boxes show when it is saved.
  RunScriptData data;
  for (int i = 0; i < RunScriptData::kScripts; ++i) data.ids[i] = txtRunScript[i]->text();
  data.save(ConfigFilePath);
  return true;
}
