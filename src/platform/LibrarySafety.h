#pragma once
// Whether a control library file may be loaded: the one check made before a library is run,
// both by the program that creates a control through the component registry and by the
// registration tool before it calls the library's registration.
//
//   if (const QString why = component::unsafeLibraryReason(path); !why.isEmpty())
//     ... refuse, and tell the user `why` ...
//
// This file depends on Qt Core only.

#include <QString>

namespace component {

// Why the library file at the absolute `path` must not be loaded, as a sentence for the user
// ("" when it may be, or when the path leads nowhere, which the caller reports). Only an
// absolute path to a regular file that nobody but its owner can change, nor swap for another:
// the file, every folder from it up to the root, every link on the way and every folder those
// links are in belong to this user or to the system, and none is writable by its group or by
// others (a folder may be, with its sticky bit). Links in `path` are followed, not resolved
// first, so a link that others could swap is seen.
QString unsafeLibraryReason(const QString& path);

}  // namespace component
