// The database a benchmark run works on: generated once per size, opened through the installation-style engine root.
#pragma once

#include <QString>

namespace bench {

struct BenchDatabase {
    QString path;        // the database file
    qint64 bills = 0;    // bills it was generated with (products: a tenth of that)
    qint64 products = 0;
};

// Reads --bills=N / --full (or ORVANE_BENCH_BILLS / ORVANE_BENCH_FULL), removes them from argv, points the embedded
// engine at a private SuperClassic root and lock directory, and generates the database when it does not exist yet.
// Must run before the first attach. Throws std::runtime_error when the set-up fails.
BenchDatabase prepareBenchDatabase(int& argc, char** argv);

} // namespace bench
