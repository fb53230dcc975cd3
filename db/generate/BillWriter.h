// Writes sales delivery bills (header and lines) with the numbers and amounts the bill window would give them.
#pragma once

#include "Catalog.h"
#include "Inserter.h"

#include "bill/arithmetic/BillArithmetic.h"

#include <QList>
#include <QMap>
#include <QString>

namespace gen {

struct PlannedLine {
    using Unit = bill::arithmetic::Unit;
    const Product* product = nullptr;
    Unit unit = Unit::Base;
    double quantity = 1;   // in the line's unit
};

struct BillSpec {
    QString date;   // "YYYY/MM/DD"
    const Customer* customer = nullptr;
    const Employee* salesperson = nullptr;
    QString storeId;
    const Warehouse* warehouse = nullptr;
    QString userId;
    QString deliveryMethod;   // FR_FLAG
    QString invoiceClass;
    QString projectId;
    QString sourceId;
    QString note;
    double received = 0;      // NOW_REC
    bool paidInFull = false;  // NOW_REC is the bill's total instead
    // NOW_REC is half the total down to a whole number, plus 0.5 instead: a part payment whose settlement rounds a
    // tie, up or down to the even number.
    bool paidInPart = false;
    int startSecond = 8 * 3600;   // time of day the first line was keyed
    QList<PlannedLine> lines;
};

class BillWriter {
public:
    BillWriter(Inserter& inserter, double taxRate);

    // Returns the bill's number: the date's digits and its sequence within the date.
    QString write(const BillSpec& bill);
    // One counter row per date, holding the sequence the next bill of that date gets.
    void writeCounters();

private:
    Inserter& m_inserter;
    double m_taxRate;
    QMap<QString, int> m_lastIds;   // date -> next sequence
};

} // namespace gen
