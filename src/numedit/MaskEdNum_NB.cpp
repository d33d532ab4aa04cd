/*
 * Wraps a line edit that the mask engine drives. The widget serves as the engine's Box, and every
 * text change is laid out again against formatMask_. Property setters report each change to the
 * host through host_. Get_MaskDecimal derives the masks and the empty value from MaxLen,
 * MaxDecimal and FieidZero. ReadProperties calls it once those three are loaded and then replaces
 * the text with the formatted empty value. detachHost points host_ at a host that does nothing.
 */
#include "numedit/MaskEdNum_NB.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <cmath>

namespace tallybox {
namespace {

// The first two carry the high bit that colorOf reads as a palette index (5 gives Base, 8 gives
// Text). kLightGrey is a plain RGB value.
constexpr quint32 kWindowColor = 0x80000005;
constexpr quint32 kWindowTextColor = 0x80000008;
constexpr quint32 kLightGrey = 0x00C0C0C0;

// A saved value equals its default: numbers by value (the text "4" equals 4), fonts as
// fonts, anything else as text.
bool sameValue(const QVariant& value, const QVariant& def) {
  // Fonts and booleans are compared as such before the numeric path. A value that does not convert
  // to a number is compared as text, so "abc" differs from 0.
  if (def.metaType().id() == QMetaType::QFont) return value.value<QFont>() == def.value<QFont>();
  if (def.metaType().id() == QMetaType::Bool) return value.toBool() == def.toBool();
  bool okValue = false, okDef = false;
  const double a = value.toDouble(&okValue);
  const double b = def.toDouble(&okDef);
  if (okValue && okDef) return a == b;
  return value.toString() == def.toString();
}

QFont fontFrom(const QVariant& value, const QFont& fallback) {
  if (value.metaType().id() == QMetaType::QFont) return value.value<QFont>();
  QFont font = fallback;
  // A string is parsed as a font description on top of the fallback. Any other type, or a string
  // that does not parse, gives the fallback.
  if (value.metaType().id() == QMetaType::QString && font.fromString(value.toString())) return font;
  return fallback;
}

// What a control answers to once its container let it go.
class DetachedHost : public ControlHost {
 public:
  // A detached control drops its events and change notices, every message answers 1, and the font
  // is the application font.
  void raiseEvent(qint32, QVariant*, int) override {}
  void propertyChanged(qint32, const QString&) override {}
  int showMessage(const QString&, int, const QString&) override { return 1; }
  QFont ambientFont() override { return QApplication::font(); }
};

}  // namespace

void MaskEdNum_NB::detachHost() {
  // A single static instance serves every detached control and outlives them all.
  static DetachedHost detached;
  host_ = &detached;
}

QColor colorOf(quint32 oleColor, const QPalette& palette) {
  // With the high bit set, the low byte picks a palette role, and unlisted indexes give Window.
  // Otherwise the value is read as 0x00BBGGRR, so 0x000000FF is red and 0x00C0C0C0 is grey 192.
  if (oleColor & 0x80000000u) {
    switch (oleColor & 0xFF) {
      case 5: return palette.color(QPalette::Base);           // window background
      case 8: return palette.color(QPalette::Text);           // window text
      case 13: return palette.color(QPalette::Highlight);
      case 14: return palette.color(QPalette::HighlightedText);
      case 15: return palette.color(QPalette::Button);        // button face
      case 17: return palette.color(QPalette::Disabled, QPalette::Text);  // grey text
      case 18: return palette.color(QPalette::ButtonText);
      default: return palette.color(QPalette::Window);
    }
  }
  return QColor(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));
}

// Only a pointer to host is kept, so the host must outlive the widget or be replaced through
// detachHost first.
MaskEdNum_NB::MaskEdNum_NB(ControlHost& host, QWidget* parent) : QWidget(parent), host_(&host) {
  txtNumber = new NumberBox(*this);
  // 1575 x 315 twips.
  resize(105, 21);
  txtNumber->setGeometry(0, 0, width(), height());
  setFocusProxy(txtNumber);
  // Every text change, typed or set by code, reaches onChange.
  connect(txtNumber, &QLineEdit::textChanged, this, [this] { onChange(); });
  txtNumber->applyColors();
}

