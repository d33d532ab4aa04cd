// Registration of the built library by the registration tool, creation by programmatic
// identifier from this program (which does not link the library), and what happens when the
// registration is missing, moved or removed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "ControlRegistration.h"
#include "NumeditFixture.h"
#include "platform/ComponentRegistry.h"
#include "platform/ProfileFile.h"

namespace numedit::test {
namespace {

using component::Registry;

// Whether the library file at `path` is loaded into this process.
bool loaded(const QString& path) {
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TEST_F(NumeditTest, TheLibraryExportsExactlyItsFourEntryPoints) {
  const QString symbols = run(QStringLiteral("nm"), {"-D", "--defined-only", library()});
  QStringList names;
  for (const QString& line : symbols.split(u'\n', Qt::SkipEmptyParts)) names << line.section(u' ', -1);
  names.sort();
  EXPECT_EQ(names, QStringList({"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                "DllUnregisterServer"}));
}

TEST_F(NumeditTest, WithoutRegistrationTheControlIsNotCreated) {
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("\"TallyboxProject_NB.MaskEdNum_NB\" is not registered")))
      << error.toStdString();
  EXPECT_TRUE(error.contains(registryFile())) << "names where it looked: " << error.toStdString();
  EXPECT_TRUE(dialogs.boxes.empty()) << "the caller decides what to show";
}

TEST_F(NumeditTest, TheToolRegistersTheBuiltLibraryForThisUser) {
  registerBuilt();
  EXPECT_TRUE(toolOutput.contains(library()));
  EXPECT_TRUE(registryFile().startsWith(config.path()));
  const QString cls = QStringLiteral("CLSID\\") + QLatin1String(kClsid);
  const QString progId = QStringLiteral("ProgID\\") + QLatin1String(kProgId);
  struct Entry {
    QString section;
    const char* key;
    QString value;
  } entries[] = {
      {progId, "CLSID", kClsid},
      {progId, "@", "MaskEdNum_NB"},
      {cls, "InprocServer32", library()},
      {cls, "ProgID", kProgId},
      {cls, "Control", "1"},
      {cls, "MiscStatus", "131473"},
      {cls, "ToolboxBitmap32", library() + ",30000"},
      {cls, "TypeLib", "{FA51CE4F-2A81-11D4-A031-00A024512ECF}"},
      {cls, "Version", "1.0"},
      {"TypeLib\\{FA51CE4F-2A81-11D4-A031-00A024512ECF}\\1.0", "@", "Mask Edit Number NB"},
      {"TypeLib\\{FA51CE4F-2A81-11D4-A031-00A024512ECF}\\1.0", "Path", library()},
      {"Interface\\{FA51CE50-2A81-11D4-A031-00A024512ECF}", "@", "_MaskEdNum_NB"},
      {"Interface\\{FA51CE54-2A81-11D4-A031-00A024512ECF}", "@", "__MaskEdNum_NB"},
  };
  for (const Entry& e : entries)
    EXPECT_EQ(Registry::value(e.section, QLatin1String(e.key)), e.value) << e.section.toStdString() << " " << e.key;
  EXPECT_EQ(platform::ActiveControl::registeredLibrary(QLatin1String(kProgId)), library());
  // Registering again changes nothing.
  const QByteArray once = registryBytes();
  registerBuilt();
  EXPECT_EQ(registryBytes(), once);
}

TEST_F(NumeditTest, AProgramThatDoesNotLinkTheLibraryCreatesTheControlByItsIdentifier) {
  const QString dynamic = run(QStringLiteral("readelf"), {"-d", QCoreApplication::applicationFilePath()});
  ASSERT_TRUE(dynamic.contains(QStringLiteral("NEEDED"))) << "readelf ran";
  EXPECT_FALSE(dynamic.contains(QStringLiteral("tallybox"))) << dynamic.toStdString();

  registerBuilt();
  auto control = create();
  ASSERT_NE(control, nullptr) << error.toStdString();
  EXPECT_TRUE(loaded(library()));
  EXPECT_EQ(control->libraryPath(), library());
  // The code that made the object is the registered file.
  void* handle = dlopen(QFile::encodeName(library()).constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(dlsym(handle, "DllGetClassObject"), &info), 0);
  EXPECT_EQ(QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath(), library());
  dlclose(handle);
  EXPECT_EQ(control->widget()->parentWidget(), window.get());
  EXPECT_NE(control->widget()->findChild<QWidget*>(QStringLiteral("txtNumber")), nullptr);

  // What the library carries for containers: its toolbox picture, version block and types.
  const QImage bitmap(QStringLiteral(":/Tallybox/BITMAP/30000"));
  EXPECT_EQ(bitmap.size(), QSize(16, 15));
  QFile version(QStringLiteral(":/Tallybox/VERSION/1"));
  ASSERT_TRUE(version.open(QIODevice::ReadOnly));
  const QByteArray block = version.readAll();
  EXPECT_TRUE(block.contains("FileVersion=3.00") && block.contains("OLESelfRegister"));
  EXPECT_TRUE(block.contains("This Control Use for Numeric data"));
  component::IDispatch* dispatch = control->dispatch();
  component::ITypeInfoSource* types = nullptr;
  ASSERT_EQ(dispatch->QueryInterface(component::IID_ITypeInfoSource, reinterpret_cast<void**>(&types)), component::S_OK);
  const component::MemberInfo* members = nullptr;
  int count = 0;
  ASSERT_EQ(types->GetTypeInfo(component::Guid::fromString(u"{FA51CE50-2A81-11D4-A031-00A024512ECF}"), &members, &count), component::S_OK);
  ASSERT_EQ(count, 19);
  EXPECT_STREQ(members[0].name, "Get_MaskDecimal");
  EXPECT_STREQ(members[3].help, "Returns/sets the text contained in the control.");
  ASSERT_EQ(types->GetTypeInfo(component::Guid::fromString(u"{FA51CE54-2A81-11D4-A031-00A024512ECF}"), &members, &count), component::S_OK);
  ASSERT_EQ(count, 8);
  EXPECT_STREQ(members[7].name, "MouseUp");
  types->Release();
  dispatch->Release();
}

TEST_F(NumeditTest, AMovedLibraryIsReportedNotLoaded) {
  // A copy of its own, registered and then renamed: the path really comes from the registry.
  const QString copy = scratch.filePath(QStringLiteral("libtallybox.so"));
  ASSERT_TRUE(QFile::copy(library(), copy));
  ASSERT_EQ(ctlreg({copy}), 0) << toolOutput.toStdString();
  EXPECT_EQ(platform::ActiveControl::registeredLibrary(QLatin1String(kProgId)), copy);
  ASSERT_TRUE(QFile::rename(copy, scratch.filePath(QStringLiteral("libtallybox-old.so"))));
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("was not found:\n") + copy)) << error.toStdString();
  EXPECT_FALSE(loaded(copy));
}

TEST_F(NumeditTest, OnlyASafeRegisteredPathIsLoaded) {
  const QString cls = QStringLiteral("CLSID\\") + QLatin1String(kClsid);
  registerBuilt();
  const QString copy = scratch.filePath(QStringLiteral("libtallybox.so"));
  ASSERT_TRUE(QFile::copy(library(), copy));
  ASSERT_EQ(ctlreg({copy}), 0);
  QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOther);
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("Other users can change it."))) << error.toStdString();
  // A relative path (as someone editing the file might write) is never looked up.
  ASSERT_TRUE(platform::ProfileFile::write(registryFile(), cls.toUtf8(), "InprocServer32", "libtallybox.so"));
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("not absolute"))) << error.toStdString();
  // Not a library at all.
  const QString text = scratch.filePath(QStringLiteral("notes.so"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a library");
  f.close();
  ASSERT_TRUE(platform::ProfileFile::write(registryFile(), cls.toUtf8(), "InprocServer32", QFile::encodeName(text)));
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("could not be loaded"))) << error.toStdString();
  EXPECT_FALSE(loaded(copy));
}

