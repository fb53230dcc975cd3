// orvane-gen as a program: the demo set, scaled sets, and databases whose bills add up the way the window adds.
#include "GeneratedDatabase.h"

#include "data/Codepage950.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// Runs the generator; returns its exit code and puts what it printed into output.
int runGenerator(const QString& dbPath, const QString& size, QString* output = nullptr)
{
    QProcess p;
    // Both output streams arrive as one, so a failed assertion can show the message the generator
    // wrote to stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ORVANE_GEN_PATH),
            {dbPath, QStringLiteral("--schema"), QStringLiteral(ORVANE_SCHEMA_PATH), QStringLiteral("--size"), size});
    // -1 waits without a time limit; a slow load must not look like a failed one.
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    // A crash gives -1, which matches neither success (0) nor the usage error (2) that the tests
    // compare with.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Generates a fresh database for each test and each size parameter, then opens it for reading. The
// parameter is the text passed to --size.
class Generated : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("gen.fdb"));
        QString output;
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null db.
        ASSERT_EQ(runGenerator(path, QString::fromLatin1(GetParam()), &output), 0) << output.toStdString();
        db = std::make_unique<GeneratedDatabase>(path);
    }

    // The order of these members matters: db is destroyed before dir, so the connection is gone
    // when the directory and the database file in it are removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<GeneratedDatabase> db;
};

// Whole numbers as the rounding leaves them; the stored doubles of other figures are compared within a tolerance
// that no rounding step of the bill arithmetic could hide in.
bool whole(double value)
{
    return value == std::floor(value);
}

// Must equal demoTaxRate in the generator's main.cpp, which applies to the demo set and the scaled
// sets alike.
constexpr double kTaxRate = 0.05;
constexpr double kSlack = 1e-6;

