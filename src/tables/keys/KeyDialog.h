#pragma once
// What both "Select Number" dialogs share: the caption, the option buttons Option1 (Esc on one
// is Cancel), the buttons cmdApply "OK" and cmdCancel "Cancel" under the option grid, the
// loading flag and whether the user touched anything since the load. Enter presses the focused
// button; elsewhere Enter and Esc do nothing outside the controls that take them.

#include <QDialog>
#include <QList>
#include <QString>

class KeyEntryBox;
class QGridLayout;
class QPushButton;
class QRadioButton;

class KeyDialog : public QDialog {
  Q_OBJECT

 public:
  QPushButton* cmdApply = nullptr;
  QPushButton* cmdCancel = nullptr;

  virtual void cmdApply_Click() = 0;
  void cmdCancel_Click() { reject(); }

 protected:
  KeyDialog(const QString& formName, QWidget* parent);

  // An option button of the array Option1 (object name "Option1_<index>").
  QRadioButton* option(int index, const QString& caption);
  // Lays the option grid out above the buttons and wires options and boxes: a chosen option
  // runs optionClick, a click on an option, typing and a picked list entry mark the dialog
  // touched.
  void finish(QGridLayout* grid, const QList<QRadioButton*>& options, const QList<KeyEntryBox*>& boxes, int width,
              int height);
  virtual void optionClick(int k) = 0;
  // The focus as the dialog opens: on `field`, the first entry field of the chosen option, its
  // text selected so that typing replaces it; on the chosen option itself when it has no field
  // to type in.
  void focusAtOpening(QWidget* field, QRadioButton* chosen);

  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  bool loading_ = false;
  bool touched_ = false;  // the user clicked an option, typed or picked a list entry
  QString opened_;        // DialogValue as the dialog opened
};
