// The control through its dispatch interface only: the members the program binds to by
// identifier, Validate and its messages, saved properties and change notices, and the class
// factory's refusals and the library's unload answer.
#include <QFile>
#include <QFont>
#include <QSignalSpy>
#include <dlfcn.h>

#include "NumeditFixture.h"

namespace numedit::test {
namespace {

using namespace component;

// Dispatch identifiers used throughout; the name test below checks that Text, Clear and Validate
// resolve to these values.
constexpr qint32 kText = 0;
constexpr qint32 kClear = 0x6003001F;
constexpr qint32 kValidate = 0x6003001E;

class DispatchTest : public NumeditTest {
 protected:
  void SetUp() override {
    NumeditTest::SetUp();
    registerBuilt();
  }
};

TEST_F(DispatchTest, TextAndClearByDispatchIdentifier) {
  auto control = field();
  ASSERT_NE(control, nullptr) << error.toStdString();
  // Before any put, the text read back is the mask's empty layout, not an empty string.
  EXPECT_EQ(control->get(kText).toString(), b("__0.00")) << "a loaded field starts empty";
  struct Case {
    const char* put;
    const char* shown;
  } cases[] = {
      {"12.5", "_12.50"}, {"-12.5", "-12.50"}, {"1234.567", "234.56"}, {"12", "_12.00"},
      {"0", "__0.00"},    {"abc", "__0.00"},   {"9E999", "__0.00"},    {"-9E999", "_-0.00"},
  };
  // Each put replaces the value, and the get returns it laid out in six places with two decimals.
  // For example, "1234.567" keeps only its last three integer digits and first two decimals,
  // giving "234.56". Non-numbers and "9E999" show the empty field, while "-9E999" keeps only the
  // sign.
  for (const Case& c : cases) {
    EXPECT_TRUE(control->set(kText, QString::fromLatin1(c.put)));
    EXPECT_EQ(control->get(kText).toString(), b(c.shown)) << c.put;
  }
  bool ok = false;
  // Clear takes no arguments; ok reports whether the call was accepted.
  const QVariant cleared = control->call(kClear, {}, &ok);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(cleared.isValid()) << "Clear returns an empty variant";
  EXPECT_EQ(control->get(kText).toString(), b("__0.00"));
}

TEST_F(DispatchTest, NamesMapToTheirIdentifiersAndUnknownOnesAreRefused) {
  auto control = field();
  ASSERT_NE(control, nullptr);
  struct Case {
    const char* name;
    qint32 id;
  } cases[] = {{"Text", 0},           {"text", 0},          {"Clear", kClear},
               {"Validate", kValidate}, {"MaxLen", 0x68030007}, {"FieidZero", 0x68030006},
               {"Enabled", -514},     {"Font", -512},       {"KeyPress13", 0x68030000},
               {"Get_MaskDecimal", 0x6003000D}};
  // Name lookup ignores case: "text" and "Text" both resolve to 0. FieidZero is the only spelling
  // known.
  for (const Case& c : cases) EXPECT_EQ(control->dispIdOf(QLatin1String(c.name)), c.id) << c.name;
  // The correctly spelled "FieldZero" is unknown, so the lookup returns nullopt and sets
  // DISP_E_UNKNOWNNAME.
  EXPECT_EQ(control->dispIdOf(QStringLiteral("FieldZero")), std::nullopt);
  EXPECT_EQ(control->lastResult(), DISP_E_UNKNOWNNAME);
  bool ok = true;
  // ok starts true so the test proves that a get on an unknown identifier clears it.
  control->get(0x12345, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(control->lastResult(), DISP_E_MEMBERNOTFOUND);
  // The refused set leaves the value at 1.
  EXPECT_FALSE(control->set(0x68030002, 0)) << "BorderStyle is read only";
  EXPECT_EQ(control->get(0x68030002).toInt(), 1);
  // Setting by name with a non-numeric string to SelStart is refused as a type mismatch.
  EXPECT_FALSE(control->set(QStringLiteral("SelStart"), QStringLiteral("x")));
  EXPECT_EQ(control->lastResult(), DISP_E_TYPEMISMATCH);
  // One argument to Clear, which takes none, is refused with DISP_E_BADPARAMCOUNT.
  control->call(kClear, {1}, &ok);
  EXPECT_EQ(control->lastResult(), DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, ValidateChecksLengthAndSignWithItsOwnMessage) {
  struct Case {
    int fieidZero;  // absent when -1
    const char* text;
    bool passes;
    const char* message;
    const char* after;
  } cases[] = {
      {-1, "23.5", true, "", "_23.50"},
      {-1, "234.5", false, "Data is out of range", "234.50"},  // six characters, MaxLen + 1 = 5
      {-1, "-234.5", true, "", "-34.50"},
      {-1, "0", true, "", "__0.00"},
      {1, "0", false, "This field cannot be zero or less than zero", "_0.00"},
      {1, "-5", false, "This field cannot be zero or less than zero", "-5.00"},
      {1, "5", true, "", "_5.00"},
      {2, "0", true, "", "_0.00"},
      {2, "-5", false, "This field cannot be less than zero", "-5.00"},
  };
  // Each case builds a fresh control and inserts FieidZero only when the case gives one. With
  // FieidZero set, the empty layout is one place shorter ("_0.00" against "__0.00"). Value 1
  // refuses zero and negatives; value 2 refuses only negatives. "-234.5" passes because the sign
  // takes the leftmost digit's place, leaving "-34.50".
  for (const Case& c : cases) {
    QVariantMap saved = fieldProperties();
    if (c.fieidZero >= 0) saved.insert(QStringLiteral("FieidZero"), c.fieidZero);
    auto control = create(&saved);
    ASSERT_NE(control, nullptr);
    control->set(kText, QString::fromLatin1(c.text));
    // Boxes from creating and setting are cleared, so only Validate's message is counted.
    dialogs.boxes.clear();
    EXPECT_EQ(control->call(kValidate).toBool(), c.passes) << c.fieidZero << " " << c.text;
    EXPECT_EQ(control->get(kText).toString(), b(c.after)) << c.fieidZero << " " << c.text;
    if (c.passes) {
      EXPECT_TRUE(dialogs.boxes.empty());
    } else {
      // A failure shows exactly one box with style 48 and the "MsgBox Error" title.
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text, QLatin1String(c.message));
      EXPECT_EQ(dialogs.boxes[0].style, 48);
      EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("MsgBox Error"));
    }
  }
}

TEST_F(DispatchTest, SavedPropertiesKeepOnlyWhatDiffersFromTheDefaults) {
  auto fresh = create();
  ASSERT_NE(fresh, nullptr);
  // A control created without properties saves only Text.
  EXPECT_EQ(fresh->saveProperties(), (QVariantMap{{"Text", ""}}))
      << "a new control: only its emptied text differs from the defaults";
  // The set itself is accepted even though the text stays empty.
  EXPECT_TRUE(fresh->set(kText, QStringLiteral("12"))) ;
  EXPECT_EQ(fresh->get(kText).toString(), QString()) << "no mask before the properties are read";

  auto loaded = field();
  ASSERT_NE(loaded, nullptr);
  const QVariantMap saved = loaded->saveProperties();
  // The keys come back sorted, and only the four non-default properties of the loaded field are
  // kept.
  EXPECT_EQ(saved.keys(), QStringList({"KeyPress13", "MaxDecimal", "MaxLen", "Text"}));
  EXPECT_EQ(saved.value("MaxLen"), QVariant(QStringLiteral("4"))) << "kept in the form it was set in";
  EXPECT_EQ(saved.value("KeyPress13").toInt(), 1);
  EXPECT_EQ(saved.value("Text").toString(), b("__0.00"));
  // With true, every property is saved: 14 entries against four.
  EXPECT_EQ(loaded->saveProperties(true).size(), 14);

  // A round trip through the saved properties gives the same control.
  QVariantMap more = fieldProperties();
  more.insert("BackColor", 0x00FFC0C0u);
  more.insert("Enabled", false);
  more.insert("ToolTipText", "Rate");
  auto first = create(&more);
  // The first control's saved map is assigned to more and used to build the second. Both must then
  // save the same map and read back the colour and the disabled state.
  auto second = create(&(more = first->saveProperties()));
  EXPECT_EQ(second->saveProperties(), first->saveProperties());
  EXPECT_EQ(second->get(QStringLiteral("BackColor")).toUInt(), 0x00FFC0C0u);
  EXPECT_FALSE(second->get(QStringLiteral("Enabled")).toBool());
}

TEST_F(DispatchTest, EverySetNotifiesItsPropertyByName) {
  auto control = field();
  ASSERT_NE(control, nullptr);
  // Records every propertyChanged signal so each set below can be checked for exactly one notice.
  QSignalSpy changed(control.get(), &platform::ActiveControl::propertyChanged);
  const QList<std::pair<const char*, QVariant>> puts = {
      {"SelStart", 1},      {"SelText", "1"},     {"Text", "5"},         {"ToolTipText", "t"},
      {"MaxDecimal", 3},    {"MaxLen", 6},        {"FieidZero", 1},      {"BackColor", 255},
      {"ForeColor", 0},     {"Enabled", true},    {"Font", QFont("Sans", 12)},
      {"BackStyle", 1},     {"SelLength", 2},     {"KeyPress13", 0}};
  for (const auto& [name, value] : puts) {
    // The spy is cleared before each put so that every set must emit exactly one notice carrying
    // its own name.
    changed.clear();
    EXPECT_TRUE(control->set(QLatin1String(name), value)) << name;
    ASSERT_EQ(changed.size(), 1) << name;
    EXPECT_EQ(changed[0][0].toString(), QLatin1String(name));
  }
  // Changing the numbers at run time does not rebuild the layout.
  control->set(kText, QStringLiteral("1.5"));
  EXPECT_EQ(control->get(kText).toString(), b("__1.50"));
  // Disabling greys the box whatever its colour; enabling gives the window colour back.
  control->set(QStringLiteral("BackColor"), 0x00FFC0C0u);
  control->set(QStringLiteral("Enabled"), false);
  // The colour read back is the grey, not the 0x00FFC0C0 set just before disabling.
  EXPECT_EQ(control->get(QStringLiteral("BackColor")).toUInt(), 0x00C0C0C0u);
  control->set(QStringLiteral("Enabled"), true);
  // After enabling, the colour is 0x80000005, not the colour set before disabling.
  EXPECT_EQ(control->get(QStringLiteral("BackColor")).toUInt(), 0x80000005u);
}

TEST_F(DispatchTest, TheMaskFollowsTheNumbersWhenItIsBuilt) {
  struct Case {
    const char* maxLen;
    const char* maxDecimal;
    int fieidZero;
    const char* empty;
  } cases[] = {
      {"4", "2", 0, "__0.00"},  {"4", "2", 1, "_0.00"},      {"4", "0", 0, "____0"},
      {"4", "02", 0, "__0"},  {"4", "2.0", 0, "__0"},       {"2", "2", 1, "___________________0.00"},
      {"30", "10", 0, "___________________0.0000000000"},     {"12", "11", 0, "_0"},
  };
  // Each triple is passed at creation and the empty text is compared. MaxDecimal strings that are
  // not plain digits, such as "02" and "2.0", give a layout with no decimal part.
  for (const Case& c : cases) {
    QVariantMap saved{{"MaxLen", c.maxLen}, {"MaxDecimal", c.maxDecimal}, {"FieidZero", c.fieidZero}};
    auto control = create(&saved);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->get(kText).toString(), b(c.empty)) << c.maxLen << " " << c.maxDecimal << " " << c.fieidZero;
  }
}

// A container shows a property of an enumerated type by name: the member's type names the
// enumeration, and the type information lists that enumeration's constants with their values.
TEST_F(DispatchTest, TheTypeInformationDescribesTheEnumerations) {
  QVariantMap saved = fieldProperties();
  saved.insert(QStringLiteral("FieidZero"), 2);
  // FieidZero is set to 2 so the lookup below must map it to a constant other than the first.
  auto control = create(&saved);
  ASSERT_NE(control, nullptr) << error.toStdString();
  IDispatch* dispatch = control->dispatch();
  ITypeInfoSource* types = nullptr;
  // The type information comes from the control's dispatch interface. QueryInterface adds a
  // reference, which is released at the end.
  ASSERT_EQ(dispatch->QueryInterface(IID_ITypeInfoSource, reinterpret_cast<void**>(&types)), S_OK);
  const MemberInfo* members = nullptr;
  int memberCount = 0;
  // The control's own member list is kept for finding each property's type below.
  ASSERT_EQ(types->GetTypeInfo(Guid::fromString(u"{FA51CE50-2A81-11D4-A031-00A024512ECF}"), &members, &memberCount), S_OK);

  const struct {
    const char* guid;
    const char* type;
    const char* property;  // the member of that type
    QList<QPair<QString, int>> constants;
    const char* shown;     // the name of the property's value
  } cases[] = {
      {"{FA51CE52-2A81-11D4-A031-00A024512ECF}", "AZero", "FieidZero",
       {{"Normal", 0}, {"Greate_Than", 1}, {"Greate_Equal", 2}}, "Greate_Equal"},
      {"{FA51CE53-2A81-11D4-A031-00A024512ECF}", "AKeyPress13", "KeyPress13", {{"Yes", 0}, {"No", 1}}, "No"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const MemberInfo* constants = nullptr;
    int count = -1;
    // Each enumeration has its own identifier and lists its constants, with dispId holding the
    // constant's value.
    ASSERT_EQ(types->GetTypeInfo(Guid::fromString(QString::fromLatin1(c.guid)), &constants, &count), S_OK);
    ASSERT_NE(constants, nullptr);
    QList<QPair<QString, int>> listed;
    for (int i = 0; i < count; ++i) {
      listed << qMakePair(QString::fromLatin1(constants[i].name), int(constants[i].dispId));
      EXPECT_STREQ(constants[i].type, c.type);
      EXPECT_EQ(constants[i].kinds, 0) << "a constant answers no call";
    }
    EXPECT_EQ(listed, c.constants);

    const MemberInfo* property = nullptr;
    for (int i = 0; i < memberCount; ++i)
      if (QLatin1String(members[i].name) == QLatin1String(c.property)) property = &members[i];
    ASSERT_NE(property, nullptr);
    EXPECT_STREQ(property->type, c.type);
    // The value read by the property's identifier is mapped back to a constant name. FieidZero 2
    // gives "Greate_Equal", and KeyPress13 1 from the field properties gives "No".
    const int value = control->get(property->dispId).toInt();
    QString shown;
    for (const auto& [name, v] : listed)
      if (v == value) shown = name;
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
  }
  const MemberInfo* none = nullptr;
  int count = -1;
  // An unknown identifier is refused; the outputs are reset to null and 0 from the -1 they held.
  EXPECT_EQ(types->GetTypeInfo(Guid::fromString(u"{FA51CE55-2A81-11D4-A031-00A024512ECF}"), &none, &count), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(count, 0);
  types->Release();
  dispatch->Release();
}

TEST_F(DispatchTest, TheFactoryRefusesWhatItDoesNotMakeAndTheLibraryStaysWhileUsed) {
  // Loads the built library directly so its two exports can be called without a registry.
  void* handle = dlopen(QFile::encodeName(library()).constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
  ASSERT_TRUE(getClassObject && canUnloadNow);

  const Guid clsid = Guid::fromString(QString::fromLatin1(kClsid));
  const Guid other = Guid::fromString(u"{FA51CE50-2A81-11D4-A031-00A024512ECF}");
  // The out pointer is preset to a non-null value, so the test sees that a refusal resets it to
  // null.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(&other, &IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(1);
  // The right class asked for an interface other than the factory is refused with E_NOINTERFACE.
  EXPECT_EQ(getClassObject(&clsid, &IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Holding only the factory does not keep the library loaded.
  EXPECT_EQ(canUnloadNow(), S_OK);
  IUnknown* object = nullptr;
  // Passing a non-null outer object asks for aggregation, which is refused without making an
  // object.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, reinterpret_cast<void**>(&object)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  const Guid unknown = Guid::fromString(u"{12345678-0000-0000-0000-000000000000}");
  EXPECT_EQ(factory->CreateInstance(nullptr, unknown, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
  // A create refused for an unknown interface leaves no live object behind.
  EXPECT_EQ(canUnloadNow(), S_OK) << "a refused instance is gone";

  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  // A live object keeps the library in use until its last reference, held here through IDispatch,
  // is released.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  object->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "one reference is left";
  dispatch->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);

  // A server lock keeps the library in use until it is unlocked.
  factory->LockServer(true);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  factory->LockServer(false);
  EXPECT_EQ(canUnloadNow(), S_OK);
  // The factory is released before the library is closed.
  factory->Release();
  dlclose(handle);
}

}  // namespace
}  // namespace numedit::test
