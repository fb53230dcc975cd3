// orvane-gen as a program: the demo set, scaled sets, and databases whose bills add up the way the window adds.
#include "BillMath.h"
#include "GeneratedDatabase.h"

#include "data/Codepage950.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the generator; returns its exit code and puts what it printed into output.
int runGenerator(const QString& dbPath, const QString& size, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ORVANE_GEN_PATH),
            {dbPath, QStringLiteral("--schema"), QStringLiteral(ORVANE_SCHEMA_PATH), QStringLiteral("--size"), size});
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class Generated : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("gen.fdb"));
        QString output;
        ASSERT_EQ(runGenerator(path, QString::fromLatin1(GetParam()), &output), 0) << output.toStdString();
        db = std::make_unique<GeneratedDatabase>(path);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<GeneratedDatabase> db;
};

TEST_P(Generated, BillsAddUpAsTheWindowAddsThem)
{
    QMap<QString, double> subTotals;
    QMap<QString, int> lineCounts;
    for (const QVariantMap& line : db->rows(QStringLiteral("SELECT MASTERBILLID, AMT, V_QTY, V_PRICE, QTY, U_PRICE, "
                                                             "B_PRICE, U_DIS, SALE_PRICE, DISCOUNT FROM ADMINISTER_SUB"))) {
        const QString bill = line.value("MASTERBILLID").toString();
        subTotals[bill] += line.value("AMT").toDouble();
        ++lineCounts[bill];
        gen::LineInput in;
        in.vQty = line.value("V_QTY").toDouble();
        in.factor = line.value("QTY").toDouble() / in.vQty;
        in.salePrice = line.value("SALE_PRICE").toDouble();
        in.bPrice = line.value("B_PRICE").toDouble();
        in.uDis = line.value("U_DIS").toDouble();
        const gen::LineAmounts a = gen::lineAmounts(in);
        EXPECT_DOUBLE_EQ(line.value("V_PRICE").toDouble(), a.vPrice) << bill.toStdString();
        EXPECT_DOUBLE_EQ(line.value("AMT").toDouble(), a.amt) << bill.toStdString();
        EXPECT_EQ(line.value("DISCOUNT").toString(), a.discount) << bill.toStdString();
    }

    QMap<QString, int> lastSequence;
    const auto headers = db->rows(QStringLiteral("SELECT MASTERBILLID, BILL_DATE, TAX_KIND, TOTAL_AMT, TOTAL_TAX, "
                                                 "TOTAL_MONEY, NOW_REC, SURPLUS, RECED_AMT FROM ADMINISTER_MASTER"));
    ASSERT_FALSE(headers.isEmpty());
    for (const QVariantMap& h : headers) {
        const QString bill = h.value("MASTERBILLID").toString();
        SCOPED_TRACE(bill.toStdString());
        EXPECT_GT(lineCounts.value(bill), 0);
        const QString date = h.value("BILL_DATE").toString();
        ASSERT_EQ(bill.left(8), QString(date).remove(u'/'));
        lastSequence[date] = std::max(lastSequence.value(date), bill.mid(8).toInt());
        const gen::BillTotals t = gen::billTotals(h.value("TAX_KIND").toString(), subTotals.value(bill), 0.05);
        EXPECT_DOUBLE_EQ(h.value("TOTAL_AMT").toDouble(), t.totalAmt);
        EXPECT_DOUBLE_EQ(h.value("TOTAL_TAX").toDouble(), t.totalTax);
        EXPECT_DOUBLE_EQ(h.value("TOTAL_MONEY").toDouble(), t.totalMoney);
        const gen::Settlement s = gen::settlement(t.totalMoney, 0, h.value("NOW_REC").toDouble());
        EXPECT_DOUBLE_EQ(h.value("SURPLUS").toDouble(), s.surplus);
        EXPECT_GE(s.surplus, 0);
        EXPECT_DOUBLE_EQ(h.value("RECED_AMT").toDouble(), s.recedAmt);
    }

    // The next bill of each date must not collide with a generated one.
    const auto counters = db->rows(QStringLiteral("SELECT BILL_DATE, LAST_ID FROM TEMP_ADMINIID"));
    EXPECT_EQ(counters.size(), lastSequence.size());
    for (const QVariantMap& c : counters)
        EXPECT_EQ(c.value("LAST_ID").toInt(), lastSequence.value(c.value("BILL_DATE").toString()) + 1)
            << c.value("BILL_DATE").toString().toStdString();
}

TEST_P(Generated, TextsFitTheirColumnsInCodePage950)
{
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
            EXPECT_LE(data::cp950::byteLength(text), size)
                << table.toStdString() << "." << name.toStdString() << " = " << text.toStdString();
        }
    }
}

TEST_P(Generated, LeavesForcedWritesOn)
{
    // The load itself runs without them; the host's database must not.
    const auto rows = db->rows(QStringLiteral("SELECT MON$FORCED_WRITES AS FW FROM MON$DATABASE"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).value("FW").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sets, Generated, testing::Values("demo", "200"));

TEST(Generator, DemoSetHoldsTheDocumentedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("demo")), 0);
    GeneratedDatabase db(path);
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
    for (const auto& c : cases)
        EXPECT_EQ(db.count(QString::fromUtf8(c.table), QString::fromUtf8(c.where)), c.rows)
            << c.table << " " << c.where;
}

TEST(Generator, SizeGivesThatManyBillsAndScalesProducts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("1200")), 0);
    GeneratedDatabase db(path);
    EXPECT_EQ(db.count(QStringLiteral("ADMINISTER_MASTER")), 1200);
    EXPECT_EQ(db.count(QStringLiteral("PRODUCT")), 120);
    EXPECT_EQ(db.count(QStringLiteral("CUSTOMER")), 6 + 1);
    EXPECT_EQ(db.count(QStringLiteral("TEMP_ADMINIID")), 3);   // 500 bills a day
    EXPECT_EQ(db.count(QStringLiteral("POSTOSALE")), 12);
}

TEST(Generator, SizeZeroIsTheSchemaOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.fdb"));
    ASSERT_EQ(runGenerator(path, QStringLiteral("0")), 0);
    GeneratedDatabase db(path);
    for (const char* table : {"ADMINISTER_MASTER", "ADMINISTER_SUB", "PRODUCT", "CUSTOMER", "TEMP_ADMINIID"})
        EXPECT_EQ(db.count(QString::fromLatin1(table)), 0) << table;
}

TEST(Generator, SameSizeGivesTheSameDatabase)
{
    QTemporaryDir dir;
    QList<QList<QVariantMap>> runs;
    for (const char* name : {"a.fdb", "b.fdb"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(runGenerator(path, QStringLiteral("60")), 0);
        GeneratedDatabase db(path);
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
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    EXPECT_NE(runGenerator(path, QStringLiteral("demo")), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));

    for (const char* size : {"-5", "lots", ""})
        EXPECT_EQ(runGenerator(dir.filePath(QStringLiteral("x.fdb")), QString::fromLatin1(size)), 2) << size;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.fdb"))));
}

} // namespace
