// The column rules of a line: quantity, unit, prices and discount keep V_PRICE, AMT and DISCOUNT consistent.
#include "bill/lines/LineColumns.h"

#include "bill/arithmetic/BillArithmetic.h"
#include "bill/lines/LineFields.h"
#include "data/Field.h"

namespace bill {

using arithmetic::ext;

// Turns an edit of one line column into assignments to the columns that depend on it. attach()
// hangs the handlers on the fields, and since each assignment validates its target at once,
// results cascade: a new B_PRICE or U_DIS sets V_PRICE, whose own handler then sets AMT. The chain
// ends at AMT and DISCOUNT, which get no handler here. The handlers capture this object, so it
// must live as long as the fields can still be assigned.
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
    f.AMT.setAsFloat(arithmetic::lineAmount(ext(field.value()), ext(f.V_PRICE.value())));
}

void LineColumns::CDS_SaleSubV_PRICEValidate(data::Field& field)
{
    f.AMT.setAsFloat(arithmetic::lineAmount(ext(f.V_QTY.value()), ext(field.value())));
}

void LineColumns::CDS_SaleSubB_PRICEValidate(data::Field& field)
{
    f.V_PRICE.setAsFloat(arithmetic::discountedPrice(ext(field.value()), ext(f.U_DIS.value())));
}

void LineColumns::CDS_SaleSubU_DISValidate(data::Field& field)
{
    f.V_PRICE.setAsFloat(arithmetic::discountedPrice(ext(f.B_PRICE.value()), ext(field.value())));
}

void LineColumns::CDS_SaleSubV_UNITValidate(data::Field& field)
{
    const auto factor = arithmetic::unitFactor(field.asString(), f.unitNames());
    if (!factor)
        return;   // a unit the product does not have (an import's) is kept without touching the price
    // With a factor of 12 and a U_PRICE of 5, V_PRICE becomes 60, and AMT follows through
    // V_PRICE's handler.
    f.V_PRICE.setAsFloat(arithmetic::product(*factor, ext(f.U_PRICE.value())));
}

void LineColumns::CDS_SaleSubU_PRICEValidate(data::Field& field)
{
    // SALE_PRICE is read as stored, so code that fills both must assign SALE_PRICE before U_PRICE.
    f.DISCOUNT.setAsString(arithmetic::priceRatioText(field.asFloat(), f.SALE_PRICE.asFloat()));
}

} // namespace bill
