// A bill window without widgets for the header rule tests, and helpers to make bills and read what was stored.
#include "BillFixture.h"

namespace billtest {

// The two customers differ in STATE, U_DIS, TAX_KIND and PRICE_FLAG, so a test picks its case by
// choosing C001 or C002; both name E01 as salesperson. Each statement ends with a semicolon on a
// line of its own.
BillFixture::BillFixture()
    : WiringFixture(QStringLiteral(
          "INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG, SALES_ID, FREI_ADD, TEL_1)"
          " VALUES ('C001', '大同商行', 'False', NULL, '0', '1', 'E01', '台北市中山路1號', '02-1234')\n;\n"
          "INSERT INTO CUSTOMER (CUST_ID, CUST_NAME, STATE, U_DIS, TAX_KIND, PRICE_FLAG, SALES_ID)"
          " VALUES ('C002', '停業行', 'True', 90, '1', '0', 'E01')\n;\n"
          "INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E01', '王小明')\n;\n"
          "INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('U01', '李大華')\n;\n"
          "INSERT INTO PROJ_ITEM (PROJ_ID, PROJ_NAME) VALUES ('PJ1', '春季專案')\n;\n"),
                    bill::BillWiring::Rules::WithoutLineRules)
{
}

void BillFixture::openLists()
{
    // Closing first lets a test call this again to read the list afresh.
    master.close();
    master.open();
}

QVariant BillFixture::scalar(const QString& sql)
{
    data::Query query(reading, QStringLiteral("probe"));
    query.setSql(sql);
    query.open();
    // Taken by the first column's own name, so a statement such as a bare COUNT(*) needs no alias.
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
    // -1 tells a date without a counter row from a stored LAST_ID of 0.
    const int value = query.eof() ? -1 : query.asInteger(QStringLiteral("LAST_ID"));
    query.close();
    return value;
}

void BillFixture::appendLine(const QString& prodId, double amt, double uPrice, double salePrice)
{
    lines.append();
    lines.fieldByName(QStringLiteral("PROD_ID")).setValue(prodId);
    // The record count gives each line its own entry time, by which the line list is ordered: a
    // count of 3 gives "10:00:03 00". The pattern has room for one digit, so keep a bill to nine
    // lines.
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
    // The total equals the single line's AMT, both being uPrice. The line is posted by
    // appendLine(), but posting the header is left to the test.
    master.fieldByName(QStringLiteral("TOTAL_MONEY")).setValue(uPrice);
}

} // namespace billtest
