// Bill lines typed into the real window through the host stand-in's scripted driver, then saved with F8: the stored
// line rows and header totals must carry exactly the values that resolution, pricing and posting give.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// One fixed folder for the whole suite: the set-up, the window and the direct database access use
// it, so the tests must not run side by side. ORVANE_BINARY_DIR has to be a string literal, as it
// is joined to the path at compile time.
QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/lines/tests/lines-host");
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// Products in round figures: list price 100 and store price 90 per PCS, a BOX of 12 PCS, a CASE of
// 10 BOX. They differ in purchase pack, member discount, cost and promotion. Customer C005 (95 %) buys them.
const char* const Fixture = R"SQL(
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, UNITNAME, PACK1, PACK1_QTY, PACK1_BARCODE, PACK2, PACK2_QTY, PACK2_BARCODE, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, PD_ITEMID, PD_CLASSID, STOCK_QTY, MS, IN_PACK) VALUES ('T0001', 'TS0001', '4719990000011', 'Tea box', '500g', 'PCS', 'BOX', 12, 'TB0001', 'CASE', 10, 'TC0001', 100, 90, 5, 45, 'T1', 'Z1', 'Y', 'M', 'BOX');
INSERT INTO PRODUCT (PROD_ID, PROD_BARCODE, PROD_NAME, PROD_SCALE, UNITNAME, PACK1, PACK1_QTY, PACK1_BARCODE, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, PD_ITEMID, PD_CLASSID, STOCK_QTY, MS, IN_PACK) VALUES ('T0002', '4719990000028', 'Tea', '250g', 'PCS', 'BOX', 12, 'TB0002', 'CASE', 10, 100, 90, 5, 45, 'T1', 'Z1', 'Y', 'M', 'PCS');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, PD_CLASSID) VALUES ('T0003', 'No purchase pack', 'PCS', 'BOX', 12, 'CASE', 10, 100, 90, 5, 45, 'Z1');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, PD_CLASSID, IN_PACK, MEM_DISCOUNT) VALUES ('T0004', 'No member discount', 'PCS', 'BOX', 12, 'CASE', 10, 100, 90, 5, 45, 'Z1', 'PCS', 'N');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, PD_CLASSID, IN_PACK) VALUES ('T0006', 'On promotion', 'PCS', 'BOX', 12, 'CASE', 10, 100, 90, 5, 45, 'Z1', 'PCS');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1_QTY, PACK2_QTY, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, IN_PACK) VALUES ('T0007', 'Below cost', 'PCS', 1, 1, 100, 9, 10, 8, 'PCS');
INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE, PACK_QTY, SAL_UNITNAME, SAL_PRICE) VALUES ('T0002', 'TS6', 6, 'CASE', 300);
INSERT INTO STORY_SAL (CUST_ID, PROD_ID, U_PRICE) VALUES ('C005', 'T0002', 80);
INSERT INTO CUST_PDCLASS_DIS (CUST_ID, PD_CLASSID, DISCOUNT) VALUES ('C005', 'Z1', 88);
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, INI_DATE, END_DATE) VALUES ('PMT1', '2000/01/01', '2099/12/31');
INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, PROD_ID, PSALE_FLAG, PSALE_PRICE, SP_COST) VALUES ('PMT1', 'T0006', 'T0006', '0', 70, 50);
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, INI_DATE, END_DATE) VALUES ('PMT2', '2000/01/01', '2020/12/31');
INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, PROD_ID, PSALE_FLAG, PSALE_PRICE, SP_COST) VALUES ('PMT2', 'T0002', 'T0002', '0', 60, 40);
INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('T0002', '01', 5);
)SQL";

// Cases fill this by position, so the order of the members matters: {0, 0, 2, 0} is the stock
// check alone, {0, 0, 0, 2} the cost refusal alone.
struct Settings {
    // 0 resolves product codes and pack barcodes; 1 is the sales-barcode scheme, which also finds
    // the codes in PROD_SALE.
    int prodCode = 0;
    // 0 keeps line amounts as multiplied; 1 rounds them to whole numbers, a half going to the even
    // one: 37.5 to 38, 34.5 to 34.
    int totalKind = 0;
    // With 2, a save above the warehouse stock is refused.
    int lowerQty = 0;
    // 1 warns about a price below cost and still saves; 2 refuses the save.
    int lowerCost = 0;
};

