// The control driven as a user drives it, offscreen: keys, the container's events (which see a
// key before the control and may stop it), Enter, paste, cut and drops, and a picture of the
// control in a few states.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "NumeditFixture.h"

namespace numedit::test {
namespace {

class InputTest : public NumeditTest {
 protected:
  void SetUp() override {
    NumeditTest::SetUp();
    registerBuilt();
    next = new QLineEdit(window.get());
    next->setObjectName(QStringLiteral("txtNext"));
    next->move(0, 60);
  }

  // A field with `props`, shown and focused; its inner box.
  QLineEdit* open(QVariantMap props = fieldProperties()) {
    control = create(&props);
    EXPECT_NE(control, nullptr) << error.toStdString();
    if (!control) return nullptr;
    control->widget()->move(0, 0);
    QObject::connect(control.get(), &platform::ActiveControl::eventRaised,
                     [this](qint32 id, QVariantList* args) {
                       seen << id;
                       if (onEvent) onEvent(id, *args);
                     });
    window->show();
    QApplication::setActiveWindow(window.get());
    box = control->widget()->findChild<QLineEdit*>(QStringLiteral("txtNumber"));
    box->setFocus();
    return box;
  }

  QString text() const { return box->text(); }

  std::unique_ptr<platform::ActiveControl> control;
  QLineEdit* box = nullptr;
  QLineEdit* next = nullptr;
  QList<qint32> seen;
  std::function<void(qint32, QVariantList&)> onEvent;
};

TEST_F(InputTest, TypingGoesThroughTheMask) {
  ASSERT_TRUE(open());
  EXPECT_EQ(box->selectedText(), b("__0.00")) << "the focus selects the whole field";
  QTest::keyClicks(box, QStringLiteral("1234"));
  EXPECT_EQ(text(), b("234.00"));
  QTest::keyClicks(box, QStringLiteral(".567"));
  EXPECT_EQ(text(), b("234.56"));
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(text(), b("234.50"));
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_EQ(text(), b("_34.50"));
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_EQ(text(), b("__0.00")) << "Delete with a selection empties the field";
  QTest::keyClicks(box, QStringLiteral("23-"));
  EXPECT_EQ(text(), b("-23.00"));
  QTest::keyClicks(box, QStringLiteral("ab +"));
  EXPECT_EQ(text(), b("-23.00"));
}

// After each key the caret is where the mask engine put it, and a key the engine leaves the
// caret alone for (Backspace at the start, a refused key) does not move it: the box setting
// its text never takes the caret along. "\b" is Backspace, "\x7f" Delete.
TEST_F(InputTest, TheCaretStaysWhereTheKeyLeavesIt) {
  ASSERT_TRUE(open());
  const struct {
    const char* text;
    int caret;
    const char* key;
    const char* after;
    int caretAfter;
  } cases[] = {
      {"234.50", 0, "\b", "234.50", 0},  // nothing left of the caret
      {"234.50", 0, "1", "134.50", 1},   // overtyping the first digit
      {"__1.50", 0, "3", "_31.50", 1},   // the number closes up around the caret
      {"234.50", 5, "\b", "234.00", 4},  // a decimal blanked becomes 0
      {"234.56", 3, "\b", "_23.56", 3},  // the calculator end
      {"_23.50", 3, ".", "_23.50", 4},   // on to the decimals
      {"234.50", 4, "-", "234.50", 4},   // refused in the decimals
      {"234.50", 5, ".", "234.50", 5},   // refused in the decimals
      {"234.56", 6, "7", "234.56", 6},   // past the last position
      {"234.50", 0, "\x7f", "_34.50", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.caret) + " key " + std::to_string(int(c.key[0])));
    box->setText(b(c.text));
    box->setCursorPosition(c.caret);
    if (c.key[0] == '\b')
      QTest::keyClick(box, Qt::Key_Backspace);
    else if (c.key[0] == '\x7f')
      QTest::keyClick(box, Qt::Key_Delete);
    else
      QTest::keyClicks(box, QString::fromLatin1(c.key));
    EXPECT_EQ(text(), b(c.after));
    EXPECT_EQ(box->cursorPosition(), c.caretAfter);
  }
  // Backspace at the start, then a digit: the digit takes the first place.
  box->setText(b("234.50"));
  box->setCursorPosition(0);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, QStringLiteral("9"));
  EXPECT_EQ(text(), b("934.50"));
}

TEST_F(InputTest, APositiveOnlyFieldHasNoSign) {
  QVariantMap props = fieldProperties();
  props.insert(QStringLiteral("FieidZero"), 1);
  ASSERT_TRUE(open(props));
  QTest::keyClicks(box, QStringLiteral("12-"));
  EXPECT_EQ(text(), b("12.00"));
}

