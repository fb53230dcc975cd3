// Open sales orders entered into a bill's SOURCEID in the real window (host stand-in, scripted driver, demo
// database plus a few orders of its own): which lines come over, what the bill takes from the order, what ends an
// import, and the stored rows after F8.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>

namespace {

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/order-host");
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// Beside the demo orders (SO202506010001 open for C001: A0001 2 打, A0004 10 包 of which 4 delivered, A0008 fully
// delivered, A0010 with no delivered quantity; ...0002 "True"; ...0003 fully delivered; ...0004 "false"):
// orders without a disabling word, one with no ordered quantity, one with an unknown product in the middle, one
// with an unknown product as its third line, and one with a line whose price was never recorded.
const char* const Fixture = R"SQL(
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SOT-NULLFLAG', '2025/06/01', 'C001', NULL);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-NULLFLAG', 'A0005', '串', 1, 159, 100, 1, 0);
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SOT-EMPTYFLAG', '2025/06/01', 'C001', '');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-EMPTYFLAG', 'A0005', '串', 1, 159, 100, 1, 0);
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SOT-NOQTY', '2025/06/01', 'C001', 'False');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-NOQTY', 'A0005', '串', 1, 159, 100, NULL, 0);
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SOT-BADCODE', '2025/06/01', 'C001', 'False');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-BADCODE', 'A0005', '串', 3, 159, 100, 3, 0);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-BADCODE', 'Z9999', '串', 1, 10, 100, 1, 0);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-BADCODE', 'A0009', '包', 1, 230, 100, 1, 0);
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SOT-THIRDBAD', '2025/06/01', 'C001', 'False');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-THIRDBAD', 'A0005', '串', 3, 159, 100, 3, 0);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-THIRDBAD', 'A0009', '包', 1, 230, 100, 1, 0);
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-THIRDBAD', 'Z9999', '串', 1, 10, 100, 1, 0);
INSERT INTO ORDER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, DISABLE_FLAG) VALUES ('SOT-NOPRICE', '2025/06/01', 'C001', 'False');
INSERT INTO ORDER_SUB (MASTERBILLID, TEMPPRODID, V_UNIT, V_QTY, B_PRICE, U_DIS, QTY, OUT_QTY) VALUES ('SOT-NOPRICE', 'A0005', '串', 3, NULL, 100, 3, 0);
)SQL";

const QString kOpenOrder = QStringLiteral("SO202506010001");
const QString kCustomerUnknown = QStringLiteral("客戶代號輸入錯誤..!");

using hosttest::Row;

class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

QString step(const char* json)
{
    return QString::fromUtf8(json);
}

QString typed(const QString& text)
{
    return QStringLiteral(R"({"type":"%1"})").arg(text);
}

QString expectText(const char* widget, const QString& text)
{
    return QStringLiteral(R"({"expect":{"widget":"%1","text":"%2"}})").arg(QLatin1String(widget), text);
}

QString message(const QString& text)
{
    return QStringLiteral(R"({"message":"%1","answer":"ok"})").arg(text);
}

const QString kEnter = step(R"({"key":"Enter"})");
const QString kDumpLines = step(R"({"dump":"CDS_SaleSub"})");
const QStringList kSave{step(R"({"key":"F8"})"),
                        step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")};

// The order number typed into SOURCEID and stored by Enter.
QStringList order(const QString& number)
{
    return {step(R"({"focus":"bsSkinDBComboBox2"})"), typed(number), kEnter};
}

// Again into a SOURCEID that shows a number: Enter in the customer box moves there with its text selected.
QStringList orderAgain(const QString& number)
{
    return {step(R"({"focus":"wwDBLookupCombo1"})"), kEnter, typed(number), kEnter};
}

// The number in SOURCEID deleted and the empty box stored.
QStringList clearedOrder()
{
    return {step(R"({"focus":"wwDBLookupCombo1"})"), kEnter, step(R"({"key":"Delete"})"), kEnter};
}

QStringList customer(const char* code)
{
    return {step(R"({"focus":"wwDBLookupCombo1"})"), typed(QString::fromLatin1(code)), kEnter};
}

// The first line's code typed straight into the empty grid.
QStringList firstCode(const char* text)
{
    return {step(R"({"focus":"bsSkinDBGrid1"})"), typed(QString::fromLatin1(text)), kEnter};
}

// A code typed into the given line of the grid.
QStringList code(int row, const char* text)
{
    return {QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":%1,"field":"TEMPPRODID"}})").arg(row),
            typed(QString::fromLatin1(text)), kEnter};
}