// A packet of one row with the four settings that the cases vary. TAX_SAL stays at 0.05, so an
// amount of 1080 carries a tax of 54. The attribute names in the row must match those declared in
// FIELDS.
QString settingsFile(const Settings& s)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
               "<FIELD attrname=\"PROD_CODE\" fieldtype=\"i4\"/><FIELD attrname=\"TOTAL_KIND\" fieldtype=\"i4\"/>"
               "<FIELD attrname=\"TAX_SAL\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"LOWER_QTY\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"LOWER_COST\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"QTY_DOT\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"PRICE_DOT\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"TOTAL_DOT\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"TAX_DOT\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW PROD_CODE=\"%1\" TOTAL_KIND=\"%2\" TAX_SAL=\"0.05\" "
               "LOWER_QTY=\"%3\" LOWER_COST=\"%4\" QTY_DOT=\"2\" PRICE_DOT=\"2\" TOTAL_DOT=\"2\" TAX_DOT=\"2\"/>"
               "</ROWDATA></DATAPACKET>\n")
        .arg(s.prodCode)
        .arg(s.totalKind)
        .arg(s.lowerQty)
        .arg(s.lowerCost);
}

using hosttest::Row;

// The host folder's database, reached directly while no window runs.
class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

// Steps as a user works the window. Rows and fields of the line grid are named as the driver's cell step names them.
QString step(const char* json)
{
    // Read as UTF-8, because some steps hold Chinese text that has to match the window's.
    return QString::fromUtf8(json);
}

QString cell(int row, const char* field)
{
    return QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":%1,"field":"%2"}})").arg(row).arg(QLatin1String(field));
}

// The text goes into the JSON as it is, so it must hold no quote or backslash.
QString typed(const QString& text)
{
    return QStringLiteral(R"({"type":"%1"})").arg(text);
}

const QString kEnter = step(R"({"key":"Enter"})");

// A new bill for C005 (95 %), with the grid's first line opened by Down, as a user starts an empty grid.
QStringList newBill()
{
    // The customer comes before the first line because resolution uses its price kind and
    // discount. The expected name proves that the customer was found before a product is typed;
    // Down then opens row 0.
    return {step(R"({"key":"F5"})"),
            step(R"({"focus":"wwDBLookupCombo1"})"),
            typed(QStringLiteral("C005")),
            kEnter,
            step(R"({"expect":{"widget":"bsSkinDBEdit4","text":"板橋文具行"}})"),
            step(R"({"focus":"bsSkinDBGrid1"})"),
            step(R"({"key":"Down"})")};
}

// Goes to the cell, types, and confirms with Enter. The row must exist already: newBill opens row
// 0 and nextLine the ones after it.
QStringList typeInto(int row, const char* field, const QString& text)
{
    return {cell(row, field), typed(text), kEnter};
}

QStringList code(int row, const QString& text)
{
    return typeInto(row, "TEMPPRODID", text);
}

// The menu acts on the current line, so the cell has to be chosen first. N21 is the inner pack and
// N31 the outer one, BOX and CASE for T0002.
QStringList unit(int row, const char* item)
{
    return {cell(row, "V_UNIT"), QStringLiteral(R"({"menu":"%1"})").arg(QLatin1String(item))};
}

// Down from the last line appends the next one (the line left is posted first).
QStringList nextLine(int row)
{
    // The row given must be the last line. PROD_NAME is a read-only column, so going there starts
    // no edit of a value.
    return {cell(row, "PROD_NAME"), step(R"({"key":"Down"})")};
}

const QStringList kSave{step(R"({"key":"F8"})"),
                        step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")};
// F9 on a bill that holds typing asks first; Yes gives it up.
const QString kGiveUpTyping = step(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})");

struct Totals {
    double amt;
    double tax;
    double money;
};

// One run of the window: settings and setup prepare the folder, steps drive the window, and lines
// and totals say what must be stored afterwards.
struct Case {
    const char* name;
    Settings settings;
    const char* setup;            // SQL run on the fresh database before the window opens
    QStringList steps;            // after the new bill's first line is open, up to and including the save
    // Empty means that no bill at all may be stored, and then totals is not looked at.
    QList<Row> lines;             // expected stored lines, each found by its TEMPPRODID
    std::optional<Totals> totals; // expected header totals
};

QStringList joined(std::initializer_list<QStringList> lists)
{
    QStringList all;
    for (const QStringList& l : lists)
        all.append(l);
    return all;
}

