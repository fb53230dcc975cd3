// What the benchmark's host folders run: the engine their programs share the database through, as --engine asks,
// and the build their programs come from.
#pragma once

#include <QString>

namespace bench {

// server: the folder keeps its server script (orvane-engine), so its programs go through the installation's
// private server, as installed folders run. shared: the server is stopped and its script set aside, and the folder's
// root says SuperClassic again, so its programs open the file in-process, sharing it through the folder's lock
// directory (the mode installations ran in before they had a server). Either way round, the folder can go back.
void useFolderEngine(const QString& folder, bool server);

// What the run was asked for (--engine=server or ORVANE_BENCH_ENGINE=server; else shared).
bool serverEngineAsked();

// The folder the window's programs (orvane-host, libOrvane.so, Kavrel.exe) are copied from into the host folders
// before each series: this build's, or another build's bin/ named by --window-programs=DIR
// (ORVANE_BENCH_PROGRAMS), so that two builds are measured side by side on the same folders and database.
QString programsFolder();

} // namespace bench