TEST_P(Generated, BillsAddUp)
{
    // Worked out again from the stored columns, independently of the functions that generated them.
    QMap<QString, double> subTotals;
    QMap<QString, int> lineCounts;
    for (const QVariantMap& line : db->rows(QStringLiteral("SELECT MASTERBILLID, AMT, V_QTY, V_PRICE, QTY, U_PRICE, "
                                                             "B_PRICE, U_DIS, SALE_PRICE, DISCOUNT FROM ADMINISTER_SUB"))) {
        const QString bill = line.value("MASTERBILLID").toString();
        SCOPED_TRACE(bill.toStdString());
        const auto num = [&](const char* column) { return line.value(column).toDouble(); };
        subTotals[bill] += num("AMT");
        ++lineCounts[bill];
        EXPECT_NEAR(num("V_PRICE"), num("B_PRICE") * num("U_DIS") / 100, kSlack);
        EXPECT_NEAR(num("AMT"), num("V_QTY") * num("V_PRICE"), kSlack);
        EXPECT_NEAR(num("U_PRICE") * num("QTY"), num("AMT"), kSlack);
        // DISCOUNT is the base-unit price as a whole percentage of the list price.
        QString discount = line.value("DISCOUNT").toString();
        if (num("SALE_PRICE") == 0) {
            EXPECT_EQ(discount, QStringLiteral("100%"));
            continue;
        }
        ASSERT_TRUE(discount.endsWith(u'%')) << discount.toStdString();
        discount.chop(1);
        bool ok = false;
        const int percent = discount.toInt(&ok);
        ASSERT_TRUE(ok) << discount.toStdString();
        EXPECT_LE(std::abs(percent - num("U_PRICE") * 100 / num("SALE_PRICE")), 0.5 + kSlack);
    }

    QMap<QString, int> lastSequence;
    int partPayments[2] = {0, 0};   // received amounts ending in .5 over an even and over an odd whole number
    const auto headers = db->rows(QStringLiteral("SELECT MASTERBILLID, BILL_DATE, TAX_KIND, TOTAL_AMT, TOTAL_TAX, "
                                                 "TOTAL_MONEY, TOTAL_DISCOUNT, NOW_REC, SURPLUS, RECED_AMT "
                                                 "FROM ADMINISTER_MASTER"));
    ASSERT_FALSE(headers.isEmpty());
    for (const QVariantMap& h : headers) {
        const QString bill = h.value("MASTERBILLID").toString();
        SCOPED_TRACE(bill.toStdString());
        const auto num = [&](const char* column) { return h.value(column).toDouble(); };
        EXPECT_GT(lineCounts.value(bill), 0);
        const QString date = h.value("BILL_DATE").toString();
        ASSERT_EQ(bill.left(8), QString(date).remove(u'/'));
        lastSequence[date] = std::max(lastSequence.value(date), bill.mid(8).toInt());

        const double sum = subTotals.value(bill);
        const double amount = num("TOTAL_AMT"), tax = num("TOTAL_TAX"), money = num("TOTAL_MONEY");
        const QString taxKind = h.value("TAX_KIND").toString();
        if (taxKind == QLatin1String("1")) {   // tax included: the sum is the total
            EXPECT_NEAR(money, sum, kSlack);
            EXPECT_TRUE(whole(amount)) << amount;
            EXPECT_LE(std::abs(amount - money / (1 + kTaxRate)), 0.5 + kSlack);
            EXPECT_TRUE(whole(tax)) << tax;
            EXPECT_LE(std::abs(tax - amount * kTaxRate), 0.5 + kSlack);
        } else {
            ASSERT_TRUE(taxKind == QLatin1String("0") || taxKind == QLatin1String("2")) << taxKind.toStdString();
            const double rate = taxKind == QLatin1String("0") ? kTaxRate : 0;
            EXPECT_NEAR(amount, sum, kSlack);
            EXPECT_TRUE(whole(tax)) << tax;
            EXPECT_LE(std::abs(tax - amount * rate), 0.5 + kSlack);
            EXPECT_TRUE(whole(money)) << money;
            EXPECT_LE(std::abs(money - amount * (1 + rate)), 0.5 + kSlack);
        }
        // Each term rounded on its own, ties to the even number.
        const double surplus = num("SURPLUS");
        EXPECT_EQ(surplus,
                  std::nearbyint(money) - std::nearbyint(num("TOTAL_DISCOUNT")) - std::nearbyint(num("NOW_REC")));
        EXPECT_GE(surplus, 0);
        EXPECT_EQ(num("RECED_AMT"), money - surplus);
        const double received = num("NOW_REC");
        if (received != std::floor(received) && received - std::floor(received) == 0.5)
            ++partPayments[std::fmod(std::floor(received), 2) == 0 ? 0 : 1];
    }

    // A scaled set settles part payments whose rounding goes down to the even number and up to it.
    if (QLatin1String(GetParam()) != QLatin1String("demo")) {
        EXPECT_GT(partPayments[0], 0);
        EXPECT_GT(partPayments[1], 0);
    }

    // The next bill of each date must not collide with a generated one.
    const auto counters = db->rows(QStringLiteral("SELECT BILL_DATE, LAST_ID FROM TEMP_ADMINIID"));
    EXPECT_EQ(counters.size(), lastSequence.size());
    for (const QVariantMap& c : counters)
        EXPECT_EQ(c.value("LAST_ID").toInt(), lastSequence.value(c.value("BILL_DATE").toString()) + 1)
            << c.value("BILL_DATE").toString().toStdString();
}

// Takes the columns from the database's own system tables, so a text column added to the schema is
// covered without a change here.
TEST_P(Generated, TextsFitTheirColumnsInCodePage950)
{
    // Field type 37 is VARCHAR in Firebird. The system tables pad names with blanks, hence the
    // TRIM before they are put into the next statement. A NULL system flag counts as 0, a user
    // column.
    const auto columns = db->rows(QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME) AS T, TRIM(rf.RDB$FIELD_NAME) AS C, f.RDB$CHARACTER_LENGTH AS L "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE f.RDB$FIELD_TYPE = 37 AND COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0"));
    ASSERT_FALSE(columns.isEmpty());
    for (const QVariantMap& column : columns) {
        const QString table = column.value("T").toString();
        const QString name = column.value("C").toString();
        const int size = column.value("L").toInt();
        for (const QVariantMap& row : db->rows("SELECT DISTINCT " + name + " AS V FROM " + table)) {
            const QString text = row.value("V").toString();
            EXPECT_TRUE(data::cp950::canEncode(text)) << table.toStdString() << "." << name.toStdString();
            // The declared length counts characters, but the text is measured in code page 950
            // bytes, where a Chinese character takes two: 原料 needs 4.
            EXPECT_LE(data::cp950::byteLength(text), size)
                << table.toStdString() << "." << name.toStdString() << " = " << text.toStdString();
        }
    }
}