// Every column that resolution, pricing and posting fill; a case names only the ones it differs in.
Row line(const char* tempProdId, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    // The three default values fit the products sold at list price; the T0006 cases replace
    // SALE_PRICE and STD_COST with the promotion's 70 and 50.
    Row r{{QStringLiteral("TEMPPRODID"), QString::fromLatin1(tempProdId)},
          {QStringLiteral("PACK_QTY"), 1.0},
          {QStringLiteral("STD_COST"), 45.0},
          {QStringLiteral("SALE_PRICE"), 100.0}};
    // insert replaces a default of the same name. Numbers have to be written as 1.0, not 1,
    // because expectStored compares doubles as numbers and other types as text.
    for (const auto& [name, value] : values)
        r.insert(QString::fromLatin1(name), value);
    return r;
}

// One folder and one filled database serve the suite. Each case puts the database back, writes its
// settings, drives the window to its end and only then reads the stored rows.
class LinesScript : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        data::prepareFirebirdEnvironment(hostFolder());
        {
            // The block ends the Db object before the pristine copy is taken below.
            Db db;
            db.execute(QString::fromUtf8(Fixture));
        }
        // Taken after the fixture is loaded, so each restore brings the products back along with
        // the rest.
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
    }

    // Every case starts from the fixture database and the installation's own settings.
    void SetUp() override
    {
        // Removes the bill the previous case saved; otherwise savedBill could find that one, and
        // customer changes made by a setup would carry over.
        ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder()));
        writeSettings({0, 0, 0, 1});
    }
    void TearDown() override { writeSettings({0, 0, 0, 1}); }

    static void writeSettings(const Settings& s)
    {
        // The whole file is replaced. The QFile destructor closes it on return, so the text is
        // written out before the window starts.
        QFile file(QDir(hostFolder()).filePath(QStringLiteral("Tolmex.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(settingsFile(s).toUtf8());
    }

    // Runs the script in the window; returns the driver's report, empty when every step passed.
    static QString run(const QStringList& steps)
    {
        // The title check comes first so that no key is sent before the main window is there; the
        // close at the end lets the host finish and give its exit code.
        QStringList script{step(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})")};
        script << steps << step(R"({"close":true})");
        const hosttest::HostRun host = hosttest::runHost(hostFolder(), script);
        if (host.exitCode == 0)
            return {};
        // The failed step and what it saw; the passed ones say nothing.
        QString report;
        for (const QString& reported : QString::fromUtf8(host.rawOutput).split(u'\n'))
            if (!reported.contains(QLatin1String(R"("ok":true)")))
                report += reported + u'\n';
        // Not empty after a failed run, because runCases takes an empty report as success.
        return report.isEmpty() ? QStringLiteral("the host failed") : report;
    }

    static QString savedBill()
    {
        Db db;
        // MAX returns one row even when no bill matches; its null becomes an empty string, which
        // expectStored reads as nothing stored. With several bills of today it picks the greatest
        // number.
        const QList<Row> r = db.rows(
            QStringLiteral("SELECT MAX(MASTERBILLID) AS ID FROM ADMINISTER_MASTER WHERE BILL_DATE = '%1'").arg(today()));
        return r.isEmpty() ? QString() : r.first().value(QStringLiteral("ID")).toString();
    }

    // Compares only the columns a case names, line by line, then the header. A failed ASSERT here
    // ends this check alone; runCases goes on with the next case.
    static void expectStored(const Case& c)
    {
        const QString number = savedBill();
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(number.isEmpty()) << "a bill was stored: " << number.toStdString();
            return;
        }
        ASSERT_FALSE(number.isEmpty()) << "no bill was stored";
        Db db;
        const QList<Row> stored =
            db.rows(QStringLiteral("SELECT * FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number);
        EXPECT_EQ(stored.size(), c.lines.size());
        for (const Row& expected : c.lines) {
            const QString code = expected.value(QStringLiteral("TEMPPRODID")).toString();
            SCOPED_TRACE(code.toStdString());
            // Lines are matched by the typed code and not by position, so the order of storing
            // does not matter, but a case cannot expect the same code twice.
            const auto found = std::find_if(stored.begin(), stored.end(), [&](const Row& r) {
                return r.value(QStringLiteral("TEMPPRODID")).toString() == code;
            });
            ASSERT_NE(found, stored.end()) << "no stored line";
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                const QVariant actual = found->value(it.key());
                if (it.value().typeId() == QMetaType::Double) {
                    ASSERT_FALSE(actual.isNull()) << it.key().toStdString() << " is empty";
                    EXPECT_DOUBLE_EQ(actual.toDouble(), it.value().toDouble()) << it.key().toStdString();
                } else {
                    // Null and an empty string are equal here, so V_UNIT of a line without a
                    // purchase pack may be stored as either.
                    EXPECT_EQ(actual.toString(), it.value().toString()) << it.key().toStdString();
                }
            }
        }
        if (!c.totals)
            return;
        const Row head = db.rows(QStringLiteral("SELECT TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY FROM ADMINISTER_MASTER "
                                                "WHERE MASTERBILLID = :ID"),
                                 number)
                             .value(0);
        EXPECT_DOUBLE_EQ(head.value(QStringLiteral("TOTAL_AMT")).toDouble(), c.totals->amt);
        EXPECT_DOUBLE_EQ(head.value(QStringLiteral("TOTAL_TAX")).toDouble(), c.totals->tax);
        EXPECT_DOUBLE_EQ(head.value(QStringLiteral("TOTAL_MONEY")).toDouble(), c.totals->money);
    }

    // Several cases share one test, and the framework calls SetUp only once for it, so it is
    // called here again for each case. The settings and the setup SQL must follow it, because it
    // overwrites both the settings file and the database.
    void runCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetUp();
            writeSettings(c.settings);
            if (c.setup && *c.setup) {
                Db db;
                db.execute(QString::fromUtf8(c.setup));
            }
            const QString report = run(joined({newBill(), c.steps}));
            // Not fatal: what was stored is checked even after a failed step, so that both results
            // are reported.
            EXPECT_TRUE(report.isEmpty()) << report.toStdString();
            expectStored(c);
        }
    }
};

