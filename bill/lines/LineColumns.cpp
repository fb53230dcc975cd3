// The column rules of a line: quantity, unit, prices and discount keep V_PRICE, AMT and DISCOUNT consistent.
#include "bill/lines/LineColumns.h"

#include "bill/lines/LineFields.h"
#include "bill/lines/Numbers.h"
#include "data/Field.h"

namespace bill {

using numbers::ext;

LineColumns::LineColumns(LineFields& fields) : f(fields) {}

void LineColumns::attach()
{
    f.V_QTY.onValidate = [this](data::Field& x) { CDS_SaleSubV_QTYValidate(x); };
    f.V_PRICE.onValidate = [this](data::Field& x) { CDS_SaleSubV_PRICEValidate(x); };
    f.B_PRICE.onValidate = [this](data::Field& x) { CDS_SaleSubB_PRICEValidate(x); };
    f.U_DIS.onValidate = [this](data::Field& x) { CDS_SaleSubU_DISValidate(x); };
    f.V_UNIT.onValidate = [this](data::Field& x) { CDS_SaleSubV_UNITValidate(x); };
    f.U_PRICE.onValidate = [this](data::Field& x) { CDS_SaleSubU_PRICEValidate(x); };
}

void LineColumns::CDS_SaleSubV_QTYValidate(data::Field& field)
{
    f.AMT.setAsFloat(numbers::product(ext(field.value()), ext(f.V_PRICE.value())));
}

void LineColumns::CDS_SaleSubV_PRICEValidate(data::Field& field)
{
    f.AMT.setAsFloat(numbers::product(ext(f.V_QTY.value()), ext(field.value())));
}

void LineColumns::CDS_SaleSubB_PRICEValidate(data::Field& field)
{
    f.V_PRICE.setAsFloat(numbers::quotient(ext(field.value()) * ext(f.U_DIS.value()), 100));
}

void LineColumns::CDS_SaleSubU_DISValidate(data::Field& field)
{
    f.V_PRICE.setAsFloat(numbers::quotient(ext(f.B_PRICE.value()) * ext(field.value()), 100));
}

void LineColumns::CDS_SaleSubV_UNITValidate(data::Field& field)
{
    const numbers::UnitNames names{f.UNITNAME.asString(), f.PACK1_NAME.asString(), f.PACK2_NAME.asString(),
                                   ext(f.PACK1_QTY.value()), ext(f.PACK2_QTY.value())};
    const auto factor = numbers::unitFactor(field.asString(), names);
    if (!factor)
        return;   // a unit the product does not have (an import's) is kept without touching the price
    f.V_PRICE.setAsFloat(numbers::product(*factor, ext(f.U_PRICE.value())));
}

void LineColumns::CDS_SaleSubU_PRICEValidate(data::Field& field)
{
    f.DISCOUNT.setAsString(numbers::priceRatioText(field.asFloat(), f.SALE_PRICE.asFloat()));
}

} // namespace bill