void MaskEdNum_NB::resizeEvent(QResizeEvent*) { txtNumber->setGeometry(0, 0, width(), height()); }

// --- The box the engine edits --------------------------------------------------------------

QString MaskEdNum_NB::Text() const { return txtNumber->text(); }

// The engine sets the text and then the caret; the text alone leaves the caret where it was
// (a line edit would put it at the end), so a key the engine leaves the caret alone for keeps
// it in place.
void MaskEdNum_NB::setText(const QString& text) {
  // The old caret is clamped to the length of the new text.
  const int caret = int(txtNumber->cursorPosition());
  txtNumber->setText(text);
  txtNumber->setCursorPosition(qMin(caret, int(txtNumber->text().size())));
}

int MaskEdNum_NB::SelStart() const {
  // With a selection, the start of the selection is reported, not the caret, which may sit at the
  // selection's other end.
  return txtNumber->hasSelectedText() ? int(txtNumber->selectionStart())
                                      : int(txtNumber->cursorPosition());
}

void MaskEdNum_NB::setSelStart(int position) {
  // The position is clamped to 0..text length; moving the cursor also ends any selection.
  txtNumber->setCursorPosition(qBound(0, position, int(txtNumber->text().size())));
}

int MaskEdNum_NB::SelLength() const { return int(txtNumber->selectedText().size()); }

// Every change of the text is laid out again at once; a layout that changes nothing ends it.
void MaskEdNum_NB::onChange() {
  // setText inside onChange re-enters it through textChanged. The depth check ends that nesting
  // after nine levels even if the layout never settles.
  if (changeDepth_ > 8) return;
  ++changeDepth_;
  const QString text = txtNumber->text();
  const QString formatted = MNumber::MaskFormat(formatMask_, text);
  if (formatted != text) txtNumber->setText(formatted);
  --changeDepth_;
}

// --- Mask --------------------------------------------------------------------------------

void MaskEdNum_NB::Get_MaskDecimal(const QString& M_Number, const QString& M_Decimal) {
  // Example: MaxLen 8 and MaxDecimal 2 under Normal give 7 integer positions. A width that is not
  // whole, or lies outside 1..19, gives 20.
  const double width = MNumber::Val(M_Number) - MNumber::Val(M_Decimal) +
                       (fieidZero_ == Normal ? 1 : 0);
  const bool whole = width == std::floor(width) && width >= 1 && width <= 19;
  integerMask_ = QString(whole ? int(width) : 20, u' ');
  static const QStringList decimals = {QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("3"), QStringLiteral("4"),
                                       QStringLiteral("5"), QStringLiteral("6"),
                                       QStringLiteral("7"), QStringLiteral("8"),
                                       QStringLiteral("9"), QStringLiteral("10")};
  // Only the exact texts "1" to "10" set the decimals. Any other text leaves decimalMask_ as it
  // was and makes the empty value "0.". With 7 and 2, keyMask_ becomes "       .  ;0.00".
  if (decimals.contains(M_Decimal)) {
    const int count = M_Decimal.toInt();
    decimalMask_ = QString(count, u' ');
    emptyValue_ = QStringLiteral("0.") + QString(count, u'0');
  } else {
    emptyValue_ = QStringLiteral("0.");
  }
  formatMask_ = integerMask_ + u'.' + decimalMask_;
  keyMask_ = formatMask_ + u';' + emptyValue_;
}

// --- Properties --------------------------------------------------------------------------

void MaskEdNum_NB::notify(qint32 dispId, const char* name) {
  host_->propertyChanged(dispId, QString::fromLatin1(name));
}

// A text put in from outside (not typed) leaves the caret at the start, as a text box does.
void MaskEdNum_NB::putText(const QString& text) {
  txtNumber->setText(text);
  // onChange also runs directly, so the layout is applied even when no change signal arrives.
  onChange();
  txtNumber->setCursorPosition(0);
}

void MaskEdNum_NB::setTextProperty(const QString& text) {
  putText(text);
  notify(DISPID_Text, "Text");
}

void MaskEdNum_NB::setSelStartProperty(int position) {
  setSelStart(position);
  notify(DISPID_SelStart, "SelStart");
}

QString MaskEdNum_NB::SelText() const { return txtNumber->selectedText(); }