// Anyone but the owner able to change the library, or to swap it or a folder or link on the
// way to it, keeps it out; each case says which. A sticky folder lets others add entries but
// not replace this one. "Another user" is made with chown, so those cases need root. Each
// library is registered while its layout is safe (the tool refuses an unsafe one) and the
// layout changed afterwards, as it may be on a machine.
TEST_F(NumeditTest, ALibraryOthersCanChangeIsNotLoaded) {
  constexpr uid_t kOther = 65534;
  enum class Link {
    None,
    Direct,         // registered as a link (in a safe folder) to the file
    ThroughOpen,    // registered as a link to a link in a world-writable folder
    OthersDirect,   // like Direct, the link belonging to another user
  };
  struct Case {
    const char* name;
    mode_t file;
    mode_t folder;  // the folder the file is in
    Link link;
    const char* refusal;  // "" when it loads
    uid_t folderOwner = getuid();
    mode_t parent = 0755;  // the folder that holds `folder`
  } cases[] = {
      {"group-writable file", 0775, 0755, Link::None, "Its group can change it."},
      {"world-writable file", 0757, 0755, Link::None, "Other users can change it."},
      {"group-writable folder", 0755, 0775, Link::None, "can be changed by its group."},
      {"world-writable folder", 0755, 0777, Link::None, "Other users can change the folder it is in"},
      {"world-writable folder behind a link", 0755, 0777, Link::Direct, "Other users can change the folder it is in"},
      {"sticky world-writable folder", 0755, 01777, Link::None, ""},
      {"safe file behind a link", 0755, 0755, Link::Direct, ""},
      {"folder of another user", 0755, 0755, Link::None, "The folder it is in (%1) belongs to another user.", kOther},
      {"sticky folder of another user", 0755, 01777, Link::None, "belongs to another user.", kOther},
      {"world-writable parent", 0755, 0755, Link::None, "Other users can change the folder %2 on the way to it.",
       getuid(), 0777},
      {"group-writable parent", 0755, 0755, Link::None, "The folder %2 on the way to it can be changed by its group.",
       getuid(), 0775},
      {"sticky world-writable parent", 0755, 0755, Link::None, "", getuid(), 01777},
      {"link through a world-writable folder", 0755, 0755, Link::ThroughOpen,
       "Other users can change the folder %3 on the way to it."},
      {"link of another user", 0755, 0755, Link::OthersDirect, "The link %4 on the way to it belongs to another user."},
  };
  const QString cls = QStringLiteral("CLSID\\") + QLatin1String(kClsid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool asOther = c.folderOwner != getuid() || c.link == Link::OthersDirect;
    if (asOther && geteuid() != 0) {
      std::printf("skipped without root: %s\n", c.name);
      continue;
    }
    const QString tag = QString::fromLatin1(c.name).replace(u' ', u'-');
    const QString parent = scratch.filePath(tag);
    const QString folder = parent + QStringLiteral("/lib");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/libtallybox.so");
    ASSERT_TRUE(QFile::copy(library(), copy));
    ASSERT_EQ(ctlreg({copy}), 0) << toolOutput.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), c.file), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwner, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), c.parent), 0);
    QString registered = copy;
    const QString open = scratch.filePath(tag + QStringLiteral("-open"));
    if (c.link != Link::None) {
      QString target = copy;
      if (c.link == Link::ThroughOpen) {
        ASSERT_TRUE(QDir().mkpath(open));
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        target = open + QStringLiteral("/middle.so");
        ASSERT_TRUE(QFile::link(copy, target));
      }
      registered = scratch.filePath(tag + QStringLiteral(".so"));
      ASSERT_TRUE(QFile::link(target, registered));
      if (c.link == Link::OthersDirect)
        ASSERT_EQ(::lchown(QFile::encodeName(registered).constData(), kOther, gid_t(-1)), 0);
      ASSERT_TRUE(platform::ProfileFile::write(registryFile(), cls.toUtf8(), "InprocServer32",
                                               QFile::encodeName(registered)));
    }
    auto control = create();
    if (*c.refusal) {
      // %1 the file's folder, %2 its parent, %3 the world-writable folder, %4 the registered path.
      QString refusal = QString::fromLatin1(c.refusal);
      refusal.replace(QLatin1String("%1"), folder).replace(QLatin1String("%2"), parent);
      refusal.replace(QLatin1String("%3"), open).replace(QLatin1String("%4"), registered);
      EXPECT_EQ(control, nullptr);
      EXPECT_TRUE(error.contains(QStringLiteral("was not loaded:\n") + registered)) << error.toStdString();
      EXPECT_TRUE(error.contains(refusal)) << error.toStdString();
      EXPECT_FALSE(loaded(copy));
    } else {
      EXPECT_NE(control, nullptr) << error.toStdString();
      EXPECT_TRUE(loaded(copy));
    }
  }
}