// Checks the end of a run, when the generator has closed its own connection and switched the flag
// back.
TEST_P(Generated, LeavesForcedWritesOn)
{
    // The load itself runs without them; the host's database must not.
    const auto rows = db->rows(QStringLiteral("SELECT MON$FORCED_WRITES AS FW FROM MON$DATABASE"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).value("FW").toInt(), 1);
}

// Runs every Generated test twice, on the demo set and on a scaled set of 200 bills.
INSTANTIATE_TEST_SUITE_P(Sets, Generated, testing::Values("demo", "200"));

TEST(Generator, DemoSetHoldsTheDocumentedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("demo")), 0);
    GeneratedDatabase db(path);
    // An empty condition counts the whole table, and later entries narrow the same table down. The
    // 0 for STORE_QTY means that A0006 has no stock row at all in 01, not a row with quantity 0. A
    // change to the demo data has to be matched here.
    const struct {
        const char* table;
        const char* where;
        qint64 rows;
    } cases[] = {
        {"ADMINISTER_MASTER", "", 6},
        {"POSTOSALE", "", 1},
        {"SYS_FORMDATA", "", 0},
        {"STOCK_ITEM", "", 3},
        {"EMPLOYEE", "EMPLOYEE_ID = 'U01'", 1},
        {"CUSTOMER", "", 6},
        {"CUSTOMER", "STATE = 'True'", 1},
        {"CUSTOMER", "U_DIS IS NULL", 3},
        {"PRODUCT", "", 13},
        {"PRODUCT", "FLAG = '原料'", 2},
        {"PRODUCT", "MEM_DISCOUNT = 'N'", 3},
        {"PRODUCT", "PACK2_BARCODE IS NOT NULL", 5},
        {"PROD_SALE", "", 4},
        {"STORE_QTY", "PROD_ID = 'A0006' AND STOCK_ID = '01'", 0},
        {"STORY_SAL", "CUST_ID = 'C002'", 4},
        {"CUST_PDCLASS_DIS", "CUST_ID = 'C003'", 3},
        {"PSALE_SUB", "TEMPPRODID = 'A0010'", 2},
        {"INPROMOTION_MASTER", "END_DATE < '2025/01/01'", 1},
        {"INPROMOTION_SUB", "PSALE_FLAG STARTING WITH '0'", 2},
        {"ORDER_MASTER", "DISABLE_FLAG = 'False'", 2},
        {"ORDER_SUB", "MASTERBILLID = 'SO202506010001' AND OUT_QTY < QTY", 2},
        {"PROJ_ITEM", "", 3},
    };
    // The conditions are read as UTF-8 because one of them holds Chinese text.
    for (const auto& c : cases)
        EXPECT_EQ(db.count(QString::fromUtf8(c.table), QString::fromUtf8(c.where)), c.rows)
            << c.table << " " << c.where;
}

