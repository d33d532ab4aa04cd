#pragma once
// The numeric edit control MaskEdNum_NB: a numeric entry field wrapping one inner text box,
// txtNumber, whose text is kept in a fixed layout of integer positions, a decimal point and
// decimal positions built from MaxLen, MaxDecimal and FieidZero. Typing goes through the mask
// engine (MNumber); every change of the text is reformatted at once.
//
// The control talks to its container through ControlHost: events (arguments by reference),
// "property changed" notices, message boxes and the ambient font.

#include <QFont>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "numedit/MNumber.h"
#include "numedit/TypeLib.h"

namespace tallybox {

class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual void raiseEvent(qint32 eventId, QVariant* args, int argCount) = 0;
  virtual void propertyChanged(qint32 dispId, const QString& name) = 0;
  virtual int showMessage(const QString& text, int style, const QString& title) = 0;
  virtual QFont ambientFont() = 0;
};

class MaskEdNum_NB;

// The inner box. It hands every input to the control: keys, paste, drops and the mouse.
class NumberBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit NumberBox(MaskEdNum_NB& owner);

  quint32 oleBackColor = 0x80000005;
  quint32 oleForeColor = 0x80000008;
  void applyColors();
  // Lets a Tab posted for Enter move the focus on.
  using QLineEdit::focusNextPrevChild;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void raiseMouse(qint32 eventId, QMouseEvent* event);
  MaskEdNum_NB& owner_;
};

class MaskEdNum_NB : public QWidget, private MNumber::Box {
  Q_OBJECT

 public:
  explicit MaskEdNum_NB(ControlHost& host, QWidget* parent = nullptr);

  NumberBox* txtNumber = nullptr;

  // Builds the mask from the two numbers (as text) and the sign rule; the shown text is not
  // touched.
  void Get_MaskDecimal(const QString& M_Number, const QString& M_Decimal);

  // The container's properties. A set notifies the container.
  QString Text() const override;
  void setTextProperty(const QString& text);
  int SelStartProperty() const { return SelStart(); }
  void setSelStartProperty(int position);
  QString SelText() const;
  void setSelText(const QString& text);
  int SelLengthProperty() const { return SelLength(); }
  void setSelLengthProperty(int length);
  QString ToolTipText() const;
  void setToolTipText(const QString& text);
  QVariant MaxDecimal() const { return maxDecimal_; }
  void setMaxDecimal(const QVariant& value);
  QVariant MaxLen() const { return maxLen_; }
  void setMaxLen(const QVariant& value);
  int FieidZero() const { return fieidZero_; }
  void setFieidZero(int value);
  quint32 BackColor() const;
  void setBackColor(quint32 color);
  quint32 ForeColor() const;
  void setForeColor(quint32 color);
  bool Enabled() const;
  void setEnabledProperty(bool enabled);
  QFont Font() const;
  void setFontProperty(const QFont& font);
  int BackStyle() const { return backStyle_; }
  void setBackStyle(int style);
  int BorderStyle() const;
  int KeyPress13() const { return keyPress13_; }
  void setKeyPress13(int value);

  void Refresh();
  bool Validate();
  void Clear();

  // Saved properties: a new control, or one read from the container's bag. `read` gives the
  // value of a name or the default it is given; `write` gets each value that differs from its
  // default (every value with `saveAll`).
  void InitProperties();
  void ReadProperties(const std::function<QVariant(const QString&, const QVariant&)>& read);
  void WriteProperties(const std::function<void(const QString&, const QVariant&)>& write,
                       bool saveAll) const;

  QString FormatMask() const { return formatMask_; }
  QString KeyMask() const { return keyMask_; }
  QString EmptyValue() const { return emptyValue_; }

  // Input from the inner box.
  void onKeyPress(QKeyEvent* event);
  void onKeyUp(QKeyEvent* event);
  void onGotFocus();
  void onLostFocus();
  // Text from the clipboard or a drop goes through the same key handling as typing.
  void typeText(const QString& text);
  void raise(qint32 eventId, QVariant* args = nullptr, int argCount = 0);
  // The container has let the control go: from now on it raises and notifies nothing.
  void detachHost();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // MNumber::Box over the inner box.
  void setText(const QString& text) override;
  int SelStart() const override;
  void setSelStart(int position) override;
  int SelLength() const override;

  void onChange();
  void putText(const QString& text);
  void notify(qint32 dispId, const char* name);
  bool handleEditKeys(QKeyEvent* event);

  ControlHost* host_;
  int keyPress13_ = Yes;
  int backStyle_ = 0;
  int fieidZero_ = 0;
  QVariant maxDecimal_ = QVariant::fromValue<qint16>(0);
  QVariant maxLen_ = QVariant::fromValue<qint16>(0);
  QString integerMask_, decimalMask_, emptyValue_, formatMask_, keyMask_;
  int changeDepth_ = 0;
};

// OLE colours: 0x00BBGGRR, or 0x800000nn for the system colour nn.
QColor colorOf(quint32 oleColor, const QPalette& palette);

}  // namespace tallybox
