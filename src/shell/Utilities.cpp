#include "shell/Utilities.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QValidator>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString digitsOf(double n, int radix) {
  static const char kDigits[] = "0123456789ABCDEF";
  QString text;
  // Only whole numbers from 0 up have digits here: a negative value would never reach 0 (and
  // index before the digit table), an infinite one never end.
  if (!(n >= 0) || !std::isfinite(n)) return text;
  while (n != 0) {
    const double m = std::nearbyint(n);  // rounds half to even in the default mode
    const double d = std::fmod(m, radix);
    text.prepend(QLatin1Char(kDigits[static_cast<int>(d)]));
    n = std::floor(m / radix);
  }
  return text;
}

// Upper-cases what is typed, then lets the box's own validator (if any) judge it.
class UpperCaseValidator final : public QValidator {
 public:
  UpperCaseValidator(const QValidator* inner, QObject* parent) : QValidator(parent), inner_(inner) {}
  State validate(QString& input, int& pos) const override {
    input = input.toUpper();
    return inner_ ? inner_->validate(input, pos) : Acceptable;
  }

 private:
  const QValidator* inner_;
};

}  // namespace

QString DecToHex(double n) {
  const QString t = digitsOf(n, 16);
  return t.isEmpty() ? QStringLiteral("0") : t;
}

QString DecToBin(double n) {
  const QString t = digitsOf(n, 2);
  return t.isEmpty() ? QStringLiteral("0000") : t;
}

double BinToDec(const QString& text) {
  double result = 0, weight = 1;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (text[i] == QLatin1Char('1')) result += weight;
    weight *= 2;
  }
  return result;
}

namespace {

// Every copy of the program that uses the temporary folder holds a shared lock on this file
// in it for as long as it runs; the system lets go of it however the copy ends. A copy that
// starts empties the folder only when it can hold the lock alone.
constexpr char kInUseName[] = ".in-use";

QString tempDirPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share/Trellium");
  const QString dir = base + QStringLiteral("/tmp");
  QDir().mkpath(dir);
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return dir;
}

// The descriptor holding this copy's lock on the folder, taken (shared) on first use; -1 when
// the lock file cannot be made. A child forked from this copy is a copy of its own and takes
// its own.
int holdTempDir(const QString& dir) {
  static int fd = -1;
  static pid_t holder = 0;
  if (fd >= 0 && holder == ::getpid()) return fd;
  fd = ::open(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(kInUseName)).constData(),
              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  holder = ::getpid();
  // Waits only while a copy that is starting empties the folder.
  if (fd >= 0) ::flock(fd, LOCK_SH);
  return fd;
}

}  // namespace

QString GetTempDir() {
  const QString dir = tempDirPath();
  holdTempDir(dir);
  return dir + QLatin1Char('/');
}

bool ClearTempDir() {
  const QString dir = tempDirPath();
  const int fd = holdTempDir(dir);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::flock(fd, LOCK_SH);  // a refused change of a lock may have let go of the old one
    return false;
  }
  const QFileInfoList left =
      QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : left) {
    if (entry.fileName() == QLatin1String(kInUseName)) continue;
    if (entry.isDir() && !entry.isSymLink()) QDir(entry.filePath()).removeRecursively();
    else QFile::remove(entry.filePath());
  }
  ::flock(fd, LOCK_SH);
  return true;
}

void Delay(double seconds) { platform::clock::pumpFor(static_cast<qint64>(std::llround(seconds * 1000))); }

int KeyFilter(int key, const QString& mode) {
  const bool digit = key >= '0' && key <= '9';
  const bool letter = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
  if (mode == QLatin1String("Alpha"))
    return (digit || letter || key == 8 || key == ' ' || key == '.') ? key : 0;
  if (mode == QLatin1String("Num")) return (digit || key == 8) ? key : 0;
  return 0;
}

void SelectAll(QLineEdit* box) {
  if (!box || box->text().isEmpty()) return;
  box->setSelection(0, static_cast<int>(box->text().size()));
}

void SetUpperCase(QLineEdit* box) {
  if (!box || dynamic_cast<const UpperCaseValidator*>(box->validator())) return;
  box->setValidator(new UpperCaseValidator(box->validator(), box));
}

QString BrowseFolder(const QString& startFolder, QWidget* owner, const QString& title) {
  const QString chosen = platform::Dialogs::get().browseFolder(owner, startFolder, title);
  return chosen.left(260);
}
