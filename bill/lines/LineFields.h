// The fields of the line list that the rules read and assign, looked up once by name.
#pragma once

#include "bill/arithmetic/BillArithmetic.h"

namespace data {
class Dataset;
class Field;
}

namespace bill {

struct LineFields {
    // Throws data::DatasetError when the dataset lacks one of the line columns.
    explicit LineFields(data::Dataset& lines);

    data::Dataset& lines;
    data::Field& MASTERBILLID;
    data::Field& KEYINTIME;
    data::Field& PROD_ID;
    data::Field& PROD_NAME;
    data::Field& PROD_SCALE;
    data::Field& QTY;
    data::Field& UNITNAME;
    data::Field& U_PRICE;
    data::Field& AMT;
    data::Field& STORE_ID;
    data::Field& STOCK_ID;
    data::Field& PROD_BARCODE;
    data::Field& SOURCEID;
    data::Field& TEMPPRODID;
    data::Field& V_QTY;
    data::Field& V_UNIT;
    data::Field& V_PRICE;
    data::Field& PACK1_QTY;
    data::Field& PACK1_NAME;
    data::Field& PACK2_QTY;
    data::Field& PACK2_NAME;
    data::Field& STOCK_QTY;
    data::Field& PD_ITEMID;
    data::Field& DISCOUNT;
    data::Field& SALE_PRICE;
    data::Field& CHG_DATE;
    data::Field& CHG_USER;
    data::Field& AVG_COST;
    data::Field& PACK_QTY;
    data::Field& STD_COST;
    data::Field& B_PRICE;
    data::Field& U_DIS;
    data::Field& MS;
    data::Field& GIVE_QTY;
    data::Field& V_GIVE_QTY;
    data::Field& RECID;

    // The line's product units: UNITNAME, PACK1_NAME, PACK2_NAME and the pack sizes (empty counts as 0).
    arithmetic::UnitNames unitNames() const;
};

} // namespace bill
