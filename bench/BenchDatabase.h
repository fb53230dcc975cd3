// The database a benchmark run works on: generated once per size, opened through the installation-style engine root.
#pragma once

#include <QString>

namespace bench {

struct BenchDatabase {
    QString path;        // the database file
    QString url;         // what to attach: the file (embedded), or host/port:file through the private server
    QString password;    // the private server's (empty when embedded)
    bool server = false; // --engine=server: the installation's private server, as installed programs use it
    qint64 bills = 0;    // bills it was generated with (products: a tenth of that)
    qint64 products = 0;
};

// Reads --bills=N / --full (or ORVANE_BENCH_BILLS / ORVANE_BENCH_FULL) and --engine=server|shared (or
// ORVANE_BENCH_ENGINE), removes them from argv, generates the database when it does not exist yet, and then either
// points the embedded engine at a private SuperClassic root and lock directory (shared, the earlier installed
// mode) or starts the bench folder's private server (server, as installations now run) and attaches through it.
// Must run before the first attach. Throws std::runtime_error when the set-up fails.
BenchDatabase prepareBenchDatabase(int& argc, char** argv);

} // namespace bench
