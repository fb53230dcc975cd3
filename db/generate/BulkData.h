// Scaled data for load and benchmark work: the demo set plus generated products, customers and many bills.
#pragma once

#include "BillWriter.h"
#include "DemoData.h"
#include "Inserter.h"

#include <random>

namespace gen {

class BulkData {
public:
    // bills: how many bills to write; products and customers scale with it (1,000,000 bills: 100,000 products,
    // 1,000 customers). The demo set's master data comes first, its bills are left out.
    BulkData(const DemoData& demo, qint64 bills);

    void write(Inserter& inserter, BillWriter& writer);

    static qint64 productCountFor(qint64 bills);
    static qint64 customerCountFor(qint64 bills);

private:
    void addProducts();
    void addCustomers();
    QString billDate(qint64 bill) const;
    quint32 pick(quint32 n) { return m_random() % n; }

    const DemoData& m_demo;
    qint64 m_bills;
    // A fixed seed: the same size always gives the same database.
    std::mt19937 m_random{20250602u};
    QList<Product> m_products;     // generated only
    QList<Customer> m_customers;   // generated only
};

} // namespace gen