// Library copies laid out for the tool's check, and the tool run with the dynamic loader naming
// every file it loads, so that its output shows whether it ran any of a library.
class ToolCheckTest : public NumeditTest {
 protected:
  int watchedCtlreg(const QStringList& args) { return ctlreg(args, {QStringLiteral("LD_DEBUG=files")}); }
  bool toolLoaded(const QString& file) const { return toolOutput.contains(QStringLiteral("file=") + file + QStringLiteral(" [")); }

  // A copy of the built library in its own folder scratch/<tag>/ with the modes given, and,
  // with `linkFolder`, a link to it in a folder scratch/<tag>-link/ of that mode. The path
  // to name the library by: the link, or the copy.
  QString layout(const QString& tag, mode_t file, mode_t folder, mode_t linkFolder = 0) {
    const QString dir = scratch.filePath(tag);
    copy = dir + QStringLiteral("/libtallybox.so");
    links = scratch.filePath(tag + QStringLiteral("-link"));
    EXPECT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(QFile::copy(library(), copy));
    EXPECT_EQ(::chmod(QFile::encodeName(copy).constData(), file), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(dir).constData(), folder), 0);
    if (!linkFolder) return copy;
    const QString link = links + QStringLiteral("/libtallybox.so");
    EXPECT_TRUE(QDir().mkpath(links));
    EXPECT_EQ(::chmod(QFile::encodeName(links).constData(), linkFolder), 0);
    EXPECT_TRUE(QFile::link(copy, link));
    return link;
  }
  // A reason with %1 standing for the copy's folder and %2 for the folder of its link.
  QString reason(const char* text) const {
    return QString::fromLatin1(text).replace(QLatin1String("%1"), QFileInfo(copy).path()).replace(QLatin1String("%2"), links);
  }
  // Someone else's entries, there before each case.
  void seedRegistry() {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registryFile()).absolutePath()));
    ASSERT_TRUE(platform::ProfileFile::write(registryFile(), "ProgID\\Other.Thing", "CLSID",
                                             "{00000000-0000-0000-0000-000000000001}"));
    ASSERT_TRUE(platform::ProfileFile::write(registryFile(), "CLSID\\{00000000-0000-0000-0000-000000000001}",
                                             "InprocServer32", "/usr/lib/libother.so"));
  }

  QString copy;   // the library file of the last layout
  QString links;  // the folder of its link
};

