// A list read in packets by key is held as a window: every move lands where it does on the list read whole, while
// each move reads at most a packet or two, and the rows held stay few however far the cursor goes.
#include "DatasetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace data;
using namespace data::testing;

// Rows K001…Kn ordered by KEY, readable from any key in either direction, counting what each read hands out.
class KeyedFake : public FakeProvider, public KeyedReads {
public:
    explicit KeyedFake(int count)
    {
        columns = {text("KEY", 10), number("QTY")};
        for (int i = 1; i <= count; ++i)
            rows << QVector<QVariant>{keyOf(i), double(i)};
    }
    static QString keyOf(int i) { return QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')); }

    KeyedReads* keyedReads() override { return this; }
    QString keyField() const override { return QStringLiteral("KEY"); }
    std::unique_ptr<RowCursor> openKeyed(From from, const QVariant& key) override
    {
        ++reads;
        QList<QVector<QVariant>> picked;
        const QString k = key.toString();
        for (const QVector<QVariant>& row : rows) {
            const QString rowKey = row.at(0).toString();
            if ((from == From::AtLeast && rowKey < k) || (from == From::After && rowKey <= k)
                || (from == From::Before && rowKey >= k))
                continue;
            picked << row;
        }
        if (from == From::End || from == From::Before)
            std::reverse(picked.begin(), picked.end());
        class Cursor : public RowCursor {
        public:
            Cursor(KeyedFake* p, QList<QVector<QVariant>> rows) : p(p), rows(std::move(rows)) {}
            QList<FieldDef> columns() const override { return p->columns; }
            std::optional<QVector<QVariant>> fetch() override
            {
                if (next >= rows.size())
                    return std::nullopt;
                ++p->fetched;
                return rows.at(next++);
            }
            KeyedFake* p;
            QList<QVector<QVariant>> rows;
            qsizetype next = 0;
        };
        return std::make_unique<Cursor>(this, std::move(picked));
    }
    // A limited read hands out no more than it was asked for, as the server's does.
    std::unique_ptr<RowCursor> openKeyedRows(From from, const QVariant& key, int limit) override
    {
        std::unique_ptr<RowCursor> all = openKeyed(from, key);
        if (limit <= 0)
            return all;
        ++limitedReads;
        class Limited : public RowCursor {
        public:
            Limited(std::unique_ptr<RowCursor> all, int left) : all(std::move(all)), left(left) {}
            QList<FieldDef> columns() const override { return all->columns(); }
            std::optional<QVector<QVariant>> fetch() override
            {
                if (left <= 0)
                    return std::nullopt;
                --left;
                return all->fetch();
            }
            std::unique_ptr<RowCursor> all;
            int left;
        };
        return std::make_unique<Limited>(std::move(all), limit);
    }
    // The first key at or after `value` in the whole list; empty when there is none.
    QString firstKeyAtLeast(const QString& value) const
    {
        for (const QVector<QVariant>& row : rows)
            if (row.at(0).toString() >= value)
                return row.at(0).toString();
        return {};
    }

    int reads = 0;
    int limitedReads = 0;
};

constexpr int kPacket = 5;
constexpr int kRows = 100;

struct Lists {
    Dataset window{QStringLiteral("CDS_Window")};
    Dataset whole{QStringLiteral("CDS_Whole")};
    std::shared_ptr<KeyedFake> keyed = std::make_shared<KeyedFake>(kRows);

