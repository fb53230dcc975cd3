// Switches a database's forced writes (synchronous page writes) on or off, as stored in its header.
#pragma once

#include <QString>

namespace gen {

// A bulk load runs with forced writes off and turns them back on at the end: the database a host runs on keeps
// them on so that a saved bill survives a power cut. Attaches embedded as SYSDBA; throws std::runtime_error
// with the engine's text on failure.
void setForcedWrites(const QString& databasePath, bool on);

} // namespace gen
