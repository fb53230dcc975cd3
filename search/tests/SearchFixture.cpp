// A small demo-like database with the bill list, the line list and their rules, for the dialog and look-up tests.
#include "SearchFixture.h"

#include "bill/MasterFields.h"
#include "data/SqlProvider.h"

namespace searchtest {

namespace {

// Rows the tests count on. Bill '2004' is itself the start of 200403010001 and 200412310002 and
// sits inside 200520040001, so exact, prefix and contains searches on "2004" find 1, 3 and 4
// bills. A0003 is inserted before A0002, which tells code order from insertion order, and A0002
// has a NULL barcode and stands on three bills. Adding or renumbering rows changes the counts and
// lists that the tests compare with. A line holding just a semicolon ends a statement.
const char* const kRows = R"(
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E01', '陳美玲')
;
INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('U01', '王小明')
;
INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, TAX_KIND, PRICE_FLAG, SALES_ID, FREI_ADD, TEL_1) VALUES ('C001', '大安商行', 'False', '0', '0', 'E01', '台北市大安路1號', '02-2700')
;
INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG, SALES_ID, FREI_ADD, TEL_1) VALUES ('C002', '信義百貨股份有限公司', 'False', 90, '1', '1', 'U01', '台北市信義路5號', '02-8780')
;
INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG) VALUES ('C003', '永和超市', 'False', 85, '2', '2')
;
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, UNITNAME, SALE_PRICE, PSALE_PRICE, FLAG, STOCK_QTY, PACK1_QTY, PACK2_QTY) VALUES ('A0001', 'B0001', '4710000000011', '礦泉水', '瓶', 20, 20, '商品', 'Y', 1, 1)
;
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, UNITNAME, SALE_PRICE, PSALE_PRICE, FLAG, STOCK_QTY, PACK1_QTY, PACK2_QTY) VALUES ('A0003', 'B0003', '4710000000035', '綠茶', '瓶', 25, 25, '商品', 'Y', 1, 1)
;
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, UNITNAME, SALE_PRICE, PSALE_PRICE, FLAG, STOCK_QTY, PACK1_QTY, PACK2_QTY) VALUES ('A0002', 'B0002', NULL, '紅茶', '瓶', 22, 22, '商品', 'Y', 1, 1)
;
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, SALE_PRICE, FLAG) VALUES ('A0011', '高筋麵粉', '包', 50, '原料')
;
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, SALE_PRICE, FLAG) VALUES ('A0012', '細砂糖', '包', 40, '原料')
;
INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE, SAL_NAME, PACK_QTY, SAL_UNITNAME, SAL_PRICE) VALUES ('A0001', '2000000000015', '礦泉水6入組', 6, '組', 110)
;
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME) VALUES ('PJ001', '春季專案')
;
INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME) VALUES ('PJ002', '夏季專案')
;
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, FLAG, TAX_KIND) VALUES ('2004', '2004/01/01', 'C001', '大安商行', '銷貨', '0')
;
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, FLAG, TAX_KIND) VALUES ('200403010001', '2004/03/01', 'C002', '信義百貨股份有限公司', '銷貨', '1')
;
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, FLAG, TAX_KIND) VALUES ('200412310002', '2004/12/31', 'C001', '大安商行', '銷貨', '0')
;
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, FLAG, TAX_KIND) VALUES ('200503290001', '2005/03/29', 'C003', '永和超市', '銷貨', '2')
;
INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, FLAG, TAX_KIND) VALUES ('200520040001', '2005/04/01', 'C001', '大安商行', '銷貨', '0')
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, V_QTY) VALUES ('2004', '09:00:00 00', 'A0001', 'A0001', 1, 1)
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, V_QTY) VALUES ('200403010001', '09:00:00 00', 'A0002', 'A0002', 2, 2)
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, V_QTY) VALUES ('200412310002', '09:00:00 00', 'A0002', 'A0002', 3, 3)
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, V_QTY) VALUES ('200503290001', '09:00:00 00', 'A0002', 'A0002', 4, 4)
;
INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, TEMPPRODID, QTY, V_QTY) VALUES ('200503290001', '09:00:01 00', 'A0003', 'A0003', 5, 5)
;
)";

} // namespace

