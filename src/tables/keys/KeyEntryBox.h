#pragma once
// The filtered text box of the "Select Number" dialogs: every key typed into it passes the box's
// rule (tables::boxKey) before it reaches the text; Enter and Esc run the rule's action. Paste,
// drag and drop and the context menu are off, so only filtered keys change the text.

#include <QLineEdit>
#include <functional>

#include "tables/keys/KeyValueEntry.h"

class KeyEntryBox : public QLineEdit {
  Q_OBJECT

 public:
  KeyEntryBox(const QString& name, const tables::BoxRule& rule, QWidget* parent);

  // Runs the actions Ok, NextControl and Cancel of the rule.
  std::function<void(tables::BoxAction)> onAction;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  tables::BoxRule rule_;
};