QStringList joined(std::initializer_list<QStringList> lists)
{
    QStringList all;
    for (const QStringList& l : lists)
        all.append(l);
    return all;
}

struct ScriptRun {
    QString report;               // the failed step and what it saw; empty when every step passed
    QList<QJsonArray> dumps;      // the rows of every dump step, in order
};

class OrderImportScript : public ::testing::Test {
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
        QFile settings(QDir(hostFolder()).filePath(QStringLiteral("Tolmex.dat")));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        demoSettings() = QString::fromUtf8(settings.readAll());
    }

    static QString& demoSettings()
    {
        static QString text;
        return text;
    }

    // The demo's settings (its cost warning included) under the given product-code scheme.
    static void writeSettings(int prodCode)
    {
        QString text = demoSettings();
        text.replace(QRegularExpression(QStringLiteral(R"(PROD_CODE="\d+")")),
                     QStringLiteral(R"(PROD_CODE="%1")").arg(prodCode));
        QFile settings(QDir(hostFolder()).filePath(QStringLiteral("Tolmex.dat")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text.toUtf8());
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder()));
        ASSERT_NO_FATAL_FAILURE(writeSettings(0));
    }
    void TearDown() override { writeSettings(0); }

    // A new bill (F5), then the steps; the run's end closes the window without asking about a bill left unsaved.
    static ScriptRun run(const QStringList& steps)
    {
        QStringList script{step(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})"),
                           step(R"({"key":"F5"})")};
        script << steps;
        const hosttest::HostRun host = hosttest::runHost(hostFolder(), script);
        return {hosttest::failedSteps(host), hosttest::dumpedRows(host)};
    }

    static QString savedBill()
    {
        Db db;
        return db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM ADMINISTER_MASTER WHERE BILL_DATE = '%1'")
                             .arg(today()))
            .toString();
    }

    static QList<Row> storedLines(const QString& number)
    {
        Db db;
        return db.rows(QStringLiteral("SELECT * FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID ORDER BY KEYINTIME"),
                       number);
    }

    static Row storedHeader(const QString& number)
    {
        Db db;
        return db.rows(QStringLiteral("SELECT * FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"), number).value(0);
    }
};

using Expected = std::initializer_list<std::pair<const char*, QVariant>>;

void expectColumns(const Row& actual, Expected expected)
{
    for (const auto& [column, value] : expected) {
        const QVariant stored = actual.value(QString::fromLatin1(column));
        if (value.typeId() == QMetaType::Double) {
            ASSERT_FALSE(stored.isNull()) << column << " is empty";
            EXPECT_DOUBLE_EQ(stored.toDouble(), value.toDouble()) << column;
        } else {
            EXPECT_EQ(stored.toString(), value.toString()) << column;
        }
    }
}

QStringList codesOf(const QList<Row>& lines)
{
    QStringList codes;
    for (const Row& line : lines)
        codes << line.value(QStringLiteral("TEMPPRODID")).toString();
    return codes;
}

} // namespace