// PRICE_FLAG '1' takes the customer's own price from STORY_SAL, here 80 for T0002.
const char* const HistoryPrices = "UPDATE CUSTOMER SET PRICE_FLAG = '1' WHERE CUST_ID = 'C005';\n";
// PRICE_FLAG '2' takes the discount of the product class from CUST_PDCLASS_DIS, here 88 for Z1,
// under the sales-barcode scheme.
const char* const ClassDiscounts = "UPDATE CUSTOMER SET PRICE_FLAG = '2' WHERE CUST_ID = 'C005';\n";

} // namespace

// Typing a product code under the code-and-pack scheme, by each price source.
TEST_F(LinesScript, ProductCodeByPriceSource)
{
    // The purchase pack sets the unit and prices the line last, from PSALE_PRICE: for T0001, 90
    // times 12 is 1080, although B_PRICE 100 at 95 % gives 95. T0003 has no pack and keeps that
    // 95. For the barcode TB0002, B_PRICE is 12 times SALE_PRICE 100; 95 % of 1200 is 1140, and
    // 1140 / 12 gives U_PRICE 95. The promotion replaces SALE_PRICE with 70; 95 % of it is 66.5,
    // which is again 95% in DISCOUNT. PMT2 ended in 2020, so it does not touch T0002.
    const Settings byCode{0, 0, 0, 1};
    runCases({
        {"purchase pack BOX", byCode, "", joined({code(0, QStringLiteral("T0001")), kSave}),
         {line("T0001", {{"PROD_ID", "T0001"}, {"V_UNIT", "BOX"}, {"V_QTY", 1.0}, {"QTY", 12.0}, {"U_PRICE", 90.0},
                         {"DISCOUNT", "90%"}, {"B_PRICE", 100.0}, {"U_DIS", 95.0}, {"V_PRICE", 1080.0},
                         {"AMT", 1080.0}, {"UNITNAME", "PCS"}, {"PACK1_NAME", "BOX"}, {"PACK1_QTY", 12.0},
                         {"PACK2_NAME", "CASE"}, {"PACK2_QTY", 10.0}, {"PROD_NAME", "Tea box"},
                         {"PROD_SCALE", "500g"}, {"PROD_BARCODE", "4719990000011"}, {"AVG_COST", 5.0},
                         {"PD_ITEMID", "T1"}, {"STOCK_QTY", "Y"}, {"MS", "M"}, {"CUST_ID", "C005"},
                         {"STOCK_ID", "01"}})},
         Totals{1080, 54, 1134}},
        {"purchase pack PCS", byCode, "", joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"V_UNIT", "PCS"}, {"V_QTY", 1.0}, {"QTY", 1.0}, {"U_PRICE", 90.0}, {"DISCOUNT", "90%"},
                         {"B_PRICE", 100.0}, {"U_DIS", 95.0}, {"V_PRICE", 90.0}, {"AMT", 90.0}})},
         std::nullopt},
        // No purchase pack: the line keeps the price B_PRICE and U_DIS gave, in no unit.
        {"no purchase pack", byCode, "", joined({code(0, QStringLiteral("T0003")), kSave}),
         {line("T0003", {{"V_UNIT", ""}, {"V_QTY", 1.0}, {"QTY", 1.0}, {"U_PRICE", 90.0}, {"DISCOUNT", "90%"},
                         {"B_PRICE", 100.0}, {"U_DIS", 95.0}, {"V_PRICE", 95.0}, {"AMT", 95.0}})},
         std::nullopt},
        {"history price", byCode, HistoryPrices, joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"V_UNIT", "PCS"}, {"QTY", 1.0}, {"U_PRICE", 80.0}, {"DISCOUNT", "80%"}, {"B_PRICE", 80.0},
                         {"U_DIS", 95.0}, {"V_PRICE", 80.0}, {"AMT", 80.0}})},
         std::nullopt},
        {"no history: the store price", byCode, HistoryPrices, joined({code(0, QStringLiteral("T0004")), kSave}),
         {line("T0004", {{"V_UNIT", "PCS"}, {"QTY", 1.0}, {"U_PRICE", 90.0}, {"DISCOUNT", "90%"}, {"B_PRICE", 90.0},
                         {"U_DIS", 95.0}, {"V_PRICE", 90.0}, {"AMT", 90.0}})},
         std::nullopt},
        // The class discounts are not read under this scheme: B_PRICE stays empty, U_DIS the new line's.
        {"class discount not read", byCode, ClassDiscounts, joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"V_UNIT", "PCS"}, {"QTY", 1.0}, {"U_PRICE", 90.0}, {"DISCOUNT", "90%"}, {"B_PRICE", 0.0},
                         {"U_DIS", 95.0}, {"V_PRICE", 90.0}, {"AMT", 90.0}})},
         std::nullopt},
        // A scanned inner pack sells the box: its price is twelve store prices, less the customer's discount.
        {"inner pack barcode", byCode, "", joined({code(0, QStringLiteral("TB0002")), kSave}),
         {line("TB0002", {{"PROD_ID", "T0002"}, {"V_UNIT", "BOX"}, {"V_QTY", 1.0}, {"QTY", 12.0}, {"U_PRICE", 95.0},
                          {"DISCOUNT", "95%"}, {"B_PRICE", 1200.0}, {"U_DIS", 95.0}, {"V_PRICE", 1140.0},
                          {"AMT", 1140.0}})},
         std::nullopt},
        {"promotion in range", byCode, "", joined({code(0, QStringLiteral("T0006")), kSave}),
         {line("T0006", {{"V_UNIT", "PCS"}, {"QTY", 1.0}, {"U_PRICE", 66.5}, {"DISCOUNT", "95%"}, {"B_PRICE", 70.0},
                         {"U_DIS", 95.0}, {"V_PRICE", 66.5}, {"AMT", 66.5}, {"SALE_PRICE", 70.0},
                         {"STD_COST", 50.0}})},
         std::nullopt},
        {"promotion ended", byCode, "", joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"B_PRICE", 100.0}, {"V_PRICE", 90.0}, {"SALE_PRICE", 100.0}, {"STD_COST", 45.0}})},
         std::nullopt},
    });
}