TEST(Generator, DemoBillsCarryHandWorkedAmounts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("demo")), 0);
    GeneratedDatabase db(path);

    // Tax 5 %. C001 and C006 have no discount, C002 90 %, C003 85 %, C005 95 %; A0003, A0004 and A0008 admit none.
    const struct {
        const char* bill;
        double amount, tax, money, received, surplus, recedAmt;
    } headers[] = {
        // Tax added: 240 + 90 + 2268 = 2598; 129.9 and 2727.9 round up.
        {"202506020001", 2598, 130, 2728, 1000, 1728, 1000},
        // Tax included: 270 + 1020 + 270 = 1560; 1560 / 1.05 = 1485.71 gives 1486, 1486 × 0.05 = 74.3 gives 74.
        {"202506020002", 1486, 74, 1560, 1560, 0, 1560},
        // Tax exempt: 405.45 + 391 = 796.45, the total rounds down.
        {"202506030001", 796.45, 0, 796, 0, 796, 0},
        // 228 + 522.5 = 750.5; 37.525 and 788.025 round to 38 and 788.
        {"202506040001", 750.5, 38, 788, 0, 788, 0},
        {"202506050001", 318, 16, 334, 0, 334, 0},   // 15.9 and 333.9 round up
        {"202506050002", 680, 34, 714, 0, 714, 0},
    };
    // Sorted by bill number, as the table above is, since the two are compared by position.
    const auto bills = db.rows(QStringLiteral("SELECT MASTERBILLID, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, NOW_REC, "
                                              "SURPLUS, RECED_AMT FROM ADMINISTER_MASTER ORDER BY MASTERBILLID"));
    // Fatal, because a shorter result would be read past its end in the loop.
    ASSERT_EQ(bills.size(), std::size(headers));
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        const auto& want = headers[i];
        const QVariantMap& got = bills.at(static_cast<qsizetype>(i));
        SCOPED_TRACE(want.bill);
        EXPECT_EQ(got.value("MASTERBILLID").toString(), QString::fromLatin1(want.bill));
        // The amount may carry decimals, as in 796.45, and is compared with a small tolerance; the
        // figures after it are whole in this data set and must match exactly.
        EXPECT_DOUBLE_EQ(got.value("TOTAL_AMT").toDouble(), want.amount);
        EXPECT_EQ(got.value("TOTAL_TAX").toDouble(), want.tax);
        EXPECT_EQ(got.value("TOTAL_MONEY").toDouble(), want.money);
        EXPECT_EQ(got.value("NOW_REC").toDouble(), want.received);
        EXPECT_EQ(got.value("SURPLUS").toDouble(), want.surplus);
        EXPECT_EQ(got.value("RECED_AMT").toDouble(), want.recedAmt);
    }

    // qty, before, discount, price and amount refer to the sold unit, baseQty and basePrice to the
    // base unit. For A0006, 120 at 95% is 114 and two boxes make 228; in base units that is 2 × 12
    // = 24 pieces at 114 / 12 = 9.5, again 228.
    const struct {
        const char* bill;
        const char* product;
        const char* unit;
        double qty, before, discount, price, amount, baseQty, basePrice;
        const char* ratio;
    } lines[] = {
        {"202506020001", "A0001", "打", 2, 120, 100, 120, 240, 12, 20, "100%"},        // inner pack of 6 at 20
        {"202506020001", "A0003", "瓶", 5, 18, 100, 18, 90, 5, 18, "100%"},
        {"202506020001", "A0004", "箱", 1, 2268, 100, 2268, 2268, 12, 189, "100%"},    // outer pack of 4 × 3
        {"202506020002", "A0002", "瓶", 12, 25, 90, 22.5, 270, 12, 22.5, "90%"},
        {"202506020002", "A0008", "打", 1, 1020, 100, 1020, 1020, 12, 85, "100%"},
        {"202506020002", "A0010", "瓶", 2, 150, 90, 135, 270, 2, 135, "90%"},
        {"202506030001", "A0005", "串", 3, 159, 85, 135.15, 405.45, 3, 135.15, "85%"},
        {"202506030001", "A0009", "包", 2, 230, 85, 195.5, 391, 2, 195.5, "85%"},
        {"202506040001", "A0006", "盒", 2, 120, 95, 114, 228, 24, 9.5, "95%"},         // box of 12 at 10
        {"202506040001", "A0007", "箱", 1, 550, 95, 522.5, 522.5, 5, 104.5, "95%"},
        {"202506050001", "A0005", "串", 2, 159, 100, 159, 318, 2, 159, "100%"},
        {"202506050002", "A0013", "組", 1, 680, 100, 680, 680, 1, 680, "100%"},
    };
    // KEYINTIME puts the lines of a bill in the order in which the table above lists them; without
    // it the comparison by position would depend on how the engine returns the rows.
    const auto stored = db.rows(QStringLiteral("SELECT MASTERBILLID, PROD_ID, V_UNIT, V_QTY, B_PRICE, U_DIS, V_PRICE, "
                                               "AMT, QTY, U_PRICE, DISCOUNT FROM ADMINISTER_SUB "
                                               "ORDER BY MASTERBILLID, KEYINTIME"));
    ASSERT_EQ(stored.size(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const auto& want = lines[i];
        const QVariantMap& got = stored.at(static_cast<qsizetype>(i));
        SCOPED_TRACE(testing::Message() << want.bill << " " << want.product);
        EXPECT_EQ(got.value("MASTERBILLID").toString(), QString::fromLatin1(want.bill));
        EXPECT_EQ(got.value("PROD_ID").toString(), QString::fromLatin1(want.product));
        EXPECT_EQ(got.value("V_UNIT").toString(), QString::fromUtf8(want.unit));
        EXPECT_EQ(got.value("V_QTY").toDouble(), want.qty);
        EXPECT_EQ(got.value("B_PRICE").toDouble(), want.before);
        EXPECT_EQ(got.value("U_DIS").toDouble(), want.discount);
        EXPECT_DOUBLE_EQ(got.value("V_PRICE").toDouble(), want.price);
        EXPECT_DOUBLE_EQ(got.value("AMT").toDouble(), want.amount);
        EXPECT_EQ(got.value("QTY").toDouble(), want.baseQty);
        EXPECT_DOUBLE_EQ(got.value("U_PRICE").toDouble(), want.basePrice);
        EXPECT_EQ(got.value("DISCOUNT").toString(), QString::fromLatin1(want.ratio));
    }
}