void MaskEdNum_NB::setSelText(const QString& text) {
  // Replaces the selection at the caret, and the change is laid out again through textChanged.
  txtNumber->insert(text);
  notify(DISPID_SelText, "SelText");
}

void MaskEdNum_NB::setSelLengthProperty(int length) {
  const int start = SelStart();
  // The length is clamped so the selection stays inside the text from its start; a length of zero
  // only places the caret.
  const int count = qBound(0, length, int(txtNumber->text().size()) - start);
  if (count == 0)
    txtNumber->setCursorPosition(start);
  else
    txtNumber->setSelection(start, count);
  notify(DISPID_SelLength, "SelLength");
}

QString MaskEdNum_NB::ToolTipText() const { return txtNumber->toolTip(); }

void MaskEdNum_NB::setToolTipText(const QString& text) {
  txtNumber->setToolTip(text);
  notify(DISPID_ToolTipText, "ToolTipText");
}

void MaskEdNum_NB::setMaxDecimal(const QVariant& value) {
  maxDecimal_ = value;
  notify(DISPID_MaxDecimal, "MaxDecimal");
}

void MaskEdNum_NB::setMaxLen(const QVariant& value) {
  maxLen_ = value;
  notify(DISPID_MaxLen, "MaxLen");
}

void MaskEdNum_NB::setFieidZero(int value) {
  fieidZero_ = value;
  notify(DISPID_FieidZero, "FieidZero");
}

quint32 MaskEdNum_NB::BackColor() const { return txtNumber->oleBackColor; }

void MaskEdNum_NB::setBackColor(quint32 color) {
  txtNumber->oleBackColor = color;
  txtNumber->applyColors();
  notify(DISPID_BackColor, "BackColor");
}

quint32 MaskEdNum_NB::ForeColor() const { return txtNumber->oleForeColor; }

void MaskEdNum_NB::setForeColor(quint32 color) {
  txtNumber->oleForeColor = color;
  txtNumber->applyColors();
  notify(DISPID_ForeColor, "ForeColor");
}

bool MaskEdNum_NB::Enabled() const { return txtNumber->isEnabled(); }

void MaskEdNum_NB::setEnabledProperty(bool enabled) {
  txtNumber->setEnabled(enabled);
  notify(DISPID_Enabled, "Enabled");
  // The window colour when enabled, light grey when not, whatever BackColor was.
  txtNumber->oleBackColor = enabled ? kWindowColor : kLightGrey;
  txtNumber->applyColors();
}

QFont MaskEdNum_NB::Font() const { return txtNumber->font(); }

void MaskEdNum_NB::setFontProperty(const QFont& font) {
  txtNumber->setFont(font);
  notify(DISPID_Font, "Font");
}

void MaskEdNum_NB::setBackStyle(int style) {
  backStyle_ = style;
  notify(DISPID_BackStyle, "BackStyle");
}

// Reports 1 when the line edit draws a frame and 0 otherwise.
int MaskEdNum_NB::BorderStyle() const { return txtNumber->hasFrame() ? 1 : 0; }

void MaskEdNum_NB::setKeyPress13(int value) {
  keyPress13_ = value;
  notify(DISPID_KeyPress13, "KeyPress13");
}

void MaskEdNum_NB::Refresh() { txtNumber->repaint(); }

// Example: the empty value "0.00" in mask "       .  " becomes "      0.00".
void MaskEdNum_NB::Clear() { putText(MNumber::MaskFormat(formatMask_, emptyValue_)); }

// Checks the sign rule (or, for Normal, the length) of the text. Each message names the check
// that failed: Greate_Than refuses zero and below, Greate_Equal refuses below zero.
bool MaskEdNum_NB::Validate() {
  const QString trimmed = MNumber::TrimBlanks(txtNumber->text());
  // A lone "." or "0" is first reset to the formatted empty value.
  if (trimmed == u"." || trimmed == u"0") putText(MNumber::MaskFormat(formatMask_, emptyValue_));
  const QString text = txtNumber->text();
  QString message;
  if (fieidZero_ == Greate_Than) {
    if (MNumber::Val(text) <= 0) message = QStringLiteral("This field cannot be zero or less than zero");
  } else if (fieidZero_ == Greate_Equal) {
    if (MNumber::Val(text) < 0) message = QStringLiteral("This field cannot be less than zero");
  } else if (fieidZero_ == Normal) {
    // Under Normal, a text with a minus passes. Otherwise the trimmed length may be at most MaxLen
    // + 1, so MaxLen 8 allows 9 characters.
    if (!text.contains(u'-') &&
        MNumber::TrimBlanks(text).size() > MNumber::Val(maxLen_.toString()) + 1)
      message = QStringLiteral("Data is out of range");
  }
  if (message.isEmpty()) return true;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  host_->showMessage(message, 48, QStringLiteral("MsgBox Error"));
  txtNumber->setFocus();
  return false;
}