// Typing product codes, barcodes and sales barcodes under the sales-barcode scheme.
TEST_F(LinesScript, SalesBarcodeSchemeByPriceSource)
{
    // Here V_PRICE is B_PRICE at U_DIS per cent: 90 at 95 is 85.5, and at the class discount 88 it
    // is 79.2. The history price 80 and MEM_DISCOUNT 'N' both come with U_DIS 100. TS6 is a pack
    // of six at 300: 285 after the discount, 47.5 per PCS in U_PRICE, and so 48% of SALE_PRICE
    // 100. Tax on 85.5 is 4.275, stored as 4.
    const Settings bySale{1, 0, 0, 1};
    runCases({
        {"suggested price", bySale, "", joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"PROD_ID", "T0002"}, {"V_UNIT", "PCS"}, {"UNITNAME", "PCS"}, {"V_QTY", 1.0}, {"QTY", 1.0},
                         {"B_PRICE", 90.0}, {"U_DIS", 95.0}, {"V_PRICE", 85.5}, {"AMT", 85.5}, {"U_PRICE", 85.5},
                         {"DISCOUNT", "86%"}, {"PROD_BARCODE", "4719990000028"}, {"PROD_SCALE", "250g"}})},
         Totals{85.5, 4, 90}},
        {"no member discount", bySale, "", joined({code(0, QStringLiteral("T0004")), kSave}),
         {line("T0004", {{"B_PRICE", 90.0}, {"U_DIS", 100.0}, {"V_PRICE", 90.0}, {"AMT", 90.0}, {"U_PRICE", 90.0},
                         {"DISCOUNT", "90%"}})},
         std::nullopt},
        {"history price", bySale, HistoryPrices, joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"B_PRICE", 80.0}, {"U_DIS", 100.0}, {"V_PRICE", 80.0}, {"AMT", 80.0}, {"U_PRICE", 80.0},
                         {"DISCOUNT", "80%"}})},
         std::nullopt},
        {"class discount", bySale, ClassDiscounts, joined({code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"B_PRICE", 90.0}, {"U_DIS", 88.0}, {"V_PRICE", 79.2}, {"AMT", 79.2}, {"U_PRICE", 79.2},
                         {"DISCOUNT", "79%"}})},
         std::nullopt},
        // The class discount is recorded under the product code, not its barcode.
        {"class discount by barcode", bySale, ClassDiscounts, joined({code(0, QStringLiteral("4719990000028")), kSave}),
         {line("4719990000028", {{"PROD_ID", "T0002"}, {"B_PRICE", 90.0}, {"U_DIS", 95.0}, {"V_PRICE", 85.5},
                                 {"AMT", 85.5}})},
         std::nullopt},
        {"sales barcode of six", bySale, "", joined({code(0, QStringLiteral("TS6")), kSave}),
         {line("TS6", {{"PROD_ID", "T0002"}, {"PACK_QTY", 6.0}, {"V_UNIT", "CASE"}, {"V_QTY", 1.0}, {"QTY", 6.0},
                       {"B_PRICE", 300.0}, {"U_DIS", 95.0}, {"V_PRICE", 285.0}, {"AMT", 285.0}, {"U_PRICE", 47.5},
                       {"DISCOUNT", "48%"}, {"UNITNAME", "PCS"}})},
         std::nullopt},
        // No history under the sales barcode, and a pack of six does not take the product's own.
        {"sales barcode without its history", bySale, HistoryPrices, joined({code(0, QStringLiteral("TS6")), kSave}),
         {line("TS6", {{"PACK_QTY", 6.0}, {"B_PRICE", 300.0}, {"U_DIS", 95.0}, {"V_PRICE", 285.0}, {"AMT", 285.0}})},
         std::nullopt},
        {"promotion in range", bySale, "", joined({code(0, QStringLiteral("T0006")), kSave}),
         {line("T0006", {{"B_PRICE", 70.0}, {"U_DIS", 95.0}, {"V_PRICE", 66.5}, {"AMT", 66.5}, {"SALE_PRICE", 70.0},
                         {"STD_COST", 50.0}})},
         std::nullopt},
    });
}

