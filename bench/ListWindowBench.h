// The bill list's moves and jumps and the product dialog's jump box through the real window, at 10,000 bills and
// at the run's size.
#pragma once

#include <QtGlobal>

namespace bench {

// Registers BM_ListWindow/<figure>/bills:N for 10,000 bills and for runBills (ORVANE_BENCH_WINDOW_BILLS=a,b,...
// sets the sizes instead); the host folders are laid out on first use under build-bench/bench-hosts.
void registerListWindowBenchmarks(qint64 runBills);

} // namespace bench
