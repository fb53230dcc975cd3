// The line grid's stock and price hints in the real window (host stand-in, scripted driver, demo database): the
// pointer rests over the grid and the hint shows the figures of the line with the cell cursor.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <gtest/gtest.h>

namespace {

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/hints-host");
}

class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

// A0005: 120 in stock, 30 of them in warehouse 01 (the demo's warehouse), prices in round figures; A0009 with an
// average cost that the database rounds to cents.
const char* const Fixture = R"SQL(
UPDATE PRODUCT SET NOW_QTY = 120, SALE_PRICE = 100, PSALE_PRICE = 90, STD_COST = 60, AVG_COST = 62.5 WHERE PROD_ID = 'A0005';
UPDATE STORE_QTY SET NOW_QTY = 30 WHERE PROD_ID = 'A0005' AND STOCK_ID = '01';
UPDATE PRODUCT SET NOW_QTY = 8, SALE_PRICE = 230, PSALE_PRICE = 219, STD_COST = 58.1, AVG_COST = 62.456 WHERE PROD_ID = 'A0009';
)SQL";

QString step(const char* json)
{
    return QString::fromUtf8(json);
}

QString cell(int row, const char* field)
{
    return QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":%1,"field":"%2"}})").arg(row).arg(QLatin1String(field));
}

QString hover(int row, const char* field)
{
    return QStringLiteral(R"({"hover":{"grid":"bsSkinDBGrid1","row":%1,"field":"%2"}})").arg(row).arg(QLatin1String(field));
}

// The hint shown; its lines joined by line breaks.
QString tooltip(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\n', QLatin1String("\\n"));
    return QStringLiteral(R"({"expect":{"tooltip":"%1"}})").arg(escaped);
}

const QString kStockA0005 = QStringLiteral("現有數量: 120\n分倉數量: 30");
const QString kPricesA0005 = QStringLiteral("市價    :100\n售價    :90\n標準成本: 60\n平均成本: 62.5");
const QString kPricesA0009 = QStringLiteral("市價    :230\n售價    :219\n標準成本: 58.1\n平均成本: 62.46");

// A new bill for C001 with the lines A0005 (row 0) and A0009 (row 1).
QStringList twoLines()
{
    return {step(R"({"key":"F5"})"),
            step(R"({"focus":"wwDBLookupCombo1"})"),
            step(R"({"type":"C001"})"),
            step(R"({"key":"Enter"})"),
            step(R"({"focus":"bsSkinDBGrid1"})"),
            step(R"({"type":"A0005"})"),
            step(R"({"key":"Enter"})"),
            cell(0, "PROD_NAME"),
            step(R"({"key":"Down"})"),
            cell(1, "TEMPPRODID"),
            step(R"({"type":"A0009"})"),
            step(R"({"key":"Enter"})")};
}

class HintsScript : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        data::prepareFirebirdEnvironment(hostFolder());
        {
            Db db;
            db.execute(QString::fromUtf8(Fixture));
        }
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder())); }

    // Runs the steps in the window; the failed step and what it saw, empty when every step passed. The run's end
    // closes the window without asking about a bill left unsaved.
    static QString run(const QStringList& steps)
    {
        QStringList script{step(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})")};
        script << steps;
        return hosttest::failedSteps(hosttest::runHost(hostFolder(), script));
    }
};

} // namespace

// The figures are those of the line with the cell cursor, wherever the pointer rests; the column of the cell
// cursor decides which figures, and any other column leaves the hint as it was last set.
TEST_F(HintsScript, StockAndPricesOfTheCurrentLine)
{
    QStringList steps = twoLines();
    steps << cell(0, "PROD_NAME") << hover(1, "V_UNIT") << tooltip(QString())   // nothing read yet
          << cell(0, "V_QTY") << hover(1, "PROD_NAME") << tooltip(kStockA0005)
          << hover(1, "REMARK") << tooltip(kStockA0005)
          << cell(0, "V_PRICE") << hover(1, "V_PRICE") << tooltip(kPricesA0005)
          << cell(1, "V_PRICE") << hover(0, "AMT") << tooltip(kPricesA0009)
          << cell(1, "PROD_NAME") << hover(0, "V_QTY") << tooltip(kPricesA0009);
    const QString report = run(steps);
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}

// The hint goes after five seconds.
TEST_F(HintsScript, HintDisappearsAfterFiveSeconds)
{
    QStringList steps = twoLines();
    steps << cell(0, "V_QTY") << hover(1, "PROD_NAME") << tooltip(kStockA0005) << step(R"({"wait_ms":5600})")
          << tooltip(QString());
    const QString report = run(steps);
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}
