// The fixed demo data set: master data, prices, promotions, orders, projects and a handful of bills.
#pragma once

#include "BillWriter.h"
#include "Catalog.h"
#include "Inserter.h"

#include <QList>
#include <QString>

namespace gen {

// Codes and meanings are listed in db/README.md; tests rely on them.
class DemoData {
public:
    DemoData();

    // Warehouses, employees, customers, products with their stock, sales barcodes, history prices, class
    // discounts, further-discount ranges, promotions, sales orders and projects.
    void writeReference(Inserter& inserter) const;
    // The demo bills and the one bill later processing has taken over (POSTOSALE).
    void writeBills(BillWriter& writer, Inserter& inserter) const;

    QList<Warehouse> warehouses;
    QList<Employee> employees;
    QList<Customer> customers;
    QList<Product> products;

    const Product& product(const QString& id) const;
    const Customer& customer(const QString& id) const;
    const Employee& employee(const QString& id) const;

    static const QString userId;    // U01
    static const QString storeId;   // S01
    static const QString createdOn;

private:
    void writeStock(Inserter& inserter) const;
    void writePricing(Inserter& inserter) const;
    void writeOrders(Inserter& inserter) const;
};

// Barcodes of the demo products: base, inner pack and outer pack of product n (1-based), and sales barcode n.
QString demoBarcode(int product);
QString demoPack1Barcode(int product);
QString demoPack2Barcode(int product);
QString demoSalesBarcode(int n);

} // namespace gen
