#pragma once
// The numeric edit control as the program meets it: a registry of its own for each test (an
// isolated config folder), the built Tallybox library registered by the real registration
// tool run as a child process, and controls created by programmatic identifier inside a
// window, with the program's dialogs scripted.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "ScriptedDialogs.h"
#include "platform/ActiveControl.h"


namespace numedit::test {

inline constexpr const char* kProgId = "TallyboxProject_NB.MaskEdNum_NB";
inline constexpr const char* kClsid = "{FA51CE51-2A81-11D4-A031-00A024512ECF}";

// "_" stands for a blank.
inline QString b(const char* s) { return QString::fromLatin1(s).replace(u'_', u' '); }

// The billing-mode fields' saved properties.
inline QVariantMap fieldProperties() {
  return {{"MaxLen", "4"}, {"MaxDecimal", "2"}, {"KeyPress13", 1}, {"Text", "junk"}};
}

class NumeditTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The built library, as a resolved path.
  static QString library();
  // Runs the registration tool on `path` (with "-u": unregisters); its exit code. `environment`
  // adds "NAME=value" entries to the tool's environment.
  int ctlreg(const QStringList& args, const QStringList& environment = {});
  void registerBuilt() { ASSERT_EQ(ctlreg({library()}), 0) << toolOutput.toStdString(); }
  QString registryFile() const;
  QByteArray registryBytes() const;

  // A control created by its identifier inside `window`.
  std::unique_ptr<platform::ActiveControl> create(const QVariantMap* saved = nullptr);
  // The field of the billing-mode window: created from fieldProperties().
  std::unique_ptr<platform::ActiveControl> field();

  QTemporaryDir config;
  // Beside the build rather than in the system's temporary folder: a library loads only when
  // every folder above it is safe, and the build's folders are those the built library needs.
  QTemporaryDir scratch{QStringLiteral(TRELLIUM_BINARY_DIR "/numedit-scratch-XXXXXX")};
  QByteArray savedConfigHome;
  QString toolOutput;
  QString error;
  ScriptedDialogs dialogs;
  std::unique_ptr<QWidget> window;
};

}  // namespace numedit::test
