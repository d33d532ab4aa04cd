/*
 * Gives each test its own XDG_CONFIG_HOME in a temporary folder, so the registry the tool and the
 * program use lives there, and a host window for created controls. TearDown destroys the window
 * and restores the variable. Controls are created by the identifier, and any failure text goes
 * into `error`.
 */
#include "NumeditFixture.h"

#include "ControlRegistration.h"

#include <QFile>
#include <QFileInfo>

#include "platform/ComponentRegistry.h"

namespace numedit::test {

void NumeditTest::SetUp() {
  ASSERT_TRUE(config.isValid());
  // Saved so TearDown can restore the caller's setting.
  savedConfigHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  window = std::make_unique<QWidget>();
  window->setObjectName(QStringLiteral("frmHost"));
  window->resize(300, 120);
}

void NumeditTest::TearDown() {
  window.reset();
  qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

QString NumeditTest::library() { return builtTallybox(); }

int NumeditTest::ctlreg(const QStringList& args, const QStringList& environment) {
  return runCtlreg(args, &toolOutput, environment);
}

QString NumeditTest::registryFile() const { return component::Registry::path(); }

QByteArray NumeditTest::registryBytes() const {
  QFile file(registryFile());
  // A missing or unreadable registry reads as empty bytes.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<platform::ActiveControl> NumeditTest::create(const QVariantMap* saved) {
  return platform::ActiveControl::create(QString::fromLatin1(kProgId), window.get(), saved, &error);
}

std::unique_ptr<platform::ActiveControl> NumeditTest::field() {
  // Kept in a local so the pointer stays valid for the whole create call.
  const QVariantMap saved = fieldProperties();
  return create(&saved);
}

}  // namespace numedit::test
