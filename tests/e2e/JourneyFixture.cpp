#include "Journey.h"

#include "ControlRegistration.h"
#include "shell/WindowRegistry.h"
#include "tables/frmBoss.h"

namespace journey {

void Journey::SetUp() {
  WindowTest::SetUp();
  // The job uses every real window: the boss window in place of the shell tests' probe.
  shell::registerWindowClass<frmBoss>(QStringLiteral("frmBoss"));
  QString output;
  ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();
}

}  // namespace journey