// Quantities, units and prices typed over what resolution gave, the amount rounding and the tax kinds' totals.
TEST_F(LinesScript, TypedChangesRoundingAndTotals)
{
    const Settings plain{0, 0, 0, 1};
    // With rounding, 12.5 times 3 is 37.5 and becomes 38, and 11.5 times 3 is 34.5 and becomes 34.
    // The header adds the rounded amounts: 72, tax 3.6 stored as 4, money 76. U_PRICE follows the
    // rounded amount too, as 38 / 3.
    const Settings rounded{0, 1, 0, 1};
    // B_PRICE and U_DIS typed: the line's price is then B_PRICE alone.
    const auto priced = [](int row, const char* product, const char* price) {
        // The code has to come first, since resolution fills the price columns again. B_PRICE 1010
        // gives 959.5 at the 95 % still in the line; typing 100 into U_DIS then brings V_PRICE to
        // 1010.
        return joined({code(row, QString::fromLatin1(product)), typeInto(row, "B_PRICE", QString::fromLatin1(price)),
                    typeInto(row, "U_DIS", QStringLiteral("100"))});
    };
    // QTY follows the unit: 5 BOX are 60 PCS, and 2 CASE are 2 times 120, or 240. A discount typed
    // after BOX gives 90 for the whole box, so U_PRICE is 90 / 12 = 7.5 and DISCOUNT 8%. Tax added
    // to 1010 is 50.5, stored as 51; 1050 with tax included splits into 1000 and 50; the exempt
    // 100.5 is stored with money 100, the half going to the even number.
    runCases({
        {"quantity and unit menu", plain, "",
         joined({code(0, QStringLiteral("T0002")), typeInto(0, "V_QTY", QStringLiteral("5")), unit(0, "N21"), kSave}),
         {line("T0002", {{"V_UNIT", "BOX"}, {"V_QTY", 5.0}, {"QTY", 60.0}, {"V_PRICE", 1080.0}, {"AMT", 5400.0},
                         {"U_PRICE", 90.0}, {"DISCOUNT", "90%"}, {"B_PRICE", 100.0}, {"U_DIS", 95.0}})},
         std::nullopt},
        {"outer pack from the unit menu", plain, "",
         joined({code(0, QStringLiteral("T0002")), typeInto(0, "V_QTY", QStringLiteral("2")), unit(0, "N31"), kSave}),
         {line("T0002", {{"V_UNIT", "CASE"}, {"V_QTY", 2.0}, {"QTY", 240.0}, {"V_PRICE", 10800.0}, {"AMT", 21600.0},
                         {"U_PRICE", 90.0}})},
         std::nullopt},
        // After a pack unit, a typed discount prices the line from B_PRICE again, not per box.
        {"discount typed after the unit", plain, "",
         joined({code(0, QStringLiteral("T0002")), unit(0, "N21"), typeInto(0, "U_DIS", QStringLiteral("90")), kSave}),
         {line("T0002", {{"V_UNIT", "BOX"}, {"QTY", 12.0}, {"B_PRICE", 100.0}, {"U_DIS", 90.0}, {"V_PRICE", 90.0},
                         {"AMT", 90.0}, {"U_PRICE", 7.5}, {"DISCOUNT", "8%"}})},
         std::nullopt},
        // The same code again runs the whole resolution again: the quantity goes back to 1.
        {"same code again", plain, "",
         joined({code(0, QStringLiteral("T0002")), typeInto(0, "V_QTY", QStringLiteral("5")),
                 code(0, QStringLiteral("T0002")), kSave}),
         {line("T0002", {{"V_QTY", 1.0}, {"QTY", 1.0}, {"V_PRICE", 90.0}, {"AMT", 90.0}})}, std::nullopt},
        {"amounts rounded to even", rounded, "",
         joined({priced(0, "T0002", "12.5"), typeInto(0, "V_QTY", QStringLiteral("3")), nextLine(0),
              priced(1, "T0004", "11.5"), typeInto(1, "V_QTY", QStringLiteral("3")), kSave}),
         {line("T0002", {{"V_PRICE", 12.5}, {"AMT", 38.0}, {"QTY", 3.0}, {"U_PRICE", 38.0 / 3}, {"DISCOUNT", "13%"}}),
          line("T0004", {{"V_PRICE", 11.5}, {"AMT", 34.0}, {"QTY", 3.0}})},
         Totals{72, 4, 76}},
        {"tax added", plain, "", joined({priced(0, "T0002", "1010"), kSave}),
         {line("T0002", {{"V_PRICE", 1010.0}, {"AMT", 1010.0}})}, Totals{1010, 51, 1061}},
        {"tax included", plain, "UPDATE CUSTOMER SET TAX_KIND = '1' WHERE CUST_ID = 'C005';\n",
         joined({priced(0, "T0002", "1050"), kSave}), {line("T0002", {{"AMT", 1050.0}})}, Totals{1000, 50, 1050}},
        {"tax exempt", plain, "UPDATE CUSTOMER SET TAX_KIND = '2' WHERE CUST_ID = 'C005';\n",
         joined({priced(0, "T0002", "100.5"), kSave}), {line("T0002", {{"AMT", 100.5}})}, Totals{100.5, 0, 100}},
    });
}

