// The mask engine on its own: number reading, the layout of a value against a mask, and the
// keys applied to a box that reformats every change, as the numeric edit control does.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <limits>

#include "numedit/MNumber.h"


namespace {

// "_" stands for a blank in the tables.
QString b(const char* s) { return QString::fromLatin1(s).replace(u'_', u' '); }

// A text box whose change handling lays the text out against `format`, as the control's does.
class Box : public MNumber::Box {
 public:
  explicit Box(QString format, QString text = {}, bool reformat = true)
      : format_(std::move(format)), text_(text), reformat_(reformat) {}
  QString Text() const override { return text_; }
  void setText(const QString& text) override {
    text_ = text;
    for (int i = 0; reformat_ && i < 8; ++i) {  // until a layout changes nothing
      const QString f = MNumber::MaskFormat(format_, text_);
      if (f == text_) break;
      text_ = f;
    }
    selLength_ = 0;
    caret_ = qMin(caret_, int(text_.size()));
  }
  int SelStart() const override { return caret_; }
  void setSelStart(int p) override {
    caret_ = qBound(0, p, int(text_.size()));
    selLength_ = 0;
  }
  int SelLength() const override { return selLength_; }
  void selectAll() {
    caret_ = 0;
    selLength_ = int(text_.size());
  }

  // Types `keys` ("<" Backspace, "#" Delete) and gives the text after each key.
  QStringList type(const QString& keys, const QString& fullMask) {
    QStringList shown;
    for (QChar c : keys) {
      if (c == u'#') {
        qint16 code = 46;
        MNumber::MaskKeyDown(*this, code, fullMask, QStringLiteral("N"));
        EXPECT_EQ(code, 0);
      } else {
        qint16 key = c == u'<' ? 8 : qint16(c.unicode());
        MNumber::MaskKeyPress(*this, key, fullMask);
        EXPECT_EQ(key, 0) << "every key comes back cancelled";
      }
      shown << text_;
    }
    return shown;
  }