SearchFixture::SearchFixture()
{
    // The literal holds Chinese names, so it is decoded as UTF-8. The rows go in before the
    // reading connection opens.
    db.execute(QString::fromUtf8(kRows));
    const auto params = db.params();
    // The parameters are captured by value, so both connections can ask for them later without
    // going back to db.
    reading.setParamsSource([params] { return params; });
    writing.setParamsSource([params] { return params; });
    reading.open();
    // A query belongs to the connection it is built on: query1 and query2 read, while sqlId works
    // on the writing connection and serves the bill numbering below. The connections must
    // therefore outlive them.
    query1 = std::make_unique<data::Query>(reading, QStringLiteral("SQLQuery1"));
    query2 = std::make_unique<data::Query>(reading, QStringLiteral("SQLQuery2"));
    sqlId = std::make_unique<data::Query>(writing, QStringLiteral("SQL_ID"));

    // Definitions, provider and statement are in place before the list is opened at the end of the
    // constructor.
    master.setFieldDefs(bill::masterFieldDefs());
    master.setProvider(std::make_shared<bill::BillListProvider>(reading));
    master.setCommandText(bill::kBillListStatement);
    lines.setFieldDefs(bill::lineFieldDefs());
    // Kept in a member as well as handed to the list, because the header rules take a reference to
    // the same provider.
    linesProvider = std::make_shared<bill::BillLinesProvider>(reading);
    lines.setProvider(linesProvider);
    projects.setProvider(std::make_shared<data::SqlProvider>(reading));
    projects.setCommandText(QStringLiteral("select * from PROJ_ITEM"));

    // The context holds plain pointers into this fixture and owns nothing. It is filled before the
    // rules are built on it, and it must not be used once the queries are reset.
    context.master = &master;
    context.lines = &lines;
    context.reading = &reading;
    context.writing = &writing;
    context.query1 = query1.get();
    context.query2 = query2.get();
    context.messages = &messages;
    context.host = {QStringLiteral("U01"), QStringLiteral("S01"), QStringLiteral("01")};

    // Construction order follows the references: the numbering needs sqlId, and the header rules
    // need the filled context, the numbering and the lines provider.
    numbering = std::make_unique<bill::BillNumbering>(writing, *sqlId);
    header = std::make_unique<bill::HeaderRules>(context, view, *numbering, *linesProvider);
    // A fixed day, 2005/03/29, keeps whatever the rules derive from the date independent of when
    // the tests run.
    header->today = [] { return QDate(2005, 3, 29); };
    header->attach();
    lineRules = std::make_unique<bill::LineRules>(context);
    lineRules->attach();
    // Opened after both sets of rules are attached, so the rules are already listening when the
    // first rows arrive. The line list is not opened here.
    master.open();
    projects.open();
}

SearchFixture::~SearchFixture()
{
    // Teardown runs against the set-up: first the lists that read through the connections, then
    // the queries built on them, and the connections last. Closing a connection earlier would
    // leave lists and queries standing on a closed one.
    master.close();
    lines.close();
    projects.close();
    query1.reset();
    query2.reset();
    sqlId.reset();
    writing.close();
    reading.close();
}

// Reads by row number instead of stepping the cursor, so a test can call it in the middle of an
// insert and still find the list in that state. An empty list gives an empty result.
QStringList SearchFixture::column(data::Dataset& list, const QString& field) const
{
    QStringList values;
    const data::Field& f = list.fieldByName(field);
    // recordCount covers the rows fetched so far, so a list that loads in packets gives just its
    // loaded part.
    for (int row = 0; row < list.recordCount(); ++row)
        values << list.textAt(row, f.index());
    return values;
}

} // namespace searchtest