// --- Saved properties --------------------------------------------------------------------

void MaskEdNum_NB::InitProperties() {
  // The defaults are 16-bit integers, matching the defaults that ReadProperties and
  // WriteProperties use.
  maxDecimal_ = QVariant::fromValue<qint16>(0);
  maxLen_ = QVariant::fromValue<qint16>(0);
  fieidZero_ = Normal;
  backStyle_ = 0;
  keyPress13_ = Yes;
}

void MaskEdNum_NB::ReadProperties(
    const std::function<QVariant(const QString&, const QVariant&)>& read) {
  const QVariant zero = QVariant::fromValue<qint16>(0);
  auto get = [&](const char* name, const QVariant& def) {
    return read(QString::fromLatin1(name), def);
  };
  setSelStart(get("SelStart", zero).toInt());
  txtNumber->insert(get("SelText", QString()).toString());
  // Text is put after SelText and replaces the whole text.
  putText(get("Text", QStringLiteral("Text1")).toString());
  txtNumber->setToolTip(get("ToolTipText", QString()).toString());
  maxDecimal_ = get("MaxDecimal", zero);
  maxLen_ = get("MaxLen", zero);
  fieidZero_ = get("FieidZero", zero).toInt();
  // The mask is built only after MaxLen, MaxDecimal and FieidZero are read, and the next line then
  // replaces the loaded text with the formatted empty value.
  Get_MaskDecimal(maxLen_.toString(), maxDecimal_.toString());
  putText(MNumber::MaskFormat(formatMask_, emptyValue_));
  txtNumber->oleBackColor = get("BackColor", kWindowColor).toUInt();
  txtNumber->oleForeColor = get("ForeColor", kWindowTextColor).toUInt();
  txtNumber->applyColors();
  txtNumber->setEnabled(get("Enabled", true).toBool());
  // The default font is the host's ambient font, and a saved font string is parsed on top of it.
  const QFont ambient = host_->ambientFont();
  setFontProperty(fontFrom(get("Font", ambient), ambient));
  backStyle_ = get("BackStyle", zero).toInt();
  const int length = get("SelLength", zero).toInt();
  const int start = SelStart();
  // The selection length comes last, measured from the current SelStart and clamped to the text.
  if (length > 0) txtNumber->setSelection(start, qBound(0, length, int(Text().size()) - start));
  keyPress13_ = get("KeyPress13", zero).toInt();
}

void MaskEdNum_NB::WriteProperties(
    const std::function<void(const QString&, const QVariant&)>& write, bool saveAll) const {
  const QVariant zero = QVariant::fromValue<qint16>(0);
  auto put = [&](const char* name, const QVariant& value, const QVariant& def) {
    // With saveAll every property is written. Otherwise only values that differ from their default
    // are written, and on reading, a missing property gets that same default back.
    if (saveAll || !sameValue(value, def)) write(QString::fromLatin1(name), value);
  };
  put("SelStart", SelStart(), zero);
  put("SelText", SelText(), QString());
  put("Text", Text(), QStringLiteral("Text1"));
  put("ToolTipText", ToolTipText(), QString());
  put("MaxDecimal", maxDecimal_, zero);
  put("MaxLen", maxLen_, zero);
  put("FieidZero", fieidZero_, zero);
  put("BackColor", BackColor(), kWindowColor);
  put("ForeColor", ForeColor(), kWindowTextColor);
  put("Enabled", Enabled(), true);
  // The default here is the ambient font at the time of saving, so a font equal to it is not
  // written.
  put("Font", Font(), host_->ambientFont());
  put("BackStyle", backStyle_, zero);
  put("SelLength", SelLength(), zero);
  put("KeyPress13", keyPress13_, zero);
}

}  // namespace tallybox
