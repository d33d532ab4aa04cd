#pragma once
// One numeric edit control of the billing mode window, created by its programmatic
// identifier and reached only through its dispatch interface (Text, Clear) and its events.
// When the control cannot be created (library missing, not registered, moved), the slot holds
// a read-only box instead that shows the value and keeps it, and createError() says why.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

namespace platform {
class ActiveControl;
}

namespace tables {

inline const QString kNumEditProgId = QStringLiteral("TallyboxProject_NB.MaskEdNum_NB");
// The file of the control library, as the build makes it.
inline const QString kNumEditLibrary = QStringLiteral("libtallybox.so");

class NumEditSlot {
 public:
  // `backColor` is the control's saved background colour (0x00BBGGRR).
  NumEditSlot(QWidget* parent, const QString& name, quint32 backColor);
  ~NumEditSlot();
  NumEditSlot(const NumEditSlot&) = delete;
  NumEditSlot& operator=(const NumEditSlot&) = delete;

  QWidget* widget() const { return widget_; }
  bool live() const { return control_ != nullptr; }
  const QString& createError() const { return error_; }

  QString text() const;
  void setText(const QString& text);
  void Clear();

  // Raised by the control: a click, or a key typed into it.
  std::function<void()> onClick;
  std::function<void()> onKey;

 private:
  std::unique_ptr<platform::ActiveControl> control_;
  QWidget* widget_ = nullptr;
  QLineEdit* standIn_ = nullptr;
  QString error_;
};

}  // namespace tables
