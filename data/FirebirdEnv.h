// Points the embedded engine at the installation's own Firebird root and lock directory before the first attach.
#pragma once

#include <QString>

namespace data {

// Sets FIREBIRD=<folder>/firebird and FIREBIRD_LOCK=<folder>/fblock when that root exists and the variables are
// not set already, so that processes running the engine in-process on one folder's files share its lock directory.
// An installation with a server of its own (orvane-engine) is reached through that server instead
// (routedThroughInstallation). Called before an in-process attach; harmless to call again.
void prepareFirebirdEnvironment(const QString& installFolder);

// The host program folder: the folder of the running process's main executable (from /proc/self/exe).
QString hostProgramFolder();

} // namespace data