// Before it loads a library, the tool makes the program's own check: a layout the program
// would refuse is neither loaded nor registered, and the tool gives the program's reason;
// beside each, a safe layout of its kind is registered and the program loads it. The layouts
// are unsafe by their modes alone, so they hold when the tests run as root.
TEST_F(ToolCheckTest, TheToolRefusesALibraryTheProgramWouldNotLoad) {
  struct Case {
    const char* name;
    mode_t file;
    mode_t folder;        // the folder the file is in
    mode_t linkFolder;    // not 0: the library is named through a link in a folder of this mode
    const char* refusal;  // "" when it is registered; %1 the file's folder, %2 the link's
  } cases[] = {
      {"group-writable file", 0775, 0755, 0, "Its group can change it."},
      {"other-writable file", 0757, 0755, 0, "Other users can change it."},
      {"file only its owner can change", 0755, 0755, 0, ""},
      {"other-writable folder", 0755, 0777, 0, "Other users can change the folder it is in (%1)."},
      {"sticky other-writable folder", 0755, 01777, 0, ""},
      {"link through an other-writable folder", 0755, 0755, 0777,
       "Other users can change the folder %2 on the way to it."},
      {"link through a sticky folder", 0755, 0755, 01777, ""},
  };
  seedRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString named = layout(QString::fromLatin1(c.name).replace(u' ', u'-'), c.file, c.folder, c.linkFolder);
    const QByteArray before = registryBytes();
    const int status = watchedCtlreg({named});
    if (*c.refusal) {
      EXPECT_EQ(status, 4) << toolOutput.toStdString();
      EXPECT_TRUE(toolOutput.contains(named + u'\n' + reason(c.refusal) + u'\n')) << toolOutput.toStdString();
      EXPECT_FALSE(toolLoaded(copy)) << toolOutput.toStdString();
      EXPECT_EQ(registryBytes(), before);
    } else {
      EXPECT_EQ(status, 0) << toolOutput.toStdString();
      EXPECT_TRUE(toolLoaded(copy)) << "the watch sees a load: " << toolOutput.toStdString();
      EXPECT_EQ(platform::ActiveControl::registeredLibrary(QLatin1String(kProgId)), copy);
      EXPECT_NE(create(), nullptr) << error.toStdString();
      EXPECT_TRUE(loaded(copy));
    }
  }
}

