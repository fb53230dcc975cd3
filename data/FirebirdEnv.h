// Points the embedded engine at the installation's own Firebird root and lock directory before the first attach.
#pragma once

#include <QString>

namespace data {

// Sets FIREBIRD=<folder>/firebird and FIREBIRD_LOCK=<folder>/fblock when that root exists and the variables are
// not set already, so that every program of one installation shares one SuperClassic engine's lock directory.
// Called by the connection before its first attach; harmless to call again.
void prepareFirebirdEnvironment(const QString& installFolder);

// The host program folder: the folder of the running process's main executable (from /proc/self/exe).
QString hostProgramFolder();

} // namespace data
