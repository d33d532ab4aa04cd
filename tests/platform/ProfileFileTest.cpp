#include "platform/ProfileFile.h"

#include "OtherWriter.h"
#include "PlainUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using otherwriter::WhileTheCopyIsWritten;
using platform::ProfileBatch;
using platform::ProfileFile;

namespace {

class ProfileFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name = QStringLiteral("cfg.tov")) const { return dir.filePath(name); }

  void put(const QByteArray& content, const QString& name = QStringLiteral("cfg.tov")) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QByteArray contents(const QString& name = QStringLiteral("cfg.tov")) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Makes `name` a symbolic link to `target`, in place of what was there.
  void link(const char* target, const char* name) {
    const QByteArray at = QFile::encodeName(path(QString::fromLatin1(name)));
    ::unlink(at.constData());
    ASSERT_EQ(::symlink(target, at.constData()), 0);
  }
  bool isLink(const char* name) const {
    struct stat st;
    return ::lstat(QFile::encodeName(path(QString::fromLatin1(name))).constData(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  // Writes key k of section A into cfg.tov as `value`, in a batch of its own or as a single
  // write, and expects it written.
  void writeK(const char* value, bool inABatch) {
    if (!inABatch) {
      EXPECT_TRUE(ProfileFile::write(path(), "A", "k", value));
      return;
    }
    ProfileBatch batch;
    ASSERT_TRUE(ProfileFile::write(path(), "A", "k", value));
    EXPECT_TRUE(batch.commit());
  }
};

struct ReadCase {
  const char* name;
  QByteArray file;
  const char* section;
  const char* key;
  QByteArray expected;
};

TEST_F(ProfileFileTest, ReadsAsTheProfileFunctionsDo) {
  const ReadCase cases[] = {
      {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
      {"section case-blind", "[MIniBar]\r\n001=x\r\n", "MiniBar", "001", "x"},
      {"key case-blind", "[Port_def]\r\nMAX=500\r\n", "Port_Def", "Max", "500"},
      {"blanks around names", "[ A ]\r\n  key  = v\r\n", "A", "key", "v"},
      {"blanks and tabs around value", "[A]\r\nk= \t v w \t\r\n", "A", "k", "v w"},
      {"double quotes removed", "[A]\r\nk=\" v \"\r\n", "A", "k", " v "},
      {"single quotes removed", "[A]\r\nk='v'\r\n", "A", "k", "v"},
      {"unmatched quote kept", "[A]\r\nk=\"v\r\n", "A", "k", "\"v"},
      {"first equals splits", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
      {"cut at NUL", QByteArray("[A]\r\nk=ab\0cd\r\n", 14), "A", "k", "ab"},
      {"first section wins", "[A]\r\nk=1\r\n[B]\r\n[A]\r\nk=2\r\n", "A", "k", "1"},
      {"first key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
      {"missing section", "[A]\r\nk=1\r\n", "B", "k", ""},
      {"missing key", "[A]\r\nk=1\r\n", "A", "j", ""},
      {"LF line ends", "[A]\nk=1\n", "A", "k", "1"},
      {"LF CR line ends", "[A]\n\rk=1\n\r[B]\n\rk=2\n\r", "B", "k", "2"},
      {"CR line ends", "[A]\rk=1\r[B]\rk=2\r", "B", "k", "2"},
      {"CR inside a line ends it", "[A]\r\nk=1\rj=2\r\n", "A", "j", "2"},
      {"stray CR before a header", "[A]\r\nk=1\r\n\r[B]\r\nk=2\r\n", "B", "k", "2"},
      {"doubled ends are two ends", "[A]\n\n[B]\r\rk=2", "B", "k", "2"},
      {"byte-order mark before the first header", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "1"},
      {"byte-order mark before a later header", "[A]\r\nk=1\r\n \xEF\xBB\xBF[B]\r\nk=2\r\n", "B", "k", "2"},
      {"UTF-16 mark (FF FE) before a later header", "[A]\r\nk=1\r\n\xFF\xFE[B]\r\nk=2\r\n", "B", "k", "2"},
      {"UTF-16 mark (FE FF) before a later header", "[A]\r\nk=1\r\n\xFE\xFF[B]\r\nk=2\r\n", "B", "k", "2"},
      {"UTF-16 mark before the first header", "\xFF\xFE[A]\r\nk=1\r\n", "A", "k", "1"},
      {"no final line end", "[A]\r\nk=1", "A", "k", "1"},
      {"key before any section ignored", "k=1\r\n[A]\r\n", "A", "k", ""},
      {"comment line ignored", "[A]\r\n;k=1\r\n", "A", ";k", ""},
      {"binary junk", QByteArray("\x01\xff[\x00\x10]\r\n=\r\n[[", 14), "A", "k", ""},
  };
  for (const ReadCase& c : cases) {
    put(c.file);
    EXPECT_EQ(ProfileFile::read(path(), c.section, c.key), c.expected) << c.name;
  }
}

TEST_F(ProfileFileTest, MissingFileReadsAsEmptyAndIsNotCreated) {
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), QByteArray());
  EXPECT_TRUE(ProfileFile::removeKey(path(), "A", "k"));
  EXPECT_TRUE(ProfileFile::removeSection(path(), "A"));
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileFileTest, LongValuesAreReadWhole) {
  // An outgoing group of 512 members is about 2,000 characters: it must come back whole.
  const QByteArray group = QByteArray("0001|").repeated(512);
  ASSERT_TRUE(ProfileFile::write(path(), "Group_Out", "01", group));
  EXPECT_EQ(ProfileFile::read(path(), "Group_Out", "01"), group);
  const QByteArray huge(70000, 'x');
  ASSERT_TRUE(ProfileFile::write(path(), "A", "k", huge));
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), huge.left(ProfileFile::kMaxValue));
}

TEST_F(ProfileFileTest, WritesInPlaceAppendsAndKeepsStoredSpelling) {
  put("; head\r\n[Port_Def]\r\nMax=500\r\nNow=2\r\n\r\n[Other]\r\nx=1\r\n");
  ASSERT_TRUE(ProfileFile::write(path(), "port_def", "NOW", "3"));
  ASSERT_TRUE(ProfileFile::write(path(), "PORT_DEF", "001", "F|F|"));
  ASSERT_TRUE(ProfileFile::write(path(), "New", "k", "v"));
  EXPECT_EQ(contents(),
            "; head\r\n[Port_Def]\r\nMax=500\r\nNow=3\r\n001=F|F|\r\n\r\n[Other]\r\nx=1\r\n"
            "[New]\r\nk=v\r\n");
}

// A header behind a byte-order mark opens its section for writes as well: a key is rewritten
// where it stands and a new one joins that section, instead of a second, empty copy of the
// section at the end of the file (which a save would then fill, hiding nothing and changing all).
TEST_F(ProfileFileTest, WritesIntoASectionBehindAByteOrderMark) {
  for (const QByteArray& mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
    SCOPED_TRACE(mark.toHex().toStdString());
    put("[A]\r\nk=1\r\n" + mark + "[Port_Def]\r\nMax=500\r\n[B]\r\n");
    ASSERT_TRUE(ProfileFile::write(path(), "Port_Def", "Max", "500"));
    ASSERT_TRUE(ProfileFile::write(path(), "Port_Def", "001", "F|"));
    EXPECT_EQ(contents(), "[A]\r\nk=1\r\n" + mark + "[Port_Def]\r\nMax=500\r\n001=F|\r\n[B]\r\n");
  }
}

TEST_F(ProfileFileTest, CreatesMissingFile) {
  ASSERT_TRUE(ProfileFile::write(path(), "Chk_Tovrin", "Chk", "TOVRIN"));
  EXPECT_EQ(contents(), "[Chk_Tovrin]\r\nChk=TOVRIN\r\n");
}

TEST_F(ProfileFileTest, DeletesKeysAndSectionsEverywhere) {
  put("[A]\r\nk=1\r\nj=2\r\nK=3\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n");
  ASSERT_TRUE(ProfileFile::removeKey(path(), "a", "K"));
  EXPECT_EQ(contents(), "[A]\r\nj=2\r\n[B]\r\nk=4\r\n[a]\r\n");
  ASSERT_TRUE(ProfileFile::removeSection(path(), "A"));
  EXPECT_EQ(contents(), "[B]\r\nk=4\r\n");
  EXPECT_EQ(ProfileFile::read(path(), "A", "j"), QByteArray());
}

TEST_F(ProfileFileTest, ValuesCannotBreakTheFileStructure) {
  ASSERT_TRUE(ProfileFile::write(path(), "A", "k", QByteArray("x\r\n[B]\r\ny=1")));
  ASSERT_TRUE(ProfileFile::write(path(), "A", "n", QByteArray("ab\0[C]", 6)));
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "x  [B]  y=1");
  EXPECT_EQ(ProfileFile::read(path(), "A", "n"), "ab");
  EXPECT_EQ(ProfileFile::read(path(), "B", "y"), QByteArray());
  EXPECT_EQ(contents().count("\r\n"), 3);

  // Names that could not be read back as written are refused.
  for (const char* key : {"", "a=b", "a\r\nb", "[x", ";c"})
    EXPECT_FALSE(ProfileFile::write(path(), "A", key, "v")) << key;
  for (const char* section : {"", "a]b", "a\nb"})
    EXPECT_FALSE(ProfileFile::write(path(), section, "k", "v")) << section;
}