    Lists()
    {
        for (Dataset* ds : {&window, &whole}) {
            ds->addField(text("KEY", 10));
            ds->addField(number("QTY"));
        }
        window.setProvider(keyed);
        window.setPacketRecords(kPacket);
        auto plain = std::make_shared<FakeProvider>();
        plain->columns = keyed->columns;
        plain->rows = keyed->rows;
        whole.setProvider(plain);
        window.open();
        whole.open();
    }
    QString key(const Dataset& ds) const { return ds.fieldByName(QStringLiteral("KEY")).asString(); }
};

TEST(DatasetWindow, EveryMoveLandsWhereItDoesOnTheListReadWhole)
{
    struct Move {
        const char* name;
        std::function<void(Dataset&)> run;
        QString lands;
        int passes = 1;   // rows the cursor goes by
    };
    const auto repeat = [](int times, void (Dataset::*move)()) {
        return [=](Dataset& ds) {
            for (int i = 0; i < times; ++i)
                (ds.*move)();
        };
    };
    const auto locate = [](int i) {
        return [=](Dataset& ds) { EXPECT_TRUE(ds.locate(QStringLiteral("KEY"), KeyedFake::keyOf(i))); };
    };
    // A locate on the list read whole reads every row before the one found; only the window is counted.
    const Move moves[] = {
        {"last", &Dataset::last, KeyedFake::keyOf(100)},
        {"prior from the last", &Dataset::prior, KeyedFake::keyOf(99)},
        {"prior past the window's first row", repeat(7, &Dataset::prior), KeyedFake::keyOf(92), 7},
        {"next back to the last", repeat(8, &Dataset::next), KeyedFake::keyOf(100), 8},
        {"next past the last", &Dataset::next, KeyedFake::keyOf(100)},
        {"first", &Dataset::first, KeyedFake::keyOf(1)},
        {"prior before the first", &Dataset::prior, KeyedFake::keyOf(1)},
        {"locate far on", locate(50), KeyedFake::keyOf(50)},
        {"prior from a located row", &Dataset::prior, KeyedFake::keyOf(49)},
        {"next twice", repeat(2, &Dataset::next), KeyedFake::keyOf(51)},
        {"locate a row held", locate(48), KeyedFake::keyOf(48)},
        {"refresh", &Dataset::refresh, KeyedFake::keyOf(48)},
        {"next a long way", repeat(40, &Dataset::next), KeyedFake::keyOf(88), 40},
        {"prior a long way back", repeat(60, &Dataset::prior), KeyedFake::keyOf(28), 60},
        {"locate back near the start", locate(3), KeyedFake::keyOf(3)},
        {"prior to the first row", repeat(3, &Dataset::prior), KeyedFake::keyOf(1), 3},
    };
    Lists l;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        const int fetchedBefore = l.keyed->fetched;
        m.run(l.window);
        m.run(l.whole);
        EXPECT_EQ(l.key(l.window), m.lands);
        EXPECT_EQ(l.key(l.whole), m.lands);
        EXPECT_EQ(l.window.bof(), l.whole.bof());
        EXPECT_EQ(l.window.eof(), l.whole.eof());
        // A move reads no more than the rows it passes and a packet or two, and few rows are held.
        EXPECT_LE(l.window.recordCount(), 5 * kPacket);
        EXPECT_LE(l.keyed->fetched - fetchedBefore, m.passes + 2 * kPacket);
    }
}

TEST(DatasetWindow, MissingKeyLeavesTheCursorAndWindowAsTheyWere)
{
    Lists l;
    l.window.last();
    const int reads = l.keyed->reads;
    EXPECT_FALSE(l.window.locate(QStringLiteral("KEY"), QStringLiteral("K0505")));
    EXPECT_EQ(l.keyed->reads, reads + 1);   // one look-up
    EXPECT_EQ(l.key(l.window), KeyedFake::keyOf(100));
    EXPECT_TRUE(l.window.eof());
    // A key before every row is not found either.
    EXPECT_FALSE(l.window.locate(QStringLiteral("KEY"), QStringLiteral("A")));
    EXPECT_EQ(l.key(l.window), KeyedFake::keyOf(100));
}

TEST(DatasetWindow, RowAddedHereIsListedOnceWhereItWasAdded)
{
    const auto countOf = [](const Dataset& ds, const QString& key) {
        int seen = 0;
        for (int row = 0; row < ds.recordCount(); ++row)
            seen += ds.textAt(row, 0) == key;
        return seen;
    };
    for (const bool readOn : {true, false}) {
        SCOPED_TRACE(readOn ? "reading on past it" : "going to the last row");
        Lists l;
        // K101 sorts after every row read so far; it stands where it was added, and a read reaching its key
        // skips it.
        l.window.append();
        l.window.fieldByName(QStringLiteral("KEY")).setValue(QStringLiteral("K101"));
        l.window.post();
        l.keyed->rows << QVector<QVariant>{QStringLiteral("K101"), 101.0};
        l.window.markChangesWritten();
        if (readOn) {
            l.window.fetchAll();
            EXPECT_EQ(l.window.recordCount(), kRows + 1);
            EXPECT_EQ(countOf(l.window, QStringLiteral("K101")), 1);
            continue;
        }
        // The last rows are read again from the end: it is there in its place, once.
        l.window.last();
        EXPECT_EQ(l.key(l.window), QStringLiteral("K101"));
        EXPECT_EQ(countOf(l.window, QStringLiteral("K101")), 1);
        l.window.prior();
        EXPECT_EQ(l.key(l.window), KeyedFake::keyOf(100));
    }
}

