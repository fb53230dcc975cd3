// The bill header columns of ADMINISTER_MASTER as the bill list holds them, in the list's column order, and the
// header's fields that the rules read and assign, looked up once by name.
#pragma once

#include <QList>
#include <QStringList>

namespace data {
class Dataset;
class Field;
struct FieldDef;
}

namespace bill {

// The 34 header columns with their sizes and captions; MASTERBILLID is required.
QList<data::FieldDef> masterFieldDefs();
// Their names in the same order (the copy assigns them in this order; the save writes them in it).
QStringList masterColumnNames();

// A rule object builds one when it is hung on the bill list, so that a list without one of the columns fails
// there and not in the middle of a save.
struct MasterFields {
    // Throws data::DatasetError when the dataset lacks one of the header columns.
    explicit MasterFields(data::Dataset& master);

    data::Dataset& master;
    data::Field& MASTERBILLID;
    data::Field& BILL_DATE;
    data::Field& SALES_ID;
    data::Field& SALES_NAME;
    data::Field& CUST_ID;
    data::Field& CUST_NAME;
    data::Field& SOURCEID;
    data::Field& SOURCE_DATE;
    data::Field& TOTAL_AMT;
    data::Field& TOTAL_TAX;
    data::Field& TOTAL_MONEY;
    data::Field& NOW_REC;
    data::Field& TOTAL_DISCOUNT;
    data::Field& SURPLUS;
    data::Field& RECED_AMT;
    data::Field& STORE_ID;
    data::Field& STOCK_ID;
    data::Field& STOCK_NAME;
    data::Field& FLAG;
    data::Field& TAX_KIND;
    data::Field& FR_FLAG;
    data::Field& NOTE;
    data::Field& PRICE_FLAG;
    data::Field& REC_MEM;
    data::Field& REC_ADD;
    data::Field& REC_PHONE;
    data::Field& INVOICE_NUM;
    data::Field& CHG_DATE;
    data::Field& CHG_USER;
    data::Field& HOME_BILLID;
    data::Field& U_DIS;
    data::Field& ACC_DATE;
    data::Field& INVOICE_CLASS;
    data::Field& PROJ_ID;
};

} // namespace bill
