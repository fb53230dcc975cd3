// A bill window without widgets for the header rule tests: its wiring without the line rules over a fresh database
// of two customers, two employees and a project, and helpers to make bills and read what was stored.
#pragma once

#include "WiringFixture.h"

#include "bill/rules/BillNumbering.h"
#include "bill/rules/HeaderRules.h"
#include "data/Query.h"

#include <QStringList>

namespace billtest {

// The line rules stay off: the tests' lines keep the amounts and prices they are given.
struct BillFixture : WiringFixture {
    BillFixture();

    // The bill list opened afresh (its lines follow).
    void openLists();
    int counter(const QString& date);   // LAST_ID, -1 without a row
    int count(const QString& sql);      // a single COUNT(*) AS N
    QVariant scalar(const QString& sql);
    // A new bill for customer C001 with one line of product P1, left in insert state.
    void newBillWithLine(double uPrice = 82.5, double salePrice = 100);
    void appendLine(const QString& prodId, double amt, double uPrice, double salePrice);
};

} // namespace billtest