// Unregistering a library the program would refuse removes its entries without running it:
// the tool removes from the registry exactly what the library's own unregistration removes,
// whether the library is named as it was registered or through a link.
TEST_F(ToolCheckTest, UnregisteringARefusedLibraryRemovesItsEntriesWithoutLoadingIt) {
  struct Case {
    const char* name;
    mode_t file;          // set after the library is registered
    mode_t linkFolder;    // not 0: unregistered through a link in a folder of this mode
    const char* refusal;  // %2 the link's folder
  } cases[] = {
      {"other-writable file", 0757, 0, "Other users can change it."},
      {"link through an other-writable folder", 0755, 0777, "Other users can change the folder %2 on the way to it."},
  };
  seedRegistry();
  const QByteArray before = registryBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString named = layout(QString::fromLatin1(c.name).replace(u' ', u'-'), 0755, 0755, c.linkFolder);
    ASSERT_EQ(ctlreg({copy}), 0) << toolOutput.toStdString();
    ASSERT_EQ(platform::ActiveControl::registeredLibrary(QLatin1String(kProgId)), copy);
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), c.file), 0);
    EXPECT_EQ(watchedCtlreg({QStringLiteral("-u"), named}), 0) << toolOutput.toStdString();
    EXPECT_TRUE(toolOutput.contains(named + u'\n' + reason(c.refusal) + u'\n')) << toolOutput.toStdString();
    EXPECT_FALSE(toolLoaded(copy)) << toolOutput.toStdString();
    EXPECT_EQ(registryBytes(), before);
    EXPECT_EQ(create(), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("is not registered"))) << error.toStdString();
  }
}

TEST_F(ToolCheckTest, UnregisteringRemovesExactlyItsOwnEntries) {
  seedRegistry();
  const QByteArray before = registryBytes();
  registerBuilt();
  ASSERT_NE(registryBytes(), before);
  ASSERT_EQ(ctlreg({"-u", library()}), 0) << toolOutput.toStdString();
  EXPECT_EQ(registryBytes(), before);
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("is not registered")));
}

TEST_F(NumeditTest, TheToolRefusesWhatItCannotRegister) {
  EXPECT_EQ(ctlreg({}), 1);
  EXPECT_EQ(ctlreg({scratch.filePath(QStringLiteral("missing.so"))}), 2);
  EXPECT_EQ(ctlreg({ctlregProgram()}), 2) << "not a library";
  EXPECT_FALSE(QFileInfo::exists(registryFile()));
}

}  // namespace
}  // namespace numedit::test
