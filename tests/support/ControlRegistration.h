#pragma once
// Registers the built Tallybox library for the test's own user, the way a user does: the real
// registration tool, run as a child process, writes the per-user component registry. The test
// main gives every test program a private config folder, so nothing reaches the real user's
// registry; a test that wants a registry of its own points XDG_CONFIG_HOME elsewhere first.
//
//   ASSERT_TRUE(registerTallybox(&output)) << output.toStdString();
//   auto field = platform::ActiveControl::create("TallyboxProject_NB.MaskEdNum_NB", parent, ...);

#include <QString>
#include <QStringList>

// The built library (resolved path) and the registration tool.
QString builtTallybox();
QString ctlregProgram();

// Runs ctlreg with `args`; its exit code (-1 when it did not finish), its output in `output`.
// `environment` adds "NAME=value" entries to the environment the tool inherits.
int runCtlreg(const QStringList& args, QString* output = nullptr, const QStringList& environment = {});

// ctlreg on the built library: true when it registered.
bool registerTallybox(QString* output = nullptr);