TEST(DatasetWindow, CachedChangesKeepEveryRowHeld)
{
    Lists l;
    l.window.edit();
    l.window.fieldByName(QStringLiteral("QTY")).setValue(7.0);
    l.window.post();
    // Letting rows go would lose the change: the list reads on instead, as a list without keyed reads does.
    for (int i = 0; i < 30; ++i)
        l.window.next();
    l.window.last();
    EXPECT_EQ(l.window.recordCount(), kRows);
    EXPECT_EQ(l.window.changeCount(), 1);
    l.window.first();
    EXPECT_EQ(l.window.fieldByName(QStringLiteral("QTY")).asFloat(), 7.0);
}

// The first key at or after a value comes from the rows held when they show it (a held row below the value before
// it, or the list's first row), else from one look-up of a single row; the answer is the list's either way.
TEST(DatasetWindow, KeyAtLeastReadsOnlyWhatTheRowsHeldCannotTell)
{
    struct Case {
        const char* name;
        std::function<void(Dataset&)> place;   // where the window stands
        QString value;
        bool read;
    };
    const auto none = [](Dataset&) {};
    const auto atLast = [](Dataset& ds) { ds.last(); };
    const auto at50 = [](Dataset& ds) { ds.locate(QStringLiteral("KEY"), KeyedFake::keyOf(50)); };
    const Case cases[] = {
        {"a key held", none, KeyedFake::keyOf(3), false},
        {"between two keys held", none, QStringLiteral("K0025"), false},
        {"before the list's first row, held", none, QStringLiteral("A"), false},
        {"past the rows held", none, QStringLiteral("K0055"), true},
        {"past the whole list, its end not held", none, QStringLiteral("Z"), true},
        {"past the whole list, its end held", atLast, QStringLiteral("Z"), false},
        {"a key held near the end", atLast, KeyedFake::keyOf(99), false},
        {"before the first row held, rows before it not held", at50, QStringLiteral("K0"), true},
        {"inside a window read by a jump", at50, QStringLiteral("K0505"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists l;
        c.place(l.window);
        const int reads = l.keyed->reads;
        const int limited = l.keyed->limitedReads;
        const QString recNoKey = l.key(l.window);
        EXPECT_EQ(l.window.keyAtLeast(c.value).toString(), l.keyed->firstKeyAtLeast(c.value));
        EXPECT_EQ(l.keyed->reads - reads, c.read ? 1 : 0);
        EXPECT_EQ(l.keyed->limitedReads - limited, c.read ? 1 : 0);   // one row asked for
        EXPECT_EQ(l.key(l.window), recNoKey);
    }
    // A change held in the window may have moved a key: its rows no longer tell.
    Lists l;
    l.window.edit();
    l.window.fieldByName(QStringLiteral("QTY")).setValue(7.0);
    const int reads = l.keyed->reads;
    EXPECT_EQ(l.window.keyAtLeast(KeyedFake::keyOf(3)).toString(), KeyedFake::keyOf(3));
    EXPECT_EQ(l.keyed->reads, reads + 1);
}

// A jump reads the few rows around the row found (a jump box locates at every key typed); the rows beyond them
// come by key as the cursor gets there, and the list walks the same as the list read whole.
TEST(DatasetWindow, JumpReadsTheRowsAroundItAndTheRestOnTheWay)
{
    constexpr int kAround = 3;
    Lists l;
    l.window.setJumpRecords(kAround);
    const int fetched = l.keyed->fetched;
    ASSERT_TRUE(l.window.locate(QStringLiteral("KEY"), KeyedFake::keyOf(50)));
    EXPECT_EQ(l.keyed->fetched - fetched, 2 * kAround);
    EXPECT_EQ(l.window.recordCount(), 2 * kAround);
    EXPECT_EQ(l.key(l.window), KeyedFake::keyOf(50));
    for (int i = 51; i <= kRows; ++i) {
        l.window.next();
        ASSERT_EQ(l.key(l.window), KeyedFake::keyOf(i));
    }
    EXPECT_TRUE(l.window.canFetchMore() == false);
    ASSERT_TRUE(l.window.locate(QStringLiteral("KEY"), KeyedFake::keyOf(20)));
    for (int i = 19; i >= 1; --i) {
        l.window.prior();
        ASSERT_EQ(l.key(l.window), KeyedFake::keyOf(i));
    }
    // Without it, a jump reads a packet each way.
    Lists packets;
    const int before = packets.keyed->fetched;
    ASSERT_TRUE(packets.window.locate(QStringLiteral("KEY"), KeyedFake::keyOf(50)));
    EXPECT_EQ(packets.keyed->fetched - before, 2 * kPacket);
}

} // namespace
