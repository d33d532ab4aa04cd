#pragma once
// Tells whether another copy of the program is already running for this user. The first copy
// holds a lock file in the per-user runtime folder for as long as it runs.

#include <QString>

namespace platform {

// Takes the lock when it is free. Returns true when another running copy holds it.
// `lockName` lets tests use a lock of their own.
bool anotherInstanceRunning(const QString& lockName = QStringLiteral("dialmere.lock"));

// Gives the lock back (the program does so when it ends).
void releaseInstanceLock();

}  // namespace platform