// What the posting checks and the code look-up refuse or warn about, seen by the user and in what is stored.
TEST_F(LinesScript, RefusalsAndWarnings)
{
    const QString kBackToGrid = step(R"({"focus":"bsSkinDBGrid1"})");
    runCases({
        // Over the stock of warehouse 01 the save is refused; corrected to the stock it goes through.
        {"stock check", {0, 0, 2, 0}, "",
         joined({code(0, QStringLiteral("T0002")), typeInto(0, "V_QTY", QStringLiteral("6")),
              {step(R"({"key":"F8"})"), step(R"({"message":"庫存量不足","answer":"ok"})"),
               step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})")},
              typeInto(0, "V_QTY", QStringLiteral("5")), kSave}),
         {line("T0002", {{"V_QTY", 5.0}, {"QTY", 5.0}, {"AMT", 450.0}})}, std::nullopt},
        {"cost warning", {0, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("T0007")), {step(R"({"key":"F8"})")},
              {step(R"({"message":"售價低於成本..!","answer":"ok"})"),
               step(R"({"message":"售價低於成本..!","answer":"ok"})")},
              {step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")}}),
         {line("T0007", {{"U_PRICE", 9.0}, {"AVG_COST", 10.0}, {"STD_COST", 8.0}})}, std::nullopt},
        {"cost refusal", {0, 0, 0, 2}, "",
         joined({code(0, QStringLiteral("T0007")),
              {step(R"({"key":"F8"})"), step(R"({"message":"售價低於成本..!","answer":"ok"})"),
               step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"), kBackToGrid,
               step(R"({"key":"F9"})"), kGiveUpTyping}}),
         {}, std::nullopt},
        // An unknown code over a line's product is refused: the line keeps its product and its own code.
        {"unknown code", {0, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("T0002")), {cell(0, "TEMPPRODID"), typed(QStringLiteral("ZZZZ")), kEnter},
              {step(R"({"message":"商品代號輸入錯誤..!","answer":"ok"})")},
              kSave}),
         {line("T0002", {{"PROD_ID", "T0002"}, {"V_PRICE", 90.0}, {"AMT", 90.0}})}, std::nullopt},
        {"unknown code on a new line", {0, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("ZZZZ")), {step(R"({"message":"商品代號輸入錯誤..!","answer":"ok"})")},
              // The cursor is back on the code: the next code typed lands there.
              {typed(QStringLiteral("T0002")), kEnter}, kSave}),
         {line("T0002", {{"PROD_ID", "T0002"}, {"AMT", 90.0}})}, std::nullopt},
        // A refused sales barcode stays in the cell's editor, selected: the correction types over it.
        {"unknown barcode", {1, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("ZZZZ")), {step(R"({"message":"條碼不存在..!","answer":"ok"})")},
              {step(R"({"expect":{"widget":"gridEditor","text":"ZZZZ"}})"),
               step(R"({"expect":{"widget":"gridEditor","property":{"selectedText":"ZZZZ"}}})"),
               typed(QStringLiteral("T0002")), kEnter},
              kSave}),
         {line("T0002", {{"PROD_ID", "T0002"}, {"AMT", 85.5}})}, std::nullopt},
    });
}

