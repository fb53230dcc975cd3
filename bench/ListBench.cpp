// Opening the lists: the bill list and the product list through a cached dataset, first packet or every row.
#include "BenchWorld.h"

#include "data/Dataset.h"
#include "data/SqlProvider.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace bench {

namespace {

const char* const kBillList = "select * from ADMINISTER_MASTER order by MASTERBILLID";
const char* const kProductList = "select * from PRODUCT";
constexpr int kPacketRecords = 500;

enum Query { BillList = 0, ProductList = 1 };
const char* textOf(int which) { return which == BillList ? kBillList : kProductList; }

// Peak resident size is a high-water mark for the whole process; resetting it before each benchmark makes it the
// peak of that benchmark alone.
// Heap pages freed by earlier benchmarks go back to the system first, or this one would reuse them unseen.
void resetPeakRss()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Bytes the allocator has handed out and not had back: what the rows of an open list hold.
double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double currentRssMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class MemoryWatch {
public:
    MemoryWatch() : m_before((resetPeakRss(), currentRssMb())), m_heapBefore(heapInUseMb()) {}
    // Called while the rows are held, at the end of each timed pass.
    void sampleHeld() { m_held = std::max(m_held, heapInUseMb() - m_heapBefore); }
    void report(benchmark::State& state) const
    {
        const double peak = peakRssMb();
        state.counters["peak_rss_MB"] = peak;
        state.counters["peak_growth_MB"] = peak - m_before;
        state.counters["rows_held_MB"] = m_held;
    }

private:
    double m_before;
    double m_heapBefore;
    double m_held = 0;
};

// args: which list, rows to read (0: all)
void BM_OpenList_Raw(benchmark::State& state)
{
    BenchWorld& w = world();
    RawStatement select(*w.rawReading, w.rawReadTransaction, textOf(int(state.range(0))));
    const long limit = long(state.range(1));
    MemoryWatch memory;
    PrepareWatch watch(nullptr, w.rawReadingId);
    long rows = 0;
    for (auto _ : state) {
        // Every row copied into memory, as the least a list that keeps its rows must do.
        std::vector<std::vector<unsigned char>> store;
        rows = select.fetchAll(w.rawReadTransaction, limit, &store);
        benchmark::DoNotOptimize(store.data());
        memory.sampleHeld();
    }
    watch.report(state);
    memory.report(state);
    state.counters["rows"] = double(rows);
}

void BM_OpenList_Dataset(benchmark::State& state)
{
    BenchWorld& w = world();
    data::Dataset list(QStringLiteral("CDS_List"));
    list.setProvider(std::make_shared<data::SqlProvider>(*w.reading));
    list.setCommandText(QString::fromLatin1(textOf(int(state.range(0)))));
    list.setPacketRecords(state.range(1) > 0 ? int(state.range(1)) : 0);
    list.open();
    list.close();
    MemoryWatch memory;
    PrepareWatch watch(w.reading.get(), w.readingId);
    long rows = 0;
    for (auto _ : state) {
        list.open();
        rows = list.recordCount();
        memory.sampleHeld();
        list.close();
    }
    watch.report(state);
    memory.report(state);
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_OpenList_Raw)->ArgNames({"list", "rows"})->Args({BillList, kPacketRecords})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Dataset)->ArgNames({"list", "rows"})->Args({BillList, kPacketRecords})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Raw)->ArgNames({"list", "rows"})->Args({BillList, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Dataset)->ArgNames({"list", "rows"})->Args({BillList, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Raw)->ArgNames({"list", "rows"})->Args({ProductList, kPacketRecords})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Dataset)->ArgNames({"list", "rows"})->Args({ProductList, kPacketRecords})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Raw)->ArgNames({"list", "rows"})->Args({ProductList, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Dataset)->ArgNames({"list", "rows"})->Args({ProductList, 0})->Unit(benchmark::kMillisecond);

} // namespace bench