// Another program's change at the same size, written behind the layer's back, is read, and the
// layer's next write keeps it.
TEST_F(ProfileFileTest, SeesAnotherWritersChanges) {
  const QByteArray changed = "[A]\r\nk=2\r\n";
  const struct {
    const char* file;
    std::function<void(const QString&)> rewrite;
  } writers[] = {
      {"truncated.tov", [&](const QString& name) { put(changed, name); }},
      // Same inode, same size, same modification time: only the change time tells.
      {"in-place-times-put-back.tov",
       [&](const QString& name) { ASSERT_EQ(otherwriter::RewriteKeepingTimes(path(name), changed), QString()); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.file);
    const QString name = QString::fromLatin1(w.file);
    ASSERT_TRUE(ProfileFile::write(path(name), "A", "k", "1"));
    EXPECT_EQ(ProfileFile::read(path(name), "A", "k"), "1");
    w.rewrite(name);
    EXPECT_EQ(ProfileFile::read(path(name), "A", "k"), "2");
    ASSERT_TRUE(ProfileFile::write(path(name), "A", "j", "3"));
    EXPECT_EQ(contents(name), "[A]\r\nk=2\r\nj=3\r\n");
  }
}

// Another program's change made while a batch holds its changes (between two of its writes) is
// kept, however that program wrote the file: the batch's end reads the file again and makes the
// batch's writes, key removals and section removals on it in their order, so a key both wrote
// gets the batch's value and a key only the other program wrote or removed stays as it left it.
TEST_F(ProfileFileTest, ABatchKeepsWhatAnotherProgramWroteWhileItRan) {
  const QByteArray ours = "[A]\r\nk=1\r\nj=1\r\nold=1\r\n[B]\r\nx=1\r\nkeep=1\r\n[C]\r\nz=1\r\n";
  const QByteArray theirs = "[A]\r\nk=1\r\nj=9\r\nold=1\r\n[B]\r\nx=9\r\ngone=1\r\n[C]\r\nz=9\r\n";
  ASSERT_EQ(ours.size(), theirs.size());  // one writer keeps the size
  for (const otherwriter::Writer& w : otherwriter::kWriters) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(otherwriter::RenameOver(path(), ours), QString());
    ProfileBatch batch;
    ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
    ASSERT_EQ(w.write(path(), theirs), QString());
    ASSERT_TRUE(ProfileFile::write(path(), "a", "J", "3"));
    ASSERT_TRUE(ProfileFile::removeKey(path(), "A", "old"));
    ASSERT_TRUE(ProfileFile::removeKey(path(), "B", "gone"));  // only in their file
    ASSERT_TRUE(ProfileFile::removeSection(path(), "C"));
    ASSERT_TRUE(ProfileFile::write(path(), "B", "new", "4"));
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(contents(), "[A]\r\nk=2\r\nj=3\r\n[B]\r\nx=9\r\nnew=4\r\n");
    EXPECT_EQ(ProfileFile::read(path(), "B", "x"), "9");
  }
}

