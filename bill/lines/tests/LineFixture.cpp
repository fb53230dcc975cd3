// A bill header and its line list with the line rules attached, over a fresh embedded database of a few products.
#include "LineFixture.h"

#include "bill/MasterFields.h"
#include "data/Errors.h"

namespace linetest {

namespace {

// SALE_PRICE 100 and PSALE_PRICE 90 per PCS; a BOX holds 12 PCS, a CASE 10 BOX. The products differ in their
// purchase pack, member discount and missing values.
const char* const Fixture = R"SQL(
INSERT INTO PRODUCT (PROD_ID, PROD_ID2, PROD_BARCODE, PROD_NAME, PROD_SCALE, UNITNAME, PACK1, PACK1_QTY, PACK1_BARCODE,
  PACK2, PACK2_QTY, PACK2_BARCODE, SALE_PRICE, PSALE_PRICE, AVG_COST, STD_COST, PD_ITEMID, PD_CLASSID, STOCK_QTY,
  MS, IN_PACK, MEM_DISCOUNT)
  VALUES ('A0001', 'SEC1', '4710001', 'Tea', '500g', 'PCS', 'BOX', 12, 'BX0001', 'CASE', 10, 'CS0001', 100, 90,
  50, 45, 'T1', 'C1', 'Y', 'M', 'PCS', NULL);
INSERT INTO PRODUCT (PROD_ID, PROD_BARCODE, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE,
  PSALE_PRICE, AVG_COST, PD_CLASSID, IN_PACK) VALUES ('A0002', '4710002', 'Tea box', 'PCS', 'BOX', 12, 'CASE', 10,
  100, 90, 50, 'C1', 'BOX');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE,
  IN_PACK) VALUES ('A0003', 'No purchase pack', 'PCS', 'BOX', 12, 'CASE', 10, 100, 90, NULL);
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE,
  IN_PACK, MEM_DISCOUNT) VALUES ('A0004', 'No member discount', 'PCS', 'BOX', 12, 'CASE', 10, 100, 90, 'PCS', 'N');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE)
  VALUES ('A0005', 'No inner pack size', 'PCS', 'BOX', NULL, 'CASE', 10, 100, 90);
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, SALE_PRICE, PSALE_PRICE)
  VALUES ('A0006', 'No store price', 'PCS', 'BOX', 12, 'CASE', 10, 100, NULL);
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK1_BARCODE, PACK2, PACK2_QTY, SALE_PRICE,
  PSALE_PRICE, IN_PACK) VALUES ('B0001', 'Inner pack barcode XX', 'PCS', 'BOX', 6, 'XX', 'CASE', 4, 10, 8, 'PCS');
INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, PACK1, PACK1_QTY, PACK2, PACK2_QTY, PACK2_BARCODE, SALE_PRICE,
  PSALE_PRICE, IN_PACK) VALUES ('B0002', 'Outer pack barcode XX', 'PCS', 'BOX', 6, 'CASE', 4, 'XX', 10, 8, 'PCS');
INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE, PACK_QTY, SAL_UNITNAME, SAL_PRICE) VALUES ('A0001', 'S6', 6, 'CASE', 300);
INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE, PACK_QTY, SAL_UNITNAME, SAL_PRICE) VALUES ('A0001', 'SNULL', 6, 'CASE', NULL);
INSERT INTO PROD_SALE (PROD_ID, SAL_BARCODE, PACK_QTY, SAL_UNITNAME, SAL_PRICE) VALUES ('ZZZZ', 'SORPHAN', 1, 'PCS', 5);
INSERT INTO STORY_SAL (CUST_ID, PROD_ID, U_PRICE) VALUES ('C001', 'A0001', 80);
INSERT INTO STORY_SAL (CUST_ID, PROD_ID, U_PRICE) VALUES ('C002', 'A0001', 75);
INSERT INTO STORY_SAL (CUST_ID, PROD_ID, U_PRICE) VALUES ('C003', 'S6', 280);
INSERT INTO CUST_PDCLASS_DIS (CUST_ID, PD_CLASSID, DISCOUNT) VALUES ('C001', 'C1', 88);
INSERT INTO PSALE_SUB (TEMPPRODID, SEC_DIS, INI_DATE, END_DATE) VALUES ('A0001', 'N', '2024/03/01', '2024/03/31');
INSERT INTO PSALE_SUB (TEMPPRODID, SEC_DIS, INI_DATE, END_DATE) VALUES ('A0001', 'Y', '2024/03/10', '2024/03/20');
INSERT INTO PSALE_SUB (TEMPPRODID, SEC_DIS, INI_DATE, END_DATE) VALUES ('A0001', 'N', '2024/04/01', '2024/04/30');
INSERT INTO INPROMOTION_MASTER (MASTERBILLID, INI_DATE, END_DATE) VALUES ('PM1', '2024/06/01', '2024/06/30');
INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, PROD_ID, PSALE_FLAG, PSALE_PRICE, SP_COST)
  VALUES ('PM1', 'A0001', 'A0001', '0', 70, 50);
INSERT INTO INPROMOTION_SUB (MASTERBILLID, TEMPPRODID, PROD_ID, PSALE_FLAG, PSALE_PRICE, SP_COST)
  VALUES ('PM1', 'A0002', 'A0002', '1', 70, 50);
INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('A0001', 'W1', 5);
INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('A0002', 'W1', NULL);
)SQL";

} // namespace

// Shared by the tests of one suite and null outside it. The products are loaded once, so a row
// that a test changes stays changed for the tests after it.
testsupport::TestDatabase* LineFixture::db = nullptr;

void LineFixture::SetUpTestSuite()
{
    db = new testsupport::TestDatabase;
    db->execute(QString::fromUtf8(Fixture));
}

void LineFixture::TearDownTestSuite()
{
    delete db;
    // Cleared so that no later suite built on this fixture sees the deleted database; its own
    // SetUpTestSuite makes a new one.
    db = nullptr;
}

// Gives each test its own reading connection and the default parameters. The context has no
// datasets until openBill fills them in, so a test calls that before it uses a line.
void LineFixture::SetUp()
{
    reading = std::make_unique<data::Connection>(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    const data::ConnectionParams params = db->params();
    // The lambda holds its own copy of the parameters, so the connection does not reach back to
    // the shared database object.
    reading->setParamsSource([params] { return params; });
    reading->open();
    // The context only borrows the connection, the messages and, later, the datasets; the fixture
    // owns them.
    context.reading = reading.get();
    context.messages = &messages;
    context.host.userId = QStringLiteral("U01");
    context.params.prodCode = bill::ProdCode::ByCodeAndPack;
    context.params.totalKind = bill::TotalKind::Unrounded;
    context.params.taxSal = 0.05;
}

// Builds both datasets in memory instead of reading them from the database, which serves the
// rules' look-ups. The rules are attached after both are open, so opening them sets off no rule,
// and the header enters edit state last.
void LineFixture::openBill(const Header& header, bool editing)
{
    master = std::make_unique<data::Dataset>(QStringLiteral("CDS_SaleMaster"));
    const QList<data::FieldDef> headerDefs = bill::masterFieldDefs();
    master->setFieldDefs(headerDefs);
    // The columns the line rules read or write; the others stay empty.
    const QHash<QString, QVariant> values{
        {QStringLiteral("MASTERBILLID"), QStringLiteral("WAIT")}, {QStringLiteral("BILL_DATE"), header.billDate},
        {QStringLiteral("CUST_ID"), header.custId},               {QStringLiteral("SOURCEID"), QString()},
        {QStringLiteral("STORE_ID"), QStringLiteral("S1")},       {QStringLiteral("STOCK_ID"), QStringLiteral("W1")},
        {QStringLiteral("TAX_KIND"), header.taxKind},             {QStringLiteral("PRICE_FLAG"), header.priceFlag},
        {QStringLiteral("U_DIS"), header.discount},               {QStringLiteral("TOTAL_AMT"), 0.0},
        {QStringLiteral("TOTAL_TAX"), 0.0},                       {QStringLiteral("TOTAL_MONEY"), 0.0}};
    QVector<QVariant> row;
    // A row has to match the definitions in number and order, so it is built by walking them. A
    // column that is not in the table above gets an invalid QVariant, which reads as null.
    for (const data::FieldDef& d : headerDefs)
        row << values.value(d.name);
    master->openWith(headerDefs, {row});
    lines = std::make_unique<data::Dataset>(QStringLiteral("CDS_SaleSub"));
    const QList<data::FieldDef> defs = bill::lineFieldDefs();
    lines->setFieldDefs(defs);
    QList<data::FieldDef> stored;
    // Only fields of kind Data get a place in the rows. The others are known to the dataset
    // through setFieldDefs above but have no stored column.
    for (const data::FieldDef& d : defs)
        if (d.kind == data::FieldKind::Data)
            stored.append(d);
    lines->openWith(stored, {});
    context.master = master.get();
    context.lines = lines.get();
    rules = std::make_unique<bill::LineRules>(context);
    rules->attach();
    // With editing false the header stays browsed, the state in which Totals::recompute writes
    // nothing.
    if (editing)
        master->edit();
}

namespace {

// Turns an exception into false so that a test can assert on a refusal. Abort adds nothing to
// messages.said, while the text of an Error is recorded there. Other exceptions pass through.
template <typename F>
bool guarded(FakeMessages& messages, F&& action)
{
    try {
        action();
        return true;
    } catch (const data::Abort&) {
        return false;
    } catch (const data::Error& e) {
        messages.error(e.message());
        return false;
    }
}

} // namespace

// True means only that nothing was thrown. A rule may still have reported something or changed the
// line: assigning an unknown product code returns true.
bool LineFixture::assign(const char* field, const QVariant& value)
{
    return guarded(messages, [&] { line(field).setValue(value); });
}

// A posted line is no longer being edited, so a code typed after post goes to a new line instead
// of changing the stored one. If the new line is refused, the code is not assigned.
bool LineFixture::typeCode(const QString& code)
{
    if (!lines->isEditing() && !newLine())
        return false;
    return assign("TEMPPRODID", code);
}

bool LineFixture::post()
{
    return guarded(messages, [&] { lines->post(); });
}

// The attached rules fill the new line as it is appended, for example U_DIS from the header and
// V_QTY with 1.
bool LineFixture::newLine()
{
    return guarded(messages, [&] { lines->append(); });
}

} // namespace linetest
