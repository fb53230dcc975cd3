// A customer's sales history as the viewer lists it: the lines of the customer's bills, newest bill first.
#pragma once

#include <QList>
#include <QString>

namespace data {
class Connection;
}

namespace mendrin {

struct HistoryLine {
    QString billDate;
    QString billId;
    QString prodId;
    QString prodName;
    double quantity = 0;   // in the line's unit
    QString unit;
    double price = 0;      // per line unit, after discount
    double amount = 0;
};

struct CustomerHistory {
    QString custId;
    QString custName;
    bool known = false;       // the customer exists
    QList<HistoryLine> lines; // newest bill first, a bill's lines in their keyed order
    bool truncated = false;   // there were more than the limit
};

// Lines of the bills whose header names the customer, at most limit of them. Throws data::DbError. An empty code
// reads nothing.
CustomerHistory readCustomerHistory(data::Connection& connection, const QString& custId, int limit);

} // namespace mendrin