// A bill without customer takes the order's customer with its defaults, and every open line of the order, each
// resolved as a typed code and then given the order's unit, quantity, price and discount.
TEST_F(OrderImportScript, OpenOrderFillsABillWithoutCustomer)
{
    const ScriptRun r = run(joined({order(kOpenOrder),
                              {expectText("wwDBLookupCombo1", QStringLiteral("C001")),
                               expectText("bsSkinDBEdit4", QStringLiteral("大安商行")),
                               expectText("bsSkinDBComboBox2", kOpenOrder)},
                              kSave}));
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();

    const QString number = savedBill();
    ASSERT_FALSE(number.isEmpty()) << "no bill was stored";
    // C001's own defaults: no discount, price rule 0, tax added, salesperson E01, receiver from the customer.
    expectColumns(storedHeader(number), {{"CUST_ID", "C001"}, {"CUST_NAME", "大安商行"}, {"SOURCEID", kOpenOrder},
                                         {"SOURCE_DATE", ""}, {"U_DIS", 100.0}, {"TAX_KIND", "0"},
                                         {"PRICE_FLAG", "0"}, {"SALES_ID", "E01"}, {"SALES_NAME", "陳美玲"},
                                         {"REC_MEM", "大安商行"}, {"TOTAL_AMT", 2035.5}});

    // A0008 (fully delivered) and A0010 (no delivered quantity) stay out; A0004 comes with its full 10, not the
    // 6 still open. Each line keeps the order's price in the order's unit: the dozen of A0001 at 120, not at the
    // bottle's 20, and no cost warning (the run fails on a message box nobody answers).
    const QList<Row> lines = storedLines(number);
    ASSERT_EQ(codesOf(lines), (QStringList{QStringLiteral("A0001"), QStringLiteral("A0004")}));
    expectColumns(lines[0], {{"MASTERBILLID", number}, {"SOURCEID", kOpenOrder}, {"PROD_ID", "A0001"},
                             {"CUST_ID", "C001"}, {"STOCK_ID", "01"}, {"V_UNIT", "打"}, {"UNITNAME", "瓶"},
                             {"V_QTY", 2.0}, {"QTY", 12.0}, {"B_PRICE", 120.0}, {"U_DIS", 100.0},
                             {"V_PRICE", 120.0}, {"AMT", 240.0}, {"U_PRICE", 20.0}, {"SALE_PRICE", 20.0}});
    expectColumns(lines[1], {{"MASTERBILLID", number}, {"SOURCEID", kOpenOrder}, {"PROD_ID", "A0004"},
                             {"CUST_ID", "C001"}, {"STOCK_ID", "01"}, {"V_UNIT", "包"}, {"V_QTY", 10.0},
                             {"QTY", 10.0}, {"B_PRICE", 189.0}, {"U_DIS", 95.0}, {"V_PRICE", 179.55},
                             {"AMT", 1795.5}, {"U_PRICE", 179.55}});
}

