// The master data a generated database is built on: warehouses, employees, customers and products.
#pragma once

#include "Inserter.h"

#include <QList>
#include <QString>
#include <optional>

namespace gen {

struct Employee {
    QString id;
    QString name;
};

struct Customer {
    QString id;
    QString name;
    QString shortName;
    QString phone;
    QString address;
    QString contact;
    QString salesId;
    QString salesName;
    QString taxKind;     // "0" added, "1" included, "2" free
    QString priceFlag;   // "0" list price, "1" history price, "2" class discount
    QString state;       // "True": business stopped
    std::optional<double> discount;   // percent; none means 100
};

struct Product {
    QString id;
    QString id2;
    QString barcode;
    QString name;
    QString scale;
    QString unit;
    double pack1Qty = 1;
    QString pack1;
    QString pack1Barcode;
    double pack2Qty = 1;
    QString pack2;
    QString pack2Barcode;
    QString providerId;
    QString providerName;
    double storePrice = 0;   // PSALE_PRICE
    double salePrice = 0;    // SALE_PRICE, the list price
    double stdCost = 0;
    double avgCost = 0;
    double vipPrice = 0;
    QString flag;            // "商品" goods, "原料" raw material
    QString itemId;          // PD_ITEMID
    QString itemName;
    QString classId;         // PD_CLASSID
    QString className;
    QString memDiscount;     // "N": no member discount
    QString ms;
};

struct Warehouse {
    QString id;
    QString name;
};

// Row builders: each knows its table's columns.
Row employeeRow(const Employee& e);
Row customerRow(const Customer& c, const QString& createdOn);
Row productRow(const Product& p, double nowQty, const QString& createdOn);
Row warehouseRow(const Warehouse& w);

// The discount a customer's bills start with: none (empty) counts as 100.
double customerDiscount(const Customer& c);

// EAN-13 check digit appended to twelve digits.
QString ean13(const QString& twelveDigits);

} // namespace gen
