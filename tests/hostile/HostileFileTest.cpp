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
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "FullFixture.h"
#include "WindowFixture.h"
#include "HostileFiles.h"
#include "shell/ConfigFile.h"
#include "shell/Globals.h"
#include "tables/system/frmBillingMode.h"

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
};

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

// A file removed while its window is open: the save writes nothing, says so, and the window
// stays open with its edits.
TEST_F(HostileFileTest, SaveOfARemovedFileWritesNothing) {
  useFullFixture(3);
  auto* form = qobject_cast<EditorForm*>(openWidget(QStringLiteral("frmSetIP")));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QFile::remove(file));
  save(form);
  EXPECT_FALSE(QFile::exists(file));
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("The file %1 no longer exists.").arg(file));
  EXPECT_NE(live(QStringLiteral("frmSetIP")), nullptr);
  EXPECT_TRUE(DataChanged);
  closeWindow(form);
}

// A file that another program emptied, or rewrote without its marker, while its window is
// open is left as it is: the save writes nothing, says so, and the window stays open with its
// edits.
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
    auto* form = qobject_cast<EditorForm*>(openWidget(QStringLiteral("frmSetIP")));
    ASSERT_NE(form, nullptr);
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.content);
    }
    save(form);
    EXPECT_EQ(fileBytes(), c.content);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text,
              QStringLiteral("The file %1 is no longer a configuration file (its [Chk_Tovrin] marker is gone).").arg(file));
    EXPECT_NE(live(QStringLiteral("frmSetIP")), nullptr);
    EXPECT_TRUE(DataChanged);
    closeWindow(form);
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