// Deleting lines asks first; the totals follow, down to nothing when the last line goes.
TEST_F(LinesScript, DeletingLines)
{
    const QString kMenuDelete = step(R"({"menu":"N2"})");
    runCases({
        {"delete the second of two", {0, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("T0002")), nextLine(0), code(1, QStringLiteral("T0004")), {cell(0, "PROD_NAME"),
              step(R"({"expect":{"widget":"bsSkinDBEdit11","text":"189.00"}})"), cell(1, "PROD_NAME"),
              kMenuDelete, step(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"no"})"),
              step(R"({"expect":{"widget":"bsSkinDBEdit11","text":"189.00"}})"), cell(1, "PROD_NAME"), kMenuDelete,
              step(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"yes"})"),
              step(R"({"expect":{"widget":"bsSkinDBEdit11","text":"95.00"}})")},
              kSave}),
         {line("T0002", {{"AMT", 90.0}})}, Totals{90, 5, 95}},
        {"delete the only line", {0, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("T0002")), nextLine(0), {cell(0, "PROD_NAME"),
              step(R"({"expect":{"widget":"bsSkinDBEdit11","text":"95.00"}})"), kMenuDelete, step(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"yes"})"),
              step(R"({"expect":{"widget":"bsSkinDBEdit5","text":"0.00"}})"),
              step(R"({"expect":{"widget":"bsSkinDBEdit10","text":"0.00"}})"),
              step(R"({"expect":{"widget":"bsSkinDBEdit11","text":"0.00"}})"),
              step(R"({"focus":"bsSkinDBGrid1"})"), step(R"({"key":"F9"})"), kGiveUpTyping}}),
         {}, std::nullopt},
    });
}

// Keys typed ahead of a warning (the clerk's next moves) do not answer it: for its guard time the box takes no
// key; the answer of a click still counts. The guard is set long here, so that no key can outlast it.
TEST_F(LinesScript, KeysTypedAheadOfAWarningDoNotAnswerIt)
{
    qputenv("ORVANE_BOX_KEY_GUARD_MS", "600000");
    const QString warned = step(R"({"message":"售價低於成本..!","answer":"ok"})");
    runCases({
        {"leaving a line below cost", {0, 0, 0, 1}, "",
         joined({code(0, QStringLiteral("T0007")), nextLine(0),
              {step(R"({"key":"Up"})"), step(R"({"key":"Home"})"), step(R"({"key":"Enter"})"), typed(QStringLiteral("1")),
               step(R"({"key":"Esc"})"), step(R"({"key":"Space"})")},
              {warned, step(R"({"key":"F8"})"), warned},
              {step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")}}),
         {line("T0007", {{"U_PRICE", 9.0}, {"V_QTY", 1.0}, {"AVG_COST", 10.0}, {"STD_COST", 8.0}})}, std::nullopt},
    });
    qunsetenv("ORVANE_BOX_KEY_GUARD_MS");
}
