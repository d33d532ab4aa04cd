#pragma once
// The numeric mask engine: four stateless procedures that keep a text box's contents in a
// fixed layout of integer positions, a decimal point and decimal positions.
//
// A mask is read position by position: a blank is an input position, the first "." the
// decimal point, "^" a literal that typing steps over, any other character a literal copied
// into the text. A full mask is a mask, optionally followed by ";" and the text of an empty
// field ("   .  ;0.00"). Positions are counted from 1; a caret position is the number of
// characters left of the caret.
//
// The engine never lets the box insert or delete by itself: an accepted key rewrites the whole
// text and sets the caret, and every key comes back cancelled (0). Positions that fall outside
// the text or the mask (an empty mask, a mask without integer positions) change nothing.

#include <QString>
#include <QStringView>

namespace MNumber {

// What the engine edits. Setting the text runs the box's own change handling at once.
class Box {
 public:
  virtual ~Box() = default;
  virtual QString Text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual int SelStart() const = 0;
  virtual void setSelStart(int position) = 0;  // also ends any selection
  virtual int SelLength() const = 0;
};

// The number read from a text: blanks, tabs and line feeds are ignored wherever they stand;
// a sign, digits, a "." with digits and an exponent (E or D) are read, or "&H"/"&O" with
// hexadecimal/octal digits; reading stops at the first misfit, and nothing readable gives 0.
// A number too large for a double gives the largest one (with its sign), one too small 0.
double Val(QStringView text);

// The whole number nearest to `value` (halves away from zero), written without leading zeros
// or group separators; beyond 15 digits the digits past the 15th are written as zeros.
QString WholeDigits(double value);

// `value` laid out against the mask part of `mask`.
QString MaskFormat(const QString& mask, const QString& value);

// Applies one typed character (8 Backspace, 45 "-", 46 ".", 47 "/", 48-57 digits).
void MaskKeyPress(Box& box, qint16& key, const QString& fullMask);

// Carries out the Delete key (46); other key codes are left as they are. `mode` chooses the
// separators digits never move across: "N" ",." / "D" "/" / "T" ":" / anything else itself.
void MaskKeyDown(Box& box, qint16& keyCode, const QString& fullMask, const QString& mode);

// Puts the caret at its starting place: in mode "N" right before the decimal point.
void MaskCaretHome(Box& box, const QString& fullMask, const QString& mode);

}  // namespace MNumber