// An order that contributes no line on a bill without customer leaves it without customer: the empty customer
// is refused, SOURCEID keeps its value and no line is added.
TEST_F(OrderImportScript, NoOpenLineOnABillWithoutCustomerIsRefused)
{
    // A number typed and taken back before it is stored: the empty number is entered.
    const QStringList emptied{step(R"({"focus":"bsSkinDBComboBox2"})"), typed(QStringLiteral("S")),
                              step(R"({"key":"Left"})"), step(R"({"key":"Delete"})"), kEnter};
    const struct {
        const char* name;
        QStringList entry;
    } cases[] = {
        {"disabled: True", order(QStringLiteral("SO202506010002"))},
        {"disabled: the word not spelled False", order(QStringLiteral("SO202506010004"))},
        {"no disabling word at all", order(QStringLiteral("SOT-NULLFLAG"))},
        {"an empty disabling word", order(QStringLiteral("SOT-EMPTYFLAG"))},
        {"fully delivered", order(QStringLiteral("SO202506010003"))},
        {"no ordered quantity", order(QStringLiteral("SOT-NOQTY"))},
        {"no such order", order(QStringLiteral("SO999999999999"))},
        {"an empty number", emptied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box keeps the refused text for correcting; the bill's SOURCEID keeps its previous value.
        const ScriptRun r = run(joined({c.entry,
                                  {message(kCustomerUnknown), step(R"({"dump":"CDS_SaleMaster"})"),
                                   expectText("wwDBLookupCombo1", QString()), kDumpLines}}));
        ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
        ASSERT_EQ(r.dumps.size(), 2);
        ASSERT_FALSE(r.dumps[0].isEmpty());
        EXPECT_TRUE(r.dumps[0].last().toObject().value(QLatin1String("SOURCEID")).isNull())
            << QJsonDocument(r.dumps[0].last().toObject()).toJson().constData();
        EXPECT_TRUE(r.dumps[1].isEmpty());
    }
}

// With a customer on the bill, an order that brings nothing (another customer's, a disabled one, a wrong
// number) is taken as the bill's source number without a word; clearing the number has no effect on the lines.
TEST_F(OrderImportScript, OrderOfAnotherCustomerIsIgnoredWithoutMessage)
{
    const ScriptRun r = run(joined({customer("C005"), order(kOpenOrder),
                              {expectText("bsSkinDBComboBox2", kOpenOrder), kDumpLines}, firstCode("A0005"),
                              orderAgain(QStringLiteral("SO202506010002")),
                              {expectText("bsSkinDBComboBox2", QStringLiteral("SO202506010002")), kDumpLines},
                              clearedOrder(), {expectText("bsSkinDBComboBox2", QString()), kDumpLines},
                              orderAgain(kOpenOrder), kSave}));
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    ASSERT_EQ(r.dumps.size(), 3);
    EXPECT_TRUE(r.dumps[0].isEmpty());
    EXPECT_EQ(r.dumps[1].size(), 1);
    EXPECT_EQ(r.dumps[2].size(), 1);

    const QString number = savedBill();
    ASSERT_FALSE(number.isEmpty()) << "no bill was stored";
    expectColumns(storedHeader(number), {{"CUST_ID", "C005"}, {"SOURCEID", kOpenOrder}});
    const QList<Row> lines = storedLines(number);
    ASSERT_EQ(codesOf(lines), QStringList{QStringLiteral("A0005")});
    // The typed line took the number SOURCEID held when it was started, the first one.
    expectColumns(lines[0], {{"SOURCEID", kOpenOrder}, {"CUST_ID", "C005"}});
}

// The import does not look at what the bill holds: the same order entered twice brings its open lines twice.
TEST_F(OrderImportScript, SameOrderTwiceDoublesTheLines)
{
    const ScriptRun r = run(joined({order(kOpenOrder), orderAgain(kOpenOrder), kSave}));
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    const QString number = savedBill();
    ASSERT_FALSE(number.isEmpty()) << "no bill was stored";
    const QList<Row> lines = storedLines(number);
    EXPECT_EQ(codesOf(lines), (QStringList{QStringLiteral("A0001"), QStringLiteral("A0004"), QStringLiteral("A0001"),
                                           QStringLiteral("A0004")}));
    for (const Row& line : lines)
        expectColumns(line, {{"SOURCEID", kOpenOrder}});
    expectColumns(storedHeader(number), {{"TOTAL_AMT", 2 * 2035.5}});
}

// A line that cannot be filled ends the import there: the lines before it stay, the one being filled stays open
// for the user, and SOURCEID keeps its previous value.
TEST_F(OrderImportScript, RefusedLineEndsTheImport)
{
    const struct {
        const char* name;
        int prodCode;
        QString number;
        QString message;
        int openRow;   // the line left open, after the lines imported before it
    } cases[] = {
        // Under the sales-barcode scheme a code that is no product and no sales barcode is refused.
        {"unknown product code", 1, QStringLiteral("SOT-BADCODE"), QStringLiteral("條碼不存在..!"), 1},
        {"no price recorded", 0, QStringLiteral("SOT-NOPRICE"),
         QStringLiteral("Could not convert variant of type (Null) into type (Double)"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(writeSettings(c.prodCode));
        // The user puts a product of their own on the open line and saves.
        const ScriptRun r = run(joined({order(c.number),
                                        {message(c.message),
                                         expectText("wwDBLookupCombo1", QStringLiteral("C001")), kDumpLines},
                                        code(c.openRow, "A0009"), kSave}));
        ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
        ASSERT_EQ(r.dumps.size(), 1);
        ASSERT_EQ(r.dumps[0].size(), c.openRow + 1);

        const QString number = savedBill();
        ASSERT_FALSE(number.isEmpty()) << "no bill was stored";
        expectColumns(storedHeader(number), {{"CUST_ID", "C001"}, {"SOURCEID", ""}});
        const QList<Row> lines = storedLines(number);
        const QStringList expected = c.openRow == 1 ? QStringList{QStringLiteral("A0005"), QStringLiteral("A0009")}
                                                    : QStringList{QStringLiteral("A0009")};
        ASSERT_EQ(codesOf(lines), expected);
        // Lines started by the import carry its number, also the one the user finished.
        for (const Row& line : lines)
            expectColumns(line, {{"SOURCEID", c.number}});
        if (c.openRow == 1)
            expectColumns(lines[0], {{"V_QTY", 3.0}, {"V_UNIT", "串"}});
        expectColumns(lines.last(), {{"V_QTY", 1.0}, {"PROD_ID", "A0009"}});
    }
}

// F8 while the refused number still stands in its box would store it, and import the order once more: it shows
// the refusal again instead, imports nothing and saves nothing. The clerk then corrects the number.
TEST_F(OrderImportScript, SaveWithTheRefusedNumberInItsBoxRefusesItAgain)
{
    ASSERT_NO_FATAL_FAILURE(writeSettings(1));
    const QString number = QStringLiteral("SOT-THIRDBAD");
    const QString refusal = QStringLiteral("條碼不存在..!");
    const QString inserting = QStringLiteral("資料新增狀態...");
    const ScriptRun r = run(joined({order(number),
                                    {message(refusal), kDumpLines, step(R"({"key":"F8"})"), message(refusal),
                                     expectText("bsSkinDBComboBox2", number),
                                     expectText("bsSkinStatusPanel1", inserting), kDumpLines,
                                     step(R"({"key":"F8"})"), message(refusal), kDumpLines}}));
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    ASSERT_EQ(r.dumps.size(), 3);
    for (const QJsonArray& lines : r.dumps) {
        QStringList codes;
        for (const QJsonValue& line : lines)
            codes << line.toObject().value(QLatin1String("TEMPPRODID")).toString();
        EXPECT_EQ(codes, (QStringList{QStringLiteral("A0005"), QStringLiteral("A0009"), QString()}));
    }
    EXPECT_TRUE(savedBill().isEmpty());
}

// Under the code scheme an unknown code only warns, so the import goes on past it; the line without product is
// dropped when the next one is appended, as a typed one is.
TEST_F(OrderImportScript, UnknownCodeUnderTheCodeSchemeOnlyWarns)
{
    const ScriptRun r = run(joined({order(QStringLiteral("SOT-BADCODE")),
                                    {message(QStringLiteral("商品代號輸入錯誤..!")),
                                     expectText("bsSkinDBComboBox2", QStringLiteral("SOT-BADCODE")), kDumpLines}}));
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    ASSERT_EQ(r.dumps.size(), 1);
    QStringList codes;
    for (const QJsonValue& line : r.dumps[0])
        codes << line.toObject().value(QLatin1String("TEMPPRODID")).toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A0005"), QStringLiteral("A0009")}));
}

// Under a product-code scheme other than 0 and 1 only the product comes from the order.
TEST_F(OrderImportScript, OtherCodeSchemeTakesOnlyTheProduct)
{
    ASSERT_NO_FATAL_FAILURE(writeSettings(2));
    const ScriptRun r = run(joined({order(kOpenOrder), {kDumpLines}}));
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    ASSERT_EQ(r.dumps.size(), 1);
    const QJsonArray lines = r.dumps[0];
    ASSERT_EQ(lines.size(), 2);
    for (const QJsonValue& line : lines) {
        const QJsonObject l = line.toObject();
        SCOPED_TRACE(l.value(QLatin1String("TEMPPRODID")).toString().toStdString());
        EXPECT_EQ(l.value(QLatin1String("SOURCEID")).toString(), kOpenOrder);
        EXPECT_EQ(l.value(QLatin1String("V_QTY")).toDouble(), 1.0);
        EXPECT_NE(l.value(QLatin1String("V_UNIT")).toString(), QStringLiteral("打"));
    }
    EXPECT_EQ(lines[0].toObject().value(QLatin1String("TEMPPRODID")).toString(), QStringLiteral("A0001"));
    EXPECT_EQ(lines[1].toObject().value(QLatin1String("TEMPPRODID")).toString(), QStringLiteral("A0004"));
}

// The copy of a bill takes its SOURCEID over as a value: no import runs, so an order whose import would stop at a
// line without price passes without a word, and the copy's lines are the source bill's.
TEST_F(OrderImportScript, CopyTakesTheSourceNumberWithoutImporting)
{
    const QString order = QStringLiteral("SOT-NOPRICE");
    {
        Db db;
        db.execute(QStringLiteral("UPDATE ADMINISTER_MASTER SET SOURCEID = '%1' WHERE MASTERBILLID = '202506020001'")
                       .arg(order));
    }
    const QStringList steps{step(R"({"focus":"bsSkinDBDateEdit1"})"), step(R"({"key":"F9"})"),
                            expectText("bsSkinDBEdit1", QStringLiteral("202506020001")),
                            step(R"({"click":"bsSkinButton2"})"), expectText("bsSkinDBComboBox2", order),
                            kDumpLines, step(R"({"key":"F8"})"),
                            step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")};
    const ScriptRun r = run(steps);
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    ASSERT_EQ(r.dumps.size(), 1);
    EXPECT_EQ(r.dumps[0].size(), 3);
    const QString copy = QStringLiteral("202506020003");
    expectColumns(storedHeader(copy), {{"SOURCEID", order}, {"CUST_ID", "C001"}});
    EXPECT_EQ(storedLines(copy).size(), 3);
}