 private:
  QString format_;
  QString text_;
  int caret_ = 0;
  int selLength_ = 0;
  bool reformat_ = true;
};

const QString kMask = b("___.__");
const QString kFull = b("___.__;0.00");

TEST(MaskEngine, ReadsNumbersLikeTheFieldsDo) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"_1_2_3", 123},    {"12/5", 12},       {"", 0},          {"abc", 0},
      {"-12.5", -12.5},   {"+7", 7},          {"1.2.3", 1.2},   {".5", 0.5},
      {"1e3", 1000},      {"2D2", 200},       {"1E", 1},        {"1E+", 1},
      {"&HFF", 255},      {"&o17", 15},       {"\t4\n2", 42},   {"-", 0},
      {"9E-999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MNumber::Val(b(c.text)), c.value) << c.text;
  // Numbers too large for a double saturate instead of failing.
  EXPECT_EQ(MNumber::Val(u"9E999"), std::numeric_limits<double>::max());
  EXPECT_EQ(MNumber::Val(u"-9E999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(MNumber::Val(QString(400, u'9')), std::numeric_limits<double>::max());
}

TEST(MaskEngine, FormatsAValueAgainstTheMask) {
  struct Case {
    const char* mask;
    const char* value;
    const char* shown;
  } cases[] = {
      {"___.__", "0.00", "__0.00"},     {"___.__", "12.5", "_12.50"},
      {"___.__", "-12.5", "-12.50"},    {"___.__", "1234.567", "234.56"},
      {"___.__", "1._5", "__1.05"},     {"___.__", "1.5_", "__1.50"},
      {"___.__", "12", "_12."},         {"___.__", "", "__0."},
      {"____.", "0.", "___0"},          {"_____.", "12", "___12"},
      {"___.__", "2.5.", "__2.5."},     {"___.__", "2.5", "__2.50"},
      {"___.__", "2.49", "__2.49"},     {"___.__", "1.4/", "__1.4/"},
      {"___.__;0.00", "7", "__7."},     {"___.__", "-0.5", "_-0.50"},
      {"___.__", "1-2", "-12."},        {"___.__", "234.00-", "-34.00"},
      {"___.__", "9E999", "000."},    {"___.__", "1E20", "000."},
      // An empty mask or one without integer positions never writes outside the text.
      {"", "12", ""},                   {"", "-12", ""},
      {".__", "-1.5", ".50"},           {".__", "12", "."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MNumber::MaskFormat(b(c.mask), b(c.value)), b(c.shown)) << c.mask << " " << c.value;
}

TEST(MaskEngine, WritesWholeNumbers) {
  EXPECT_EQ(MNumber::WholeDigits(2.5), "3");
  EXPECT_EQ(MNumber::WholeDigits(-2.5), "-3");
  EXPECT_EQ(MNumber::WholeDigits(-0.4), "0");
  EXPECT_EQ(MNumber::WholeDigits(123456789012345678.0), "123456789012346000");
  EXPECT_EQ(MNumber::WholeDigits(std::numeric_limits<double>::max()).size(), 309);
}

TEST(MaskEngine, TypesLikeACalculatorBeforeThePoint) {
  Box box(kMask, b("__0.00"));
  box.selectAll();
  EXPECT_EQ(box.type(QStringLiteral("1234"), kFull),
            QStringList({b("__1.00"), b("_12.00"), b("123.00"), b("234.00")}));
  EXPECT_EQ(box.SelStart(), 3) << "the caret stays before the point";
  EXPECT_EQ(box.type(QStringLiteral("."), kFull), QStringList({b("234.00")}));
  EXPECT_EQ(box.SelStart(), 4);
  EXPECT_EQ(box.type(QStringLiteral("567<<"), kFull),
            QStringList({b("234.50"), b("234.56"), b("234.56"), b("234.50"), b("234.00")}));
}

TEST(MaskEngine, KeysAtTheirPlaces) {
  struct Case {
    const char* text;
    int caret;
    const char* keys;
    const char* shown;  // after the last key
    int caretAfter;
  } cases[] = {
      {"_23.50", 3, "-", "-23.50", 3},   // the sign toggles
      {"-23.50", 3, "-", "_23.50", 3},
      {"234.00", 3, "-", "-34.00", 3},   // and takes the leftmost digit's place
      {"_23.50", 1, "-", "_23.50", 1},   // elsewhere "-" is ignored
      {"_23.50", 5, "-", "_23.50", 5},
      {"_23.50", 1, ".", "_23.50", 4},   // "." in the integer part jumps behind the point
      {"_23.50", 5, ".", "_23.50", 5},   // and is ignored in the decimals
      {"_23.50", 0, "<", "_23.50", 0},   // Backspace at the start changes nothing
      {"234.50", 4, "<", "_23.50", 2},   // behind the point it blanks the last integer digit
      {"_23.50", 3, "<", "__2.50", 3},   // before the point the number moves right
      {"__1.50", 0, "3", "_31.50", 1},   // overtyping closes the gap
      {"_23.50", 2, "/", "__2.50", 3},   // "/" cuts the number off there
      {"_23.50", 4, "/", "_23./0", 5},   // and stays in the decimals
      {"_23.50", 6, "7", "_23.50", 6},   // nothing past the last position
      {"_23.50", 3, "x+ \r", "_23.50", 3},  // other keys are cancelled without a change
      {"234.50", 0, "#", "_34.50", 0},   // Delete pulls the digits left up to the point
      {"234.50", 4, "#", "234.00", 4},   // and the decimals left
      {"234.50", 3, "#", "234.50", 3},   // on the point it does nothing
      {"234.50", 6, "#", "234.50", 6},
  };
  for (const Case& c : cases) {
    Box box(kMask, b(c.text));
    box.setSelStart(c.caret);
    const QStringList shown = box.type(QString::fromLatin1(c.keys), kFull);
    EXPECT_EQ(shown.last(), b(c.shown)) << c.text << " at " << c.caret << " key " << c.keys;
    EXPECT_EQ(box.SelStart(), c.caretAfter) << c.text << " at " << c.caret << " key " << c.keys;
  }
}

TEST(MaskEngine, DeleteWithASelectionEmptiesTheField) {
  Box box(kMask, b("234.50"));
  box.selectAll();
  box.type(QStringLiteral("#"), kFull);
  EXPECT_EQ(box.Text(), b("__0.00"));
  EXPECT_EQ(box.SelStart(), 3);
  // Other key codes are left alone.
  qint16 code = 37;
  MNumber::MaskKeyDown(box, code, kFull, QStringLiteral("N"));
  EXPECT_EQ(code, 37);
}

TEST(MaskEngine, LiteralMasks) {
  // A date-like mask: literals are copied or stepped over, separators hold the digits.
  const QString full = QStringLiteral("  /  /    ;01/01/2000");
  Box box(QString(), QStringLiteral("12/05/2001"), false);
  box.setSelStart(0);
  qint16 code = 46;
  MNumber::MaskKeyDown(box, code, full, QStringLiteral("D"));
  EXPECT_EQ(box.Text(), QStringLiteral("2 /05/2001"));
  box.setSelStart(2);
  qint16 key = '/';
  MNumber::MaskKeyPress(box, key, full);
  EXPECT_EQ(box.SelStart(), 3) << "typing the literal steps over it";
  MNumber::MaskCaretHome(box, full, QStringLiteral("D"));
  EXPECT_EQ(box.SelStart(), 0);
  MNumber::MaskCaretHome(box, kFull, QStringLiteral("N"));
  EXPECT_EQ(box.SelStart(), 3);
}

TEST(MaskEngine, EmptyMasksNeverFail) {
  // A control that was only placed has no mask yet: every key is cancelled, nothing breaks.
  for (const QString& full : {QString(), QStringLiteral(";"), QStringLiteral(".__;0.00"),
                              QStringLiteral(".")}) {
    Box box(full.section(u';', 0, 0), QString());
    box.setSelStart(0);
    box.type(QStringLiteral("12-.</#9"), full);
    box.setSelStart(5);
    box.type(QStringLiteral("1<#"), full);
    MNumber::MaskCaretHome(box, full, QStringLiteral("N"));
    MNumber::MaskCaretHome(box, full, QStringLiteral("X"));
    EXPECT_LE(box.Text().size(), full.size()) << qPrintable(full);
  }
}

}  // namespace
