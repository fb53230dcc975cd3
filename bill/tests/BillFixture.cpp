// A bill window without widgets for rule tests: a fresh database, both connections, the two lists and the rules.
#include "BillFixture.h"

#include "bill/MasterFields.h"
#include "bill/lines/LineRules.h"

namespace billtest {

BillFixture::BillFixture()
{
    db.execute(QStringLiteral(
        "INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG, SALES_ID, FREI_ADD, TEL_1)"
        " VALUES ('C001', '大同商行', 'False', NULL, '0', '1', 'E01', '台北市中山路1號', '02-1234')\n;\n"
        "INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG, SALES_ID)"
        " VALUES ('C002', '停業行', 'True', 90, '1', '0', 'E01')\n;\n"
        "INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E01', '王小明')\n;\n"
        "INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('U01', '李大華')\n;\n"
        "INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME) VALUES ('PJ1', '春季專案')\n;\n"));
    const auto params = db.params();
    reading.setParamsSource([params] { return params; });
    writing.setParamsSource([params] { return params; });
    reading.open();
    query1 = std::make_unique<data::Query>(reading, QStringLiteral("SQLQuery1"));
    query2 = std::make_unique<data::Query>(reading, QStringLiteral("SQLQuery2"));
    sqlId = std::make_unique<data::Query>(writing, QStringLiteral("SQL_ID"));
    sqlMaster = std::make_unique<data::Query>(writing, QStringLiteral("SQL_Master"));
    sqlSub = std::make_unique<data::Query>(writing, QStringLiteral("SQL_Sub"));

    master.setFieldDefs(bill::masterFieldDefs());
    master.setProvider(std::make_shared<bill::BillListProvider>(reading));
    master.setCommandText(bill::kBillListStatement);
    lines.setFieldDefs(bill::lineFieldDefs());
    linesProvider = std::make_shared<bill::BillLinesProvider>(reading);
    lines.setProvider(linesProvider);

    context.master = &master;
    context.lines = &lines;
    context.reading = &reading;
    context.writing = &writing;
    context.query1 = query1.get();
    context.query2 = query2.get();
    context.messages = &messages;
    context.host = {QStringLiteral("U01"), QStringLiteral("S01"), QStringLiteral("01")};

    numbering = std::make_unique<bill::BillNumbering>(writing, *sqlId);
    header = std::make_unique<bill::HeaderRules>(context, view, *numbering, *linesProvider);
    header->today = [] { return QDate(2005, 3, 29); };
    saving = std::make_unique<bill::BillSaving>(context, view, *numbering, *header, *sqlMaster, *sqlSub);
    header->attach();
    saving->attach();
    openLists();
}

BillFixture::~BillFixture()
{
    master.close();
    lines.close();
    query1.reset();
    query2.reset();
    sqlId.reset();
    sqlMaster.reset();
    sqlSub.reset();
    writing.close();
    reading.close();
}

void BillFixture::openLists()
{
    master.close();
    master.open();
}

QVariant BillFixture::scalar(const QString& sql)
{
    data::Query query(reading, QStringLiteral("probe"));
    query.setSql(sql);
    query.open();
    const QVariant value = query.value(query.columnNames().value(0));
    query.close();
    return value;
}

int BillFixture::count(const QString& sql)
{
    return scalar(sql).toInt();
}

int BillFixture::counter(const QString& date)
{
    data::Query query(reading, QStringLiteral("probe"));
    query.setSql(QStringLiteral("SELECT LAST_ID FROM TEMP_ADMINIID WHERE BILL_DATE = :D"));
    query.setParam(QStringLiteral("D"), date);
    query.open();
    const int value = query.eof() ? -1 : query.asInteger(QStringLiteral("LAST_ID"));
    query.close();
    return value;
}

void BillFixture::appendLine(const QString& prodId, double amt, double uPrice, double salePrice)
{
    lines.append();
    lines.fieldByName(QStringLiteral("PROD_ID")).setValue(prodId);
    lines.fieldByName(QStringLiteral("KEYINTIME")).setValue(QStringLiteral("10:00:0%1 00").arg(lines.recordCount()));
    lines.fieldByName(QStringLiteral("AMT")).setValue(amt);
    lines.fieldByName(QStringLiteral("U_PRICE")).setValue(uPrice);
    lines.fieldByName(QStringLiteral("SALE_PRICE")).setValue(salePrice);
    lines.post();
}

void BillFixture::newBillWithLine(double uPrice, double salePrice)
{
    master.append();
    master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
    appendLine(QStringLiteral("P1"), uPrice, uPrice, salePrice);
    master.fieldByName(QStringLiteral("TOTAL_MONEY")).setValue(uPrice);
}

} // namespace billtest
