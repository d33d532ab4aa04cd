#pragma once
// A window the command tree opens inside the main window (a table window or the About box).
//
// Load runs once, when the window is first shown: it stores the form name in CurrentForm and
// lists the window under that name (shell::liveWindow). The close handler runs whenever the
// window closes, whatever the cause: it sets CurrentForm to "" and DataChanged to false.
// unload() closes the window together with its frame in the main window; the frame is
// deleted afterwards by the event loop.

#include <QString>
#include <QWidget>

class ChildForm : public QWidget {
  Q_OBJECT

 public:
  explicit ChildForm(const QString& formName, QWidget* parent = nullptr);
  ~ChildForm() override;

  const QString& formName() const { return formName_; }
  bool isLoaded() const { return loaded_ && !closed_; }

  // Closes the window and its frame. Nothing is asked and nothing is saved.
  void unload();

 protected:
  // Load handler; an override calls the base first.
  virtual void Form_Load();
  // Extra work of the close handler, after CurrentForm and DataChanged are cleared.
  virtual void onClose() {}
  // The user closes the frame himself (its close button). Returns whether it may close.
  virtual bool userCloseRequested();

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Close();

  QString formName_;
  bool loaded_ = false;
  bool closed_ = false;
  bool unloading_ = false;
};
