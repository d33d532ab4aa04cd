#pragma once
// A transfer window: a separate window the command tree runs modal (Transfer Config,
// Transfer Mini Bar, Transfer File Billing).
//
// Its load, when it is first shown, stores the form name in CurrentForm and lists the window
// under it (shell::liveWindow), so the link layers find its port, socket and log; done(),
// which every way of closing a dialog passes, sets CurrentForm to "" again. It does not touch
// DataChanged, SelectedNode or the tree's node colours, and has nothing to save.

#include <QDialog>
#include <QString>

class ModalForm : public QDialog {
  Q_OBJECT

 public:
  explicit ModalForm(const QString& formName, QWidget* parent = nullptr);
  ~ModalForm() override;

  const QString& formName() const { return formName_; }
  void done(int result) override;

 protected:
  // Load handler; an override calls the base first.
  virtual void Form_Load();
  // Extra work of the close handler, after CurrentForm is cleared.
  virtual void onClose() {}

  void showEvent(QShowEvent* event) override;

 private:
  void Form_Close();

  QString formName_;
  bool loaded_ = false;
  bool closed_ = false;
};