TEST(Generator, SizeGivesThatManyBillsAndScalesProducts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("1200")), 0);
    GeneratedDatabase db(path);
    // 1200 bills fill two dates with 500 each and a third with 200, hence three counters below. At
    // this size there is one product for every ten bills and one POSTOSALE row for every hundred.
    EXPECT_EQ(db.count(QStringLiteral("ADMINISTER_MASTER")), 1200);
    EXPECT_EQ(db.count(QStringLiteral("PRODUCT")), 120);
    // The six customers of the demo set and one more for this number of bills.
    EXPECT_EQ(db.count(QStringLiteral("CUSTOMER")), 6 + 1);
    EXPECT_EQ(db.count(QStringLiteral("TEMP_ADMINIID")), 3);   // 500 bills a day
    EXPECT_EQ(db.count(QStringLiteral("POSTOSALE")), 12);
}

// With 0 bills main skips both ways of filling the database but still calls writeCounters, so the
// counter table is checked too: no bills must mean no counters.
TEST(Generator, SizeZeroIsTheSchemaOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("0")), 0);
    GeneratedDatabase db(path);
    for (const char* table : {"ADMINISTER_MASTER", "ADMINISTER_SUB", "PRODUCT", "CUSTOMER", "TEMP_ADMINIID"})
        EXPECT_EQ(db.count(QString::fromLatin1(table)), 0) << table;
}

// Guards against data that depends on the clock or a random seed, by comparing number, customer
// and total of each bill from two separate runs.
TEST(Generator, SameSizeGivesTheSameDatabase)
{
    QTemporaryDir dir;
    QList<QList<QVariantMap>> runs;
    for (const char* name : {"a.fdb", "b.fdb"}) {
        // Each run needs a file of its own, because the generator refuses one that exists.
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(runGenerator(path, QStringLiteral("60")), 0);
        GeneratedDatabase db(path);
        // A fixed order is needed, as the lists are compared element by element.
        runs << db.rows(QStringLiteral("SELECT MASTERBILLID, CUST_ID, TOTAL_MONEY FROM ADMINISTER_MASTER "
                                       "ORDER BY MASTERBILLID"));
    }
    EXPECT_EQ(runs.at(0), runs.at(1));
}

TEST(Generator, RefusesBadArgumentsAndExistingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.fdb"));
    {
        // The inner block closes the file, so its contents are on disk before the generator looks
        // at the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    EXPECT_NE(runGenerator(path, QStringLiteral("demo")), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // main looks for the file before it creates anything, and its clean-up removes only a database
    // it has created itself, so the contents must survive the refusal.
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));

    // One size is negative, one is not a number and one counts as missing; each ends in the usage
    // message and exit code 2.
    for (const char* size : {"-5", "lots", ""})
        EXPECT_EQ(runGenerator(dir.filePath(QStringLiteral("x.fdb")), QString::fromLatin1(size)), 2) << size;
    // Arguments are checked before the database is created, so a refused call leaves no file
    // behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.fdb"))));
}

} // namespace
