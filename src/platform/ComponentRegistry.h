#pragma once
// The per-user component registry: which control library serves which class.
//
// One profile file per user, <config folder>/Trelcfg/component-registry.ini (the config
// folder is $XDG_CONFIG_HOME, or ~/.config). A library writes its own entries when it is
// registered (its DllRegisterServer) and removes them when it is unregistered (the
// registration tool removes those of a library it will not run); a program finds a class
// there by its programmatic identifier. Every change is written atomically.
//
//   [ProgID\TallyboxProject_NB.MaskEdNum_NB]      programmatic identifier -> class
//   @=MaskEdNum_NB
//   CLSID={FA51CE51-2A81-11D4-A031-00A024512ECF}
//   [CLSID\{FA51CE51-2A81-11D4-A031-00A024512ECF}] class -> the library's absolute path
//   @=MaskEdNum_NB
//   InprocServer32=/usr/lib/.../libtallybox.so
//   ...
//
// This file is shared by the program and the control libraries; it depends on Qt Core only.

#include <QList>
#include <QPair>
#include <QString>

#include "platform/ComponentAbi.h"

namespace component {

class Registry {
 public:
  // The registry file of this user.
  static QString path();

  // One section with its values, in order.
  struct Section {
    QString name;
    QList<QPair<QString, QString>> values;
  };
  // Writes the sections (replacing sections of the same name as a whole) in one atomic
  // write; false when the file could not be written.
  static bool writeSections(const QList<Section>& sections);
  // Removes the named sections (and nothing else) in one atomic write.
  static bool removeSections(const QStringList& names);
  // Removes, without running the library, what its own unregistration removes: every class
  // whose InprocServer32 is the file `library` with each programmatic identifier naming that
  // class, and every type library whose Path is that file with the interfaces it describes
  // (TypeLib and Version the same). Entries of other libraries stay. One atomic write; false
  // when the registry could not be read or written.
  static bool removeLibrary(const QString& library);

  // A value of the registry ("" when absent).
  static QString value(const QString& section, const QString& key);

  // The class registered under a programmatic identifier (null when none).
  static Guid classOf(const QString& progId);
  // The library registered for a class ("" when none).
  static QString serverOf(const Guid& clsid);
};

}  // namespace component