// Another program's change made after the flush read the file, while its copy was written, is
// kept: the flush compares the file once more right before the rename, reads it again and
// writes the batch's changes into it. So is a change made before the single write outside a
// batch reaches the rename.
TEST_F(ProfileFileTest, AChangeMadeWhileTheCopyIsWrittenIsKept) {
  const QByteArray ours = "[A]\r\nk=1\r\nj=1\r\n";
  const QByteArray theirs = "[A]\r\nk=1\r\nj=9\r\n";
  for (const bool inABatch : {true, false}) {
    for (const otherwriter::Writer& w : otherwriter::kWriters) {
      SCOPED_TRACE(std::string(w.name) + (inABatch ? ", in a batch" : ", a single write"));
      ASSERT_EQ(otherwriter::RenameOver(path(), ours), QString());
      ASSERT_EQ(ProfileFile::read(path(), "A", "j"), "1");
      WhileTheCopyIsWritten other([&] {
        if (contents() == ours) {
          ASSERT_EQ(w.write(path(), theirs), QString());
        }
      });
      writeK("2", inABatch);
      EXPECT_EQ(other.runs, 2);
      EXPECT_EQ(contents(), "[A]\r\nk=2\r\nj=9\r\n");
    }
  }
}

// A file that another program changes again while every copy is written is not written over:
// after a few copies the flush gives up, says why, and leaves the file as that program left it.
TEST_F(ProfileFileTest, AFileThatKeepsChangingIsNotWrittenOver) {
  put("[A]\r\nk=1\r\n");
  int n = 0;
  QByteArray theirs;
  WhileTheCopyIsWritten other([&] { put(theirs = "[A]\r\nk=1\r\nother=" + QByteArray(++n, 'x') + "\r\n"); });
  ProfileBatch batch;
  ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
  QString reason;
  EXPECT_FALSE(batch.commit(&reason));
  EXPECT_EQ(reason, QStringLiteral("Another program kept changing the file"));
  EXPECT_GT(other.runs, 1);
  EXPECT_EQ(contents(), theirs);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.dialmere-save-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A batch given a check of what the file must hold writes only a file that passes it, as the
// flush reads it last: one another program emptied or replaced without the key, while the batch
// ran or while its copy was written, is left as that program left it, and the batch says the
// check refused. A file that still passes (another program's acceptable change included) is
// written, and a batch without a check writes any file.
TEST_F(ProfileFileTest, ABatchWritesOnlyAFileItsCheckAccepts) {
  const QByteArray ours = "[M]\r\nk=yes\r\n[A]\r\nj=1\r\n";
  const ProfileFile::Check carriesK = [](const ProfileFile::Lookup& value) { return value("m", "K") == "yes"; };
  const struct {
    const char* what;
    QByteArray theirs;  // what another program leaves in the file
    bool whileTheCopyIsWritten;
    bool checked;
    QByteArray expected;  // the file after the batch; empty: as they left it, the check refused
  } cases[] = {
      {"unchanged", ours, false, true, "[M]\r\nk=yes\r\n[A]\r\nj=2\r\n"},
      {"changed, still carrying the key", "[M]\r\nk= \"yes\" \r\nx=1\r\n[A]\r\nj=1\r\n", false, true,
       "[M]\r\nk= \"yes\" \r\nx=1\r\n[A]\r\nj=2\r\n"},
      {"emptied", "", false, true, {}},
      {"replaced without the key", "[A]\r\nj=1\r\n", false, true, {}},
      {"key changed", "[M]\r\nk=no\r\n[A]\r\nj=1\r\n", false, true, {}},
      {"emptied while the copy is written", "", true, true, {}},
      {"emptied, no check", "", false, false, "[A]\r\nj=2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(otherwriter::RenameOver(path(), ours), QString());
    ASSERT_EQ(ProfileFile::read(path(), "A", "j"), "1");
    WhileTheCopyIsWritten other([&] {
      if (c.whileTheCopyIsWritten && contents() == ours) {
        ASSERT_EQ(otherwriter::RewriteInPlace(path(), c.theirs), QString());
      }
    });
    ProfileBatch batch;
    if (c.checked) batch.require(path(), carriesK);
    ASSERT_TRUE(ProfileFile::write(path(), "A", "j", "2"));
    if (!c.whileTheCopyIsWritten && c.theirs != ours) {
      ASSERT_EQ(otherwriter::RenameOver(path(), c.theirs), QString());
    }
    const bool refused = c.expected.isEmpty();
    EXPECT_EQ(batch.commit(), !refused);
    EXPECT_EQ(batch.refusedByCheck(), refused);
    EXPECT_EQ(contents(), refused ? c.theirs : c.expected);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.dialmere-save-*")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// Another program rewrites the file in place in two writes (its truncate and first part, then
// the rest through the same open file) around a checked batch's flush. A flush that reads the
// first part alone (without a section the file held) writes nothing and says another program is
// writing the file, so that program's rest completes its file; one that reads the whole rewrite
// writes into it, a key both wrote keeping the batch's value. The file is never left cut to the
// first part. A section the batch removes, or one it made, is not missed; a section the batch
// writes into is missed when the first part lacks it.
TEST_F(ProfileFileTest, ACheckedBatchNeverWritesIntoTheFirstPartOfARewrite) {
  const QByteArray ours = "[M]\r\nk=yes\r\n[A]\r\nj=1\r\n[B]\r\nx=1\r\n[C]\r\nz=1\r\n";
  const QByteArray theirs = "[M]\r\nk=yes\r\n[A]\r\nj=9\r\n[B]\r\nx=9\r\n[C]\r\nz=9\r\n";
  const qsizetype split = theirs.indexOf("[B]");  // the first part holds [M] and [A]
  const ProfileFile::Check carriesK = [](const ProfileFile::Lookup& value) { return value("M", "k") == "yes"; };
  enum When { BetweenTheWrites, WhileCopying, AfterTheFlush };
  const struct {
    const char* what;
    When first, rest;
    std::function<void()> changes;  // the batch's, after its first write of A/j
    QByteArray expected;  // the file once that program is done; empty: refused, as that program wrote it
  } cases[] = {
      {"first part between the writes", BetweenTheWrites, AfterTheFlush, [] {}, {}},
      {"first part while the copy is written", WhileCopying, AfterTheFlush, [] {}, {}},
      {"first part of a rewrite into a section the batch writes", BetweenTheWrites, AfterTheFlush,
       [this] { ASSERT_TRUE(ProfileFile::write(path(), "B", "x", "2")); }, {}},
      {"whole rewrite between the writes", BetweenTheWrites, BetweenTheWrites, [] {},
       "[M]\r\nk=yes\r\n[A]\r\nj=2\r\n[B]\r\nx=9\r\n[C]\r\nz=9\r\n"},
      {"first part without the sections the batch removes", BetweenTheWrites, AfterTheFlush, [this] {
         ASSERT_TRUE(ProfileFile::removeSection(path(), "B"));
         ASSERT_TRUE(ProfileFile::removeSection(path(), "c"));
       }, "[M]\r\nk=yes\r\n[A]\r\nj=2\r\n"},
      {"whole rewrite without a section the batch made", BetweenTheWrites, BetweenTheWrites,
       [this] { ASSERT_TRUE(ProfileFile::write(path(), "N", "n", "1")); },
       "[M]\r\nk=yes\r\n[A]\r\nj=2\r\n[B]\r\nx=9\r\n[C]\r\nz=9\r\n[N]\r\nn=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(otherwriter::RenameOver(path(), ours), QString());
    ASSERT_EQ(ProfileFile::read(path(), "A", "j"), "1");
    otherwriter::RewriteInTwoParts rewrite(path(), theirs, split);
    auto step = [&](When when) {
      if (c.first == when) {
        ASSERT_EQ(rewrite.first(), QString());
      }
      if (c.rest == when) {
        ASSERT_EQ(rewrite.rest(), QString());
      }
    };
    WhileTheCopyIsWritten copying([&] {
      if (copying.runs == 1) step(WhileCopying);
    });
    ProfileBatch batch;
    batch.require(path(), carriesK);
    ASSERT_TRUE(ProfileFile::write(path(), "A", "j", "2"));
    step(BetweenTheWrites);
    c.changes();
    QString reason;
    const bool refused = c.expected.isEmpty();
    EXPECT_EQ(batch.commit(&reason), !refused);
    EXPECT_EQ(reason, refused ? QStringLiteral("Another program removed a section from the file") : QString());
    EXPECT_FALSE(batch.refusedByCheck());
    step(AfterTheFlush);
    EXPECT_EQ(contents(), refused ? theirs : c.expected);
    EXPECT_EQ(ProfileFile::read(path(), "B", "x"), refused || c.expected.contains("[B]") ? "9" : "");
  }
}

// A link pointed at another file while a flush's copy is written is followed again: the copy
// put in place is made from the file the link now names and goes in its place, so site A's
// file keeps its own content and site B's gets the change; the link stays.
TEST_F(ProfileFileTest, ALinkPointedElsewhereWhileTheCopyIsWrittenIsFollowedAgain) {
  for (const bool inABatch : {true, false}) {
    SCOPED_TRACE(inABatch ? "in a batch" : "a single write");
    put("[A]\r\nsite=a\r\nk=1\r\n", QStringLiteral("a.tov"));
    put("[A]\r\nsite=b\r\nk=1\r\n", QStringLiteral("b.tov"));
    link("a.tov", "cfg.tov");
    ASSERT_EQ(ProfileFile::read(path(), "A", "site"), "a");
    WhileTheCopyIsWritten copying([&] {
      if (copying.runs == 1) link("b.tov", "cfg.tov");
    });
    writeK("2", inABatch);
    EXPECT_EQ(copying.runs, 2);
    EXPECT_TRUE(isLink("cfg.tov"));
    EXPECT_EQ(contents(QStringLiteral("a.tov")), "[A]\r\nsite=a\r\nk=1\r\n");
    EXPECT_EQ(contents(QStringLiteral("b.tov")), "[A]\r\nsite=b\r\nk=2\r\n");
    EXPECT_EQ(ProfileFile::read(path(), "A", "site"), "b");
  }
}

TEST_F(ProfileFileTest, FailedWriteReportsAndLeavesTheFileIntact) {
  const QByteArray before = "[A]\r\nk=1\r\n";
  put(before);
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
  EXPECT_FALSE(ProfileFile::write(path(), "A", "k", "2"));
  EXPECT_FALSE(ProfileFile::removeSection(path(), "A"));
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "1");

  // A folder that cannot hold the file.
  put("not a folder", QStringLiteral("plain"));
  EXPECT_FALSE(ProfileFile::write(dir.filePath(QStringLiteral("plain/cfg.tov")), "A", "k", "v"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

TEST_F(ProfileFileTest, BatchWritesTheFileOnceAtItsEnd) {
  put("[A]\r\nk=0\r\n");
  const quint64 flushesBefore = ProfileFile::flushCount();
  {
    ProfileBatch batch;
    for (int i = 0; i < 100; ++i)
      ASSERT_TRUE(ProfileFile::write(path(), "T", QByteArray::number(i), QByteArray::number(i * 2)));
    EXPECT_EQ(ProfileFile::read(path(), "T", "42"), "84");  // visible at once in the program
    EXPECT_EQ(contents(), "[A]\r\nk=0\r\n");                // the file is not written yet
    {
      ProfileBatch inner;
      ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "1"));
      EXPECT_TRUE(inner.commit());
    }
    EXPECT_EQ(contents(), "[A]\r\nk=0\r\n");
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_EQ(ProfileFile::flushCount() - flushesBefore, 1u);
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "1");
  EXPECT_EQ(contents().count("\r\n"), 103);
}

TEST_F(ProfileFileTest, BatchReportsAFailedFlush) {
  put("[A]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
  ProfileBatch batch;
  EXPECT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
  EXPECT_FALSE(batch.commit());
  EXPECT_EQ(contents(), "[A]\r\nk=1\r\n");
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "1");
}

TEST_F(ProfileFileTest, KeepsTheFilesPermissions) {
  put("[A]\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0600), 0);
  ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "v"));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace

namespace {

TEST_F(ProfileFileTest, DiscardedBatchLeavesTheFileAsItWas) {
  put("[A]\r\nk=1\r\n");
  const QByteArray before = contents();
  {
    ProfileBatch batch;
    ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
    ASSERT_TRUE(ProfileFile::write(path(), "B", "j", "3"));
    {
      ProfileBatch inner;
      EXPECT_FALSE(inner.discard());  // only the outermost batch can drop the changes
    }
    EXPECT_TRUE(batch.discard());
  }
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "1");
  EXPECT_EQ(ProfileFile::read(path(), "B", "j"), QByteArray());
}

}  // namespace


namespace {

// Runs `attempt` in a child process that holds no special rights (an administrator reads every
// file whatever its permissions), and returns its exit code.
int unprivileged(const std::function<int()>& attempt) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(attempt());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A file that exists but cannot be read is not taken for an empty one: every write to it is
// refused, inside a batch and outside, and the file stays byte for byte.
TEST_F(ProfileFileTest, UnreadableFileRefusesEveryWrite) {
  QByteArray big = "[Chk_Tovrin]\r\nChk=tovrin\r\n[Route]\r\n";
  for (int i = 0; i < 2000; ++i) big += QByteArray::number(i) + "=1|2|3|\r\n";
  put(big);
  const QByteArray file = QFile::encodeName(path());
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(file.constData(), 0622), 0);  // others may write it but not read it
  const int result = unprivileged([&] {
    int faults = 0;
    if (!ProfileFile::read(path(), "Chk_Tovrin", "Chk").isEmpty()) faults |= 1;
    if (ProfileFile::write(path(), "Route", "0", "x")) faults |= 2;
    if (ProfileFile::removeKey(path(), "Route", "1")) faults |= 4;
    if (ProfileFile::removeSection(path(), "Route")) faults |= 8;
    {
      ProfileBatch batch;
      ProfileFile::write(path(), "Chk_Tovrin", "By", "4");
      if (batch.commit()) faults |= 16;
    }
    return faults;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(contents(), big);
}

// A batch whose file another program left so that it cannot be read again by the batch's end
// writes nothing over it and says why. A file that is gone is not made again: it would hold the
// batch's keys alone, without the rest of what the file held.
TEST_F(ProfileFileTest, ABatchWritesNothingOverAFileItCannotReadAgain) {
  const QByteArray native = QFile::encodeName(path());
  const char* const loop = "loop.tov";
  const struct {
    const char* what;
    std::function<void()> change;
    int error;
  } cases[] = {
      {"removed", [&] { ASSERT_EQ(::unlink(native.constData()), 0); }, ENOENT},
      {"made unreadable", [&] { ASSERT_EQ(::chmod(native.constData(), 0200), 0); }, EACCES},
      {"grown past what is read", [&] { ASSERT_EQ(::truncate(native.constData(), qint64(257) << 20), 0); }, EFBIG},
      {"replaced by a folder",
       [&] {
         ASSERT_EQ(::unlink(native.constData()), 0);
         ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
       },
       EISDIR},
      {"replaced by a loop of links",
       [&] {
         link(loop, "cfg.tov");
         link("cfg.tov", loop);
       },
       ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (::unlink(native.constData()) != 0) ::rmdir(native.constData());
    ::unlink(QFile::encodeName(path(QString::fromLatin1(loop))).constData());
    put("[A]\r\nk=1\r\n");
    ProfileBatch batch;
    ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
    c.change();
    struct stat before;
    const bool there = ::lstat(native.constData(), &before) == 0;
    QString reason;
    {
      WithoutOverrideRights plainUser;
      ASSERT_TRUE(plainUser.ok());
      EXPECT_FALSE(batch.commit(&reason));
    }
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(c.error)));
    struct stat after;
    const bool stillThere = ::lstat(native.constData(), &after) == 0;
    EXPECT_EQ(stillThere, there) << "a file was made";
    if (there && stillThere)
      EXPECT_TRUE(after.st_ino == before.st_ino && after.st_size == before.st_size &&
                  after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
          << "it was written over";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.dialmere-save-*")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// A path that names no plain file is not written over, and the refusal names what stands there:
// for every way of writing (a check before a save, a whole-file replace, a key, a batch), also
// through a link. Reading it finds nothing and does not wait on a pipe.
TEST_F(ProfileFileTest, ARefusalNamesWhatStandsAtThePath) {
  const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  auto makeSocket = [&](const QByteArray& at) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(at.size()) >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, at.constData(), size_t(at.size()));
    return ::bind(socketFd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  };
  const struct {
    const char* name;
    std::function<int(const QByteArray&)> make;  // 0 when made
    mode_t kind;
    QString reason;
  } cases[] = {
      {"folder", [](const QByteArray& at) { return ::mkdir(at.constData(), 0700); }, S_IFDIR,
       QString::fromLocal8Bit(std::strerror(EISDIR))},
      {"pipe", [](const QByteArray& at) { return ::mkfifo(at.constData(), 0600); }, S_IFIFO,
       QStringLiteral("Is a named pipe (FIFO)")},
      {"socket", makeSocket, S_IFSOCK, QStringLiteral("Is a socket")},
      {"character device", [](const QByteArray& at) { return ::mknod(at.constData(), S_IFCHR | 0600, makedev(1, 3)); },
       S_IFCHR, QStringLiteral("Is a character device")},
      {"block device", [](const QByteArray& at) { return ::mknod(at.constData(), S_IFBLK | 0600, makedev(7, 0)); },
       S_IFBLK, QStringLiteral("Is a block device")},
  };
  for (const auto& c : cases) {
    const QString at = path(QString::fromLatin1(c.name));
    if (c.make(QFile::encodeName(at)) != 0) {
      // Making a device needs rights the tests may not have.
      std::printf("%s not made (%s): its case is left out\n", c.name, std::strerror(errno));
      continue;
    }
    link(c.name, (QByteArray(c.name) + " link").constData());
    for (const QString& p : {at, at + QStringLiteral(" link")}) {
      SCOPED_TRACE(p.toStdString());
      QString reason;
      EXPECT_FALSE(ProfileFile::writable(p, &reason));
      EXPECT_EQ(reason, c.reason);
      reason.clear();
      EXPECT_FALSE(ProfileFile::replace(p, "[A]\r\nk=1\r\n", &reason));
      EXPECT_EQ(reason, c.reason);
      EXPECT_FALSE(ProfileFile::write(p, "A", "k", "1"));
      {
        ProfileBatch batch;
        ProfileFile::write(p, "A", "k", "1");
        reason.clear();
        EXPECT_FALSE(batch.commit(&reason));
        EXPECT_EQ(reason, c.reason);
      }
      EXPECT_EQ(ProfileFile::read(p, "A", "k"), QByteArray());
      struct stat st;
      ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.kind) << "it was written over";
    }
  }
  ::close(socketFd);
}

// A write through a symbolic link writes the file the link ends in and keeps the link; a link
// to a missing file creates that file; a loop of links is refused and left as it is.
TEST_F(ProfileFileTest, SymbolicLinksAreWrittenThroughOrRefused) {
  put("[A]\r\nk=1\r\n", QStringLiteral("real.tov"));
  link("real.tov", "one.tov");
  link("one.tov", "two.tov");
  link("missing.tov", "dangling.tov");
  link("loop2.tov", "loop1.tov");
  link("loop1.tov", "loop2.tov");

  EXPECT_TRUE(ProfileFile::write(path(QStringLiteral("two.tov")), "A", "k", "2"));
  EXPECT_TRUE(isLink("two.tov") && isLink("one.tov"));
  EXPECT_EQ(contents(QStringLiteral("real.tov")), "[A]\r\nk=2\r\n");

  EXPECT_TRUE(ProfileFile::write(path(QStringLiteral("dangling.tov")), "A", "k", "3"));
  EXPECT_TRUE(isLink("dangling.tov"));
  EXPECT_EQ(contents(QStringLiteral("missing.tov")), "[A]\r\nk=3\r\n");

  EXPECT_FALSE(ProfileFile::write(path(QStringLiteral("loop1.tov")), "A", "k", "4"));
  {
    ProfileBatch batch;
    ProfileFile::write(path(QStringLiteral("loop2.tov")), "A", "k", "4");
    EXPECT_FALSE(batch.commit());
  }
  EXPECT_TRUE(isLink("loop1.tov") && isLink("loop2.tov"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 7);
}

// The path is followed again at every access: a file that another program replaced by a link,
// or a link it pointed at another file, while the program runs is read and written as it now
// stands, through a chain of links too, whole-file replaces included; the links stay.
TEST_F(ProfileFileTest, APathThatBecameALinkOrWasPointedElsewhereIsWrittenAsItNowStands) {
  put("[A]\r\nk=0\r\n");
  put("[A]\r\nk=1\r\n", QStringLiteral("first.tov"));
  put("[A]\r\nk=1\r\n", QStringLiteral("second.tov"));
  ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));  // a plain file at first

  link("first.tov", "cfg.tov");
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "1");
  EXPECT_TRUE(ProfileFile::write(path(), "A", "k", "3"));
  EXPECT_TRUE(isLink("cfg.tov"));
  EXPECT_EQ(contents(QStringLiteral("first.tov")), "[A]\r\nk=3\r\n");

  link("mid.tov", "cfg.tov");
  link("second.tov", "mid.tov");
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "1");
  {
    ProfileBatch batch;
    ProfileFile::write(path(), "A", "k", "4");
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_TRUE(isLink("cfg.tov") && isLink("mid.tov"));
  EXPECT_EQ(contents(QStringLiteral("second.tov")), "[A]\r\nk=4\r\n");
  EXPECT_EQ(contents(QStringLiteral("first.tov")), "[A]\r\nk=3\r\n");

  link("first.tov", "mid.tov");
  EXPECT_TRUE(ProfileFile::replace(path(), "[A]\r\nk=5\r\n"));
  EXPECT_TRUE(isLink("cfg.tov") && isLink("mid.tov"));
  EXPECT_EQ(contents(QStringLiteral("first.tov")), "[A]\r\nk=5\r\n");
  EXPECT_EQ(contents(QStringLiteral("second.tov")), "[A]\r\nk=4\r\n");
  EXPECT_EQ(ProfileFile::read(path(), "A", "k"), "5");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4);
}

// A batch looks the path up when it writes the file, not when it began: a file that became a
// link while the batch ran is written through the link, and the link stays. A folder link is
// followed as the system follows it, ".." behind it included.
TEST_F(ProfileFileTest, ABatchWritesThroughThePathAsItStandsAtTheFlush) {
  put("[A]\r\nk=0\r\n");
  put("[A]\r\nk=1\r\n", QStringLiteral("other.tov"));
  {
    ProfileBatch batch;
    ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
    link("other.tov", "cfg.tov");
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_TRUE(isLink("cfg.tov"));
  EXPECT_EQ(contents(QStringLiteral("other.tov")), "[A]\r\nk=2\r\n");

  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real/sub")));
  put("[A]\r\nk=3\r\n", QStringLiteral("real/cfg.tov"));
  link("real/sub", "lnk");
  const QString behind = path(QStringLiteral("lnk/../cfg.tov"));  // real/cfg.tov to the system
  EXPECT_EQ(ProfileFile::read(behind, "A", "k"), "3");
  {
    ProfileBatch batch;
    ASSERT_TRUE(ProfileFile::write(behind, "A", "k", "4"));
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_EQ(contents(QStringLiteral("real/cfg.tov")), "[A]\r\nk=4\r\n");
  EXPECT_EQ(contents(QStringLiteral("other.tov")), "[A]\r\nk=2\r\n");
}

// The copy a save writes before its rename is named after the file; copies left by a writer
// that was killed are removed by the next save of that file, and nothing else is.
TEST_F(ProfileFileTest, StaleCopiesOfAKilledSaveAreRemovedByTheNextSave) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);  // a writer that no longer runs
  const QString dead = QStringLiteral("cfg.tov.dialmere-save-%1-a1b2c3").arg(gone);
  const QString live = QStringLiteral("cfg.tov.dialmere-save-%1-d4e5f6").arg(::getppid());
  const QString other = QStringLiteral("site.tov.dialmere-save-%1-a1b2c3").arg(gone);
  put("[A]\r\nk=1\r\n");
  for (const QString& name : {dead, live, other, QStringLiteral("cfg.tov.bak")}) put("[A]\r\nk=0\r\n", name);

  ASSERT_TRUE(ProfileFile::write(path(), "A", "k", "2"));
  QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  left.sort();
  QStringList expected{QStringLiteral("cfg.tov"), QStringLiteral("cfg.tov.bak"), live, other};
  expected.sort();
  EXPECT_EQ(left, expected);
  EXPECT_EQ(contents(), "[A]\r\nk=2\r\n");
}

}  // namespace
