// The column rules of a line: quantity, unit, prices and discount keep V_PRICE, AMT and DISCOUNT consistent.
#pragma once

namespace data {
class Field;
}

namespace bill {

struct LineFields;

// Each handler runs inside the validation of its column: the column reads as the value being assigned, every other
// column as stored, and an assignment made here runs that column's validation at once. None of them refuses.
class LineColumns {
public:
    explicit LineColumns(LineFields& fields);

    void attach();

    void CDS_SaleSubV_QTYValidate(data::Field& field);
    void CDS_SaleSubV_PRICEValidate(data::Field& field);
    void CDS_SaleSubB_PRICEValidate(data::Field& field);
    void CDS_SaleSubU_DISValidate(data::Field& field);
    void CDS_SaleSubV_UNITValidate(data::Field& field);
    void CDS_SaleSubU_PRICEValidate(data::Field& field);

private:
    LineFields& f;
};

} // namespace bill
