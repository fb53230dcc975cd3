// The engine an installation's programs share its database through: the installation's private server.
#pragma once

#include "ConnectionConfig.h"

#include <QString>

namespace data {

// When `installFolder` holds the installation's server script (orvane-engine) and the entry names a plain file,
// starts that server unless it runs, enrols this process as one of its users (for the process's life, so the server
// outlives no program and stops under none) and returns the entry rewritten to reach the file through it, with the
// server's own SYSDBA password. Otherwise returns the entry unchanged, with the in-process engine pointed at the
// folder's root (prepareFirebirdEnvironment). Throws DbError when the server cannot be started.
ConnectionParams routedThroughInstallation(const ConnectionParams& params, const QString& installFolder);

} // namespace data