TEST_F(InputTest, EventsReachTheContainerFirst) {
  ASSERT_TRUE(open());
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(seen, QList<qint32>({3, 1})) << "MouseDown, Click; MouseUp is never raised";
  seen.clear();
  QTest::mouseDClick(box, Qt::LeftButton);
  EXPECT_TRUE(seen.contains(2));
  EXPECT_FALSE(seen.contains(8));
  seen.clear();
  QTest::keyClick(box, Qt::Key_5);
  EXPECT_EQ(seen, QList<qint32>({5, 6, 7}));

  // A container that clears KeyAscii stops the key.
  QList<QVariantList> presses;
  onEvent = [&](qint32 id, QVariantList& args) {
    if (id == 6) {
      presses << args;
      args[0] = 0;
    }
  };
  const QString before = text();
  QTest::keyClicks(box, QStringLiteral("78"));
  EXPECT_EQ(text(), before);
  ASSERT_EQ(presses.size(), 2);
  EXPECT_EQ(presses[0][0].toInt(), '7');

  // One that clears KeyCode on Delete keeps the digits.
  onEvent = [](qint32 id, QVariantList& args) {
    if (id == 5 && args[0].toInt() == 46) args[0] = 0;
  };
  box->setCursorPosition(0);
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_EQ(text(), before);
  // Key codes and shift state as containers know them.
  QList<QVariantList> downs;
  onEvent = [&](qint32 id, QVariantList& args) {
    if (id == 5) downs << args;
  };
  QTest::keyClick(box, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_F2);
  EXPECT_TRUE(downs.contains(QVariantList({16, 1}))) << "the Shift key itself";
  EXPECT_TRUE(downs.contains(QVariantList({65, 3})));
  EXPECT_TRUE(downs.contains(QVariantList({113, 0})));
}

TEST_F(InputTest, EnterMovesOnOnlyWhenTheFieldSaysSo) {
  struct Case {
    int keyPress13;
    bool containerStopsIt;
    bool movesOn;
  } cases[] = {{0, false, true}, {1, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    QVariantMap props = fieldProperties();
    props.insert(QStringLiteral("KeyPress13"), c.keyPress13);
    ASSERT_TRUE(open(props));
    onEvent = [&](qint32 id, QVariantList& args) {
      if (c.containerStopsIt && id == 6) args[0] = 0;
    };
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(next->hasFocus(), c.movesOn) << c.keyPress13 << c.containerStopsIt;
    EXPECT_EQ(text(), b("__0.00"));
    control.reset();
  }
}

TEST_F(InputTest, PasteAndCutGoThroughTheSameKeys) {
  ASSERT_TRUE(open());
  QClipboard* clipboard = QGuiApplication::clipboard();
  struct Case {
    const char* clip;
    const char* shown;
  } cases[] = {{"-12.5", "-12.50"}, {"1a2b.3", "_12.30"}, {"x", "_12.30"} /* nothing typable: unchanged */, {"98765", "765.00"}};
  for (const Case& c : cases) {
    clipboard->setText(QString::fromLatin1(c.clip));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), b(c.shown)) << c.clip;
  }
  box->selectAll();
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), b("765.00"));
  clipboard->setText(QString());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), b("765.00"));
  EXPECT_EQ(text(), b("__0.00"));
}

TEST_F(InputTest, ADroppedNumberReplacesTheValue) {
  ASSERT_TRUE(open());
  QTest::keyClicks(box, QStringLiteral("7"));
  struct Case {
    const char* format;
    const char* data;
    bool accepted;
    const char* shown;
  } cases[] = {{"text/plain", "42.1", true, "_42.10"},
               {"text/plain", "5x", true, "__5.00"},
               {"application/octet-stream", "9", false, "__5.00"}};
  for (const Case& c : cases) {
    QMimeData mime;
    mime.setData(QLatin1String(c.format), QByteArray(c.data));
    const QPoint at = box->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted) << c.data;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    EXPECT_EQ(text(), b(c.shown)) << c.data;
  }
}

TEST_F(InputTest, PictureOfTheFieldInItsStates) {
  struct State {
    const char* label;
    const char* text;
    quint32 back;
    bool enabled;
  } states[] = {{"Empty", "", 0x80000005, true},
                {"Typed 12.5", "12.5", 0x00FFC0C0, true},
                {"Negative", "-34", 0x00C0E0FF, true},
                {"Too long (Validate fails)", "234.5", 0x00FFFFFF, true},
                {"Disabled", "7.25", 0x00FFFFFF, false}};
  auto* grid = new QGridLayout(window.get());
  delete next;
  std::vector<std::unique_ptr<platform::ActiveControl>> fields;
  int row = 0;
  for (const State& s : states) {
    QVariantMap props = fieldProperties();
    props.insert(QStringLiteral("BackColor"), s.back);
    auto f = create(&props);
    ASSERT_NE(f, nullptr);
    f->set(0, QString::fromLatin1(s.text));
    if (!s.enabled) f->set(QStringLiteral("Enabled"), false);
    f->widget()->setFixedSize(65, 21);
    grid->addWidget(new QLabel(QString::fromLatin1(s.label)), row, 0);
    grid->addWidget(f->widget(), row++, 1);
    fields.push_back(std::move(f));
  }
  window->setWindowTitle(QStringLiteral("MaskEdNum_NB"));
  window->show();
  const QString folder = QStringLiteral(TRELLIUM_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/numedit-states.png")));
  EXPECT_EQ(fields[2]->get(0).toString(), b("-34.00"));
}

}  // namespace
}  // namespace numedit::test
