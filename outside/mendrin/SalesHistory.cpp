// The customer's sales history from the bill tables.
#include "outside/mendrin/SalesHistory.h"

#include "data/Codepage950.h"
#include "data/Query.h"

namespace mendrin {

namespace {

constexpr int kCustIdBytes = 10;

} // namespace

CustomerHistory readCustomerHistory(data::Connection& connection, const QString& custId, int limit)
{
    CustomerHistory history;
    history.custId = custId;
    // A code longer than CUST_ID holds names nobody (the database would refuse the parameter).
    if (custId.isEmpty() || data::cp950::byteLength(custId) > kCustIdBytes)
        return history;

    data::Query customer(connection, QStringLiteral("SQL_Customer"));
    customer.setSql(QStringLiteral("select CUST_NAME from CUSTOMER where CUST_ID = :CUST_ID"));
    customer.setParam(QStringLiteral("CUST_ID"), custId);
    customer.open();
    history.known = !customer.eof();
    history.custName = customer.asString(QStringLiteral("CUST_NAME"));
    customer.close();

    // The header names the bill's customer; one row more than shown tells that there are more. Written as an
    // outer join, the headers are read first (by customer) and their lines by bill: as an inner join the engine
    // reads every line of every bill first (0.7 s instead of 13 ms over 100,000 bills).
    data::Query lines(connection, QStringLiteral("SQL_History"));
    lines.setSql(QStringLiteral(
        "select first %1 m.BILL_DATE, m.MASTERBILLID, s.PROD_ID, s.PROD_NAME, s.V_QTY, s.V_UNIT, s.V_PRICE, s.AMT"
        " from ADMINISTER_MASTER m left join ADMINISTER_SUB s on s.MASTERBILLID = m.MASTERBILLID"
        " where m.CUST_ID = :CUST_ID and s.MASTERBILLID is not null"
        " order by m.BILL_DATE desc, m.MASTERBILLID desc, s.KEYINTIME")
                     .arg(limit + 1));
    lines.setParam(QStringLiteral("CUST_ID"), custId);
    for (lines.open(); !lines.eof(); lines.next()) {
        if (history.lines.size() == limit) {
            history.truncated = true;
            break;
        }
        history.lines.append({lines.asString(QStringLiteral("BILL_DATE")), lines.asString(QStringLiteral("MASTERBILLID")),
                              lines.asString(QStringLiteral("PROD_ID")), lines.asString(QStringLiteral("PROD_NAME")),
                              lines.asFloat(QStringLiteral("V_QTY")), lines.asString(QStringLiteral("V_UNIT")),
                              lines.asFloat(QStringLiteral("V_PRICE")), lines.asFloat(QStringLiteral("AMT"))});
    }
    lines.close();
    return history;
}

} // namespace mendrin
