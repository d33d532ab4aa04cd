// Every table window on hostile configuration files: the full-size configuration with its counts,
// row keys and fields made negative, huge, non-numeric or empty, its records cut, stretched or
// filled with separators and control characters, sections dropped or repeated, a 5 MB file and a
// read-only one. Each window opens through the command tree and is saved: it opens (a guard ends
// the program when it does not), and its save leaves every other section byte for byte, or
// refuses and leaves the whole file as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "HostileFiles.h"
#include "OtherWriter.h"
#include "PlainUser.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "shell/Globals.h"
#include "tables/system/frmBillingMode.h"
#include "tables/system/frmSetIP.h"

namespace {

// Ends the test program when a step takes longer than any window may: a window that hangs on
// its file must not hang the suite. The limit is far above what a window needs (under the
// sanitizers as well), so only a runaway loop reaches it.
class Watchdog {
 public:
  Watchdog(std::string what, std::chrono::seconds limit) : what_(std::move(what)) {
    thread_ = std::thread([this, limit] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "HANG: %s did not finish within %lld s\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

constexpr std::chrono::seconds kGuard{30};

// A table window of the command tree and the sections its save may change: its own tables and
// the references other tables hold to its rows. Names in lower case.
struct TableWindow {
  const char* formName;
  QStringList sections;
};

QStringList names(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* n : list) out << QString::fromLatin1(n).toLower();
  return out;
}

const std::vector<TableWindow>& tableWindows() {
  static const std::vector<TableWindow> w = {
      {"frmExtension", names({"Assign", "Name", "Port_Def", "HuntGroup", "BOSS", "DIDRedirect", "Incoming_List", "Account"})},
      {"frmPortDef", names({"Port_Def", "Assign", "Name", "Group_Out", "E1Map", "BOSS", "Account", "Incoming_List", "HuntGroup", "DIDRedirect"})},
      {"frmPortConfigDefine", names({"PortConfig"})},
      {"frmBoss", names({"BOSS"})},
      {"frmLinkTrunk", names({"LinkTrunk"})},
      {"frmDialPhone", names({"DialPhone"})},
      {"frmCallFW", names({"Port_Def"})},
      {"frmVMBox", names({"Port_Def"})},
      {"frmAccount", names({"Account"})},
      {"frmGroupOfHunt", names({"HuntGroup"})},
      {"frmIncomingLst", names({"Incoming_List", "Port_Def"})},
      {"frmTenan", names({"Tenan"})},
      {"frmRouteMap", names({"Route_Map_Digit"})},
      {"frmRoute", names({"Route", "Route_List", "Route_Map_Digit", "DIDRedirect"})},
      {"frmGroupOut", names({"Group_Out", "Route"})},
      {"frmE1Map", names({"E1Map", "DIDRedirect", "E1Number"})},
      {"frmE1Numbering", names({"E1Number"})},
      {"frmDIDRedirect", names({"DIDRedirect"})},
      {"frmClassDigit", names({"COR", "COR_Group", "PortConfig"})},
      {"frmCORGroup", names({"COR_Group", "PortConfig"})},
      {"frmSystemConfig", names({"SystemConfig"})},
      {"frmVMCallBack", names({"VMCallBack"})},
      {"frmPABXMode", names({"SystemConfig"})},
      {"frmBillingMode", names({"SystemConfig"})},
      {"frmMiniBar", names({"MiniBar"})},
      {"frmRunScript", names({"RunScript"})},
      {"frmSetRoute", names({"TblRoute"})},
      {"frmSetIP", names({"IP"})},
      {"frmSetupKey", names({"Key", "DSS"})},
  };
  return w;
}

class HostileFileTest : public WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // The full-size configuration, made once for the whole program.
  static const QByteArray& base() {
    static const QByteArray bytes = [] {
      QTemporaryDir tmp;
      const fixture::FullFixture f = fixture::WriteFullFixture(tmp.filePath(QStringLiteral("base.tov")), 3);
      QFile in(f.path);
      return f.written && in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    return bytes;
  }

  // Closes the open window without saving, so the next file opens on a clean shell.
  void closeWindow(QWidget* w) {
    DataChanged = false;
    if (auto* form = qobject_cast<EditorForm*>(w)) form->cmdCancel_Click();
    pumpDeletes();
  }

  // Presses the window's save: its OK button, or Cancel and Yes to the save question.
  void save(EditorForm* form) {
    DataChanged = true;
    // A hostile file may raise questions during the save ("There are repeat ..."): each is
    // answered Yes, so the save runs as far as it can.
    for (int i = 0; i < 8; ++i) answerNext(platform::vbYes);
    if (form->cmdOK) QTest::mouseClick(form->cmdOK, Qt::LeftButton);
    else QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    dialogs.answers.clear();
  }

  // Writes `bytes` at `path` (folders made), opens it through File/Open (the open file closed
  // first) and then the window.
  EditorForm* openOn(const QString& formName, const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    file = path;
    if (!ConfigFilePath.isEmpty()) trigger(QStringLiteral("mnu_close"));  // Open waits for Close
    openThroughMenu(path);
    EXPECT_EQ(ConfigFilePath, path) << "File/Open refused the file";
    return ConfigFilePath == path ? qobject_cast<EditorForm*>(openWidget(formName)) : nullptr;
  }

  // Types `octet` over the last octet of the IP PBX window's address, as the user does.
  static void editLastOctet(frmSetIP* form, const QString& octet) {
    QLineEdit* box = form->txtIP_Port[3];
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, octet);
    ASSERT_EQ(box->text(), octet);
    ASSERT_TRUE(DataChanged);
  }

  // After a refused save of the IP PBX window: puts the file back as `bytes` (a new file, as
  // another program writes it) and saves again. The edit the window kept is written, and the
  // window closes.
  void savedWhenBack(frmSetIP* form, const QByteArray& bytes, const QString& octet) {
    EXPECT_EQ(form->txtIP_Port[3]->text(), octet) << "the edit was dropped";
    const QString back = file + QStringLiteral(".back");
    {
      QFile out(back);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(bytes);
    }
    QFile::remove(file);
    ASSERT_TRUE(QFile::rename(back, file));
    const size_t boxes = dialogs.boxes.size();
    save(form);
    // Cancel's save question alone: no refusal this time.
    EXPECT_EQ(dialogs.boxes.size(), boxes + 1) << dialogs.boxes.back().text.toStdString();
    EXPECT_TRUE(dialogs.boxes.back().text.startsWith(QStringLiteral("Data was change")));
    EXPECT_EQ(live(QStringLiteral("frmSetIP")), nullptr);
    EXPECT_EQ(GetField(readKey(QStringLiteral("IP"), QStringLiteral("IP")), 4), octet);
    if (QWidget* open = live(QStringLiteral("frmSetIP"))) closeWindow(open);
  }

  // The file as it is after the window saved it unedited (closed again when it refused).
  QByteArray savedUnedited(const QString& formName, const QString& path, const QByteArray& bytes) {
    EditorForm* form = openOn(formName, path, bytes);
    if (!form) return {};
    save(form);
    if (QWidget* open = live(formName)) closeWindow(open);
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
};

// The configuration of `good` with every count ("Max", "Now", "Max_Group_Out") spelt by `spell`.
QByteArray withCounts(const QByteArray& good, const std::function<QByteArray(qlonglong)>& spell) {
  QList<QByteArray> lines = good.split('\n');
  for (QByteArray& line : lines) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0 || !fixture::IsCountKey(QString::fromLatin1(line.left(eq).trimmed()))) continue;
    bool ok = false;
    const qlonglong n = line.mid(eq + 1).trimmed().toLongLong(&ok);
    if (ok) line = line.left(eq + 1) + spell(n) + (line.endsWith('\r') ? "\r" : "");
  }
  return lines.join('\n');
}

quint64 inodeOf(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_P(HostileFileTest, OpensAndSavesOnlyItsOwnSections) {
  const TableWindow& tw = tableWindows()[static_cast<size_t>(GetParam())];
  const QString formName = QString::fromLatin1(tw.formName);
  ASSERT_FALSE(base().isEmpty());
  qint64 slowest = 0;
  QString slowestFile;
  for (const hostile::HostileFile& h : hostile::HostileFiles(base())) {
    SCOPED_TRACE(h.name);
    file = dir.filePath(QStringLiteral("hostile.tov"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(file);
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(h.bytes);
    }
    if (h.readOnly) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    openThroughMenu(file);
    ASSERT_EQ(ConfigFilePath, file);
    const QByteArray before = fileBytes();

    QElapsedTimer timer;
    timer.start();
    QWidget* w = nullptr;
    {
      Watchdog guard(tw.formName + std::string(" opening ") + h.name, kGuard);
      w = openWidget(formName);
    }
    if (timer.elapsed() > slowest) {
      slowest = timer.elapsed();
      slowestFile = QString::fromStdString(h.name);
    }
    auto* form = qobject_cast<EditorForm*>(w);
    ASSERT_NE(form, nullptr);
    // What the window's load itself wrote (Billing Mode repairs a country code) counts as its own.
    const QByteArray opened = fileBytes();

    const size_t boxesBefore = dialogs.boxes.size();
    {
      Watchdog guard(tw.formName + std::string(" saving ") + h.name, kGuard);
      save(form);
    }
    const bool stillOpen = live(formName) != nullptr;
    const QByteArray after = fileBytes();
    if (stillOpen) {
      // A refused save says why and writes nothing.
      EXPECT_GT(dialogs.boxes.size(), boxesBefore) << "the save neither closed the window nor said why";
      EXPECT_TRUE(after == opened) << "a refused save changed the file";
      closeWindow(live(formName));
    }
    EXPECT_EQ(hostile::ChangedSections(hostile::SplitSections(before), hostile::SplitSections(after), tw.sections),
              QStringList())
        << "sections changed outside " << tw.formName;
    // The saved file opens again.
    if (!after.isEmpty()) EXPECT_TRUE(after.contains("[Chk_Tovrin]"));
  }
  std::printf("%s: slowest open %lld ms (%s)\n", tw.formName, static_cast<long long>(slowest),
              slowestFile.toStdString().c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, HostileFileTest, ::testing::Range(0, static_cast<int>(tableWindows().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(tableWindows()[static_cast<size_t>(info.param)].formName);
                         });

// A configuration file reached through a linked folder is saved where the system opened it:
// ".." behind a folder link is the link target's parent, and a relative link inside a linked
// folder points from the folder it really lies in. A decoy where a join of the texts would lead
// stays untouched; without one, File/Open still takes the file.
TEST_P(HostileFileTest, SavesTheFileTheSystemOpensBehindALinkedFolder) {
  const QString formName = QString::fromLatin1(tableWindows()[static_cast<size_t>(GetParam())].formName);
  ASSERT_FALSE(base().isEmpty());
  const struct {
    const char* what;
    const char* open;      // the path opened, from the case's folder
    const char* fileLink;  // when set, real/sub/cfg.tov is a link to it
    bool decoy;            // a file where the texts' join leads (the case's own folder)
  } cases[] = {
      {"'..' behind a folder link, decoy beside the link", "lnk/../cfg.tov", nullptr, true},
      {"'..' behind a folder link, nothing beside the link", "lnk/../cfg.tov", nullptr, false},
      {"relative link in a linked folder, decoy beside the link", "lnk/cfg.tov", "../cfg.tov", true},
      {"relative link in a linked folder, nothing beside the link", "lnk/cfg.tov", "../cfg.tov", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QDir root(dir.filePath(QStringLiteral("paths%1").arg(++n)));
    const QString real = root.filePath(QStringLiteral("real/cfg.tov"));
    const QString decoy = root.filePath(QStringLiteral("cfg.tov"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("real/sub"))));
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(root.filePath(QStringLiteral("lnk"))).constData()), 0);
    if (c.fileLink)
      ASSERT_EQ(::symlink(c.fileLink, QFile::encodeName(root.filePath(QStringLiteral("real/sub/cfg.tov"))).constData()), 0);
    if (c.decoy) {
      QFile out(decoy);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(base());
    }
    {
      QFile out(real);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(base());
    }
    const quint64 realBefore = inodeOf(real), decoyBefore = inodeOf(decoy);
    const QString path = root.filePath(QString::fromLatin1(c.open));
    file = path;
    if (!ConfigFilePath.isEmpty()) trigger(QStringLiteral("mnu_close"));  // Open waits for Close
    openThroughMenu(path);
    ASSERT_EQ(ConfigFilePath, path) << "File/Open refused a file the system opens: "
                                    << (dialogs.boxes.empty() ? std::string() : dialogs.boxes.back().text.toStdString());
    auto* form = qobject_cast<EditorForm*>(openWidget(formName));
    ASSERT_NE(form, nullptr);
    save(form);
    EXPECT_EQ(live(formName), nullptr) << "the save was refused";
    EXPECT_NE(inodeOf(real), realBefore) << "the file that was opened was not written";
    EXPECT_EQ(inodeOf(decoy), decoyBefore) << "the save wrote another file";
    if (QWidget* open = live(formName)) closeWindow(open);
  }
}

// A save without edits reads the file alike whatever line ends it uses (CR LF, LF, CR, LF CR),
// with a byte-order mark (UTF-8 or UTF-16) or a stray CR before a header, and with its counts written in
// hexadecimal or octal: it leaves every key as the same save leaves it in the plain file.
TEST_P(HostileFileTest, ASaveWithoutEditsReadsEveryLineEndHeaderAndCountAlike) {
  const QString formName = QString::fromLatin1(tableWindows()[static_cast<size_t>(GetParam())].formName);
  ASSERT_FALSE(base().isEmpty());
  auto replaced = [](const char* from, const char* to) {
    return [from, to](QByteArray b) { return b.replace(from, to); };
  };
  const struct {
    const char* what;
    std::function<QByteArray(QByteArray)> make;
    std::function<QByteArray(qlonglong)> count;  // how the variant spells a count, when it does
  } variants[] = {
      {"LF CR line ends", replaced("\r\n", "\n\r"), nullptr},
      {"LF line ends", replaced("\r\n", "\n"), nullptr},
      {"CR line ends", replaced("\r\n", "\r"), nullptr},
      {"byte-order mark at the start", [](QByteArray b) { return "\xEF\xBB\xBF" + b; }, nullptr},
      {"byte-order mark before [Port_Def]", replaced("\r\n[Port_Def]", "\r\n\xEF\xBB\xBF[Port_Def]"), nullptr},
      {"UTF-16 mark FF FE before [Port_Def]", replaced("\r\n[Port_Def]", "\r\n\xFF\xFE[Port_Def]"), nullptr},
      {"UTF-16 mark FE FF before [Port_Def]", replaced("\r\n[Port_Def]", "\r\n\xFE\xFF[Port_Def]"), nullptr},
      {"stray CR before [RunScript]", replaced("\r\n[RunScript]", "\r\n\r[RunScript]"), nullptr},
      {"counts in hexadecimal", nullptr, [](qlonglong n) { return "&H" + QByteArray::number(n, 16).toUpper(); }},
      {"counts in octal", nullptr, [](qlonglong n) { return "&O" + QByteArray::number(n, 8); }},
  };
  const QString plain = dir.filePath(QStringLiteral("plain.tov"));
  savedUnedited(formName, plain, base());
  const fixture::Sections expected = fixture::ReadSections(plain);
  ASSERT_FALSE(expected.isEmpty());
  int n = 0;
  for (const auto& v : variants) {
    SCOPED_TRACE(v.what);
    const QString path = dir.filePath(QStringLiteral("variant%1.tov").arg(++n));
    savedUnedited(formName, path, v.make ? v.make(base()) : withCounts(base(), v.count));
    QStringList differ;
    for (auto s = expected.begin(); s != expected.end(); ++s) {
      for (auto k = s->begin(); k != s->end(); ++k) {
        const QString got = ReadKey(path, s.key(), k.key());
        const bool same = got == *k || (v.count && fixture::IsCountKey(k.key()) &&
                                          got == QString::fromLatin1(v.count(k->toLongLong())));
        if (!same) differ << s.key() + u'/' + k.key() + u'=' + got + QStringLiteral(" (") + *k + u')';
      }
    }
    EXPECT_EQ(differ.mid(0, 5), QStringList()) << differ.size() << " keys differ";
  }
}

// A save that cannot be made keeps the window open with its edits and says why: the loop of
// links, the file nobody let the user read, the read-only file, the named pipe put in its place,
// the file that is gone, the file without its marker, also when another program emptied it or
// renamed one without the marker over it while the save ran. The file stays as it is.
TEST_P(HostileFileTest, ARefusedSaveSaysWhyAndKeepsTheEdits) {
  const QString formName = QString::fromLatin1(tableWindows()[static_cast<size_t>(GetParam())].formName);
  ASSERT_FALSE(base().isEmpty());
  const QString path = dir.filePath(QStringLiteral("refused.tov"));
  const QByteArray native = QFile::encodeName(path);
  auto cannotWriteBecause = [&](const QString& reason) {
    return QStringLiteral("Cannot write file ") + path + QStringLiteral("\r\n") + reason +
           QStringLiteral("\r\nThe changes were not saved.");
  };
  auto cannotWrite = [&](int error) { return cannotWriteBecause(QString::fromLocal8Bit(std::strerror(error))); };
  auto replaceBy = [&](const QByteArray& bytes, mode_t mode) {
    const QByteArray other = native + ".other";
    QFile out(QFile::decodeName(other));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    ASSERT_EQ(::chmod(other.constData(), mode), 0);
    ASSERT_EQ(::rename(other.constData(), native.constData()), 0);
  };
  const QString lostMarker =
      QStringLiteral("The file %1 is no longer a configuration file (its [Chk_Tovrin] marker is gone).\r\n"
                     "The changes were not saved.").arg(path);
  const struct {
    const char* what;
    std::function<void()> change;  // what another program did while the window was open
    QString message;
    bool duringTheSave = false;  // it did it after the save's first write, not before the save
  } cases[] = {
      {"the path became a loop of links",
       [&] {
         ::unlink(native.constData());
         ASSERT_EQ(::symlink("loop.tov", native.constData()), 0);
         ASSERT_EQ(::symlink("refused.tov", QFile::encodeName(dir.filePath(QStringLiteral("loop.tov"))).constData()), 0);
       },
       cannotWrite(ELOOP)},
      {"replaced by a file the user cannot read", [&] { replaceBy(base(), 0200); }, cannotWrite(EACCES)},
      {"made read-only", [&] { ASSERT_EQ(::chmod(native.constData(), 0444), 0); }, cannotWrite(EACCES)},
      {"replaced by a named pipe",
       [&] {
         ASSERT_EQ(::unlink(native.constData()), 0);
         ASSERT_EQ(::mkfifo(native.constData(), 0644), 0);
       },
       cannotWriteBecause(QStringLiteral("Is a named pipe (FIFO)"))},
      {"removed", [&] { ASSERT_EQ(::unlink(native.constData()), 0); },
       QStringLiteral("The file %1 no longer exists.\r\nThe changes were not saved.").arg(path)},
      {"marker gone", [&] { replaceBy("[IP]\r\nIP=10.0.0.1\r\n", 0644); }, lostMarker},
      {"emptied during the save", [&] { ASSERT_EQ(::truncate(native.constData(), 0), 0); }, lostMarker, true},
      {"marker gone during the save", [&] { replaceBy("[IP]\r\nIP=10.0.0.1\r\n", 0644); }, lostMarker, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(native.constData());
    ::unlink(QFile::encodeName(dir.filePath(QStringLiteral("loop.tov"))).constData());
    EditorForm* form = openOn(formName, path, base());
    ASSERT_NE(form, nullptr);
    struct stat before;
    bool there = false;
    auto change = [&] {
      c.change();
      there = ::lstat(native.constData(), &before) == 0;
    };
    if (!c.duringTheSave) change();
    dialogs.boxes.clear();
    {
      otherwriter::DuringASave other(c.duringTheSave ? change : std::function<void()>());
      WithoutOverrideRights plainUser;
      ASSERT_TRUE(plainUser.ok());
      save(form);
      EXPECT_EQ(other.done, c.duringTheSave) << "the save wrote nothing to meet";
    }
    EXPECT_NE(live(formName), nullptr) << "the window closed";
    EXPECT_TRUE(DataChanged) << "the edits were dropped";
    ASSERT_FALSE(dialogs.boxes.empty()) << "the refusal said nothing";
    EXPECT_EQ(dialogs.boxes.back().text, c.message);
    struct stat after;
    EXPECT_EQ(there, ::lstat(native.constData(), &after) == 0);
    if (there) EXPECT_TRUE(after.st_ino == before.st_ino && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
                           after.st_mtim.tv_sec == before.st_mtim.tv_sec) << "the file was written";
    if (QWidget* open = live(formName)) closeWindow(open);
    ::chmod(native.constData(), 0644);
  }
}

// A file removed while its window is open: the save writes nothing, says so, and the window
// stays open with its edits; once the file is back, the next save writes them.
TEST_F(HostileFileTest, SaveOfARemovedFileWritesNothing) {
  useFullFixture(3);
  auto* form = qobject_cast<frmSetIP*>(openWidget(QStringLiteral("frmSetIP")));
  ASSERT_NE(form, nullptr);
  const QByteArray original = fileBytes();
  editLastOctet(form, QStringLiteral("7"));
  ASSERT_TRUE(QFile::remove(file));
  save(form);
  EXPECT_FALSE(QFile::exists(file));
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text,
            QStringLiteral("The file %1 no longer exists.\r\nThe changes were not saved.").arg(file));
  EXPECT_NE(live(QStringLiteral("frmSetIP")), nullptr);
  EXPECT_TRUE(DataChanged);
  savedWhenBack(form, original, QStringLiteral("7"));
}

// A file that another program emptied, or rewrote without its marker, while its window is
// open is left as it is: the save writes nothing, says so, and the window stays open with its
// edits; once the file is back, the next save writes them.
TEST_F(HostileFileTest, SaveOfAFileThatLostItsMarkerWritesNothing) {
  struct Case {
    const char* what;
    QByteArray content;
  };
  const Case cases[] = {
      {"emptied", ""},
      {"marker section gone", "[IP]\r\nIP=10.0.0.1\r\n"},
      {"marker value changed", "[Chk_Tovrin]\r\nChk=other\r\n[IP]\r\nIP=10.0.0.1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useFullFixture(3);
    auto* form = qobject_cast<frmSetIP*>(openWidget(QStringLiteral("frmSetIP")));
    ASSERT_NE(form, nullptr);
    const QByteArray original = fileBytes();
    editLastOctet(form, QStringLiteral("9"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.content);
    }
    save(form);
    EXPECT_EQ(fileBytes(), c.content);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text,
              QStringLiteral("The file %1 is no longer a configuration file (its [Chk_Tovrin] marker is gone).\r\n"
                             "The changes were not saved.").arg(file));
    EXPECT_NE(live(QStringLiteral("frmSetIP")), nullptr);
    EXPECT_TRUE(DataChanged);
    savedWhenBack(form, original, QStringLiteral("9"));
  }
}

// A local-code index outside the country's list, however large or negative, selects no code;
// the window opens and shows the rest of the record, and its save keeps the index as stored
// (or, when the exchange's record cannot carry it, refuses and writes nothing).
TEST_F(HostileFileTest, BillingModeSelectsNoLocalCodeForAnIndexOutsideTheList) {
  for (const QString& index : {QStringLiteral("6"), QStringLiteral("2147483648"), QStringLiteral("4294967296"),
                               QStringLiteral("99999999999"), QStringLiteral("1") + QString(300, u'0'),
                               QStringLiteral("-1"), QStringLiteral("-2147483649"), QStringLiteral("1e300"),
                               QStringLiteral("1e3"), QStringLiteral("1E400"), QStringLiteral("-1e300")}) {
    SCOPED_TRACE(index.left(20).toStdString());
    useFile({QStringLiteral("[SystemConfig]"), QStringLiteral("CCode=001"), QStringLiteral("Billing=%1|1|1").arg(index)});
    auto* w = qobject_cast<frmBillingMode*>(openWidget(QStringLiteral("frmBillingMode")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbLocalCode->count(), 6);
    EXPECT_EQ(w->cmbLocalCode->currentIndex(), -1);
    EXPECT_TRUE(w->Check1[1]->isChecked());
    save(w);
    EXPECT_EQ(GetField(readKey(QStringLiteral("SystemConfig"), QStringLiteral("Billing")), 1), index);
    if (QWidget* open = live(QStringLiteral("frmBillingMode"))) closeWindow(open);
  }
}

}  // namespace
