// Product resolution of a line: the typed code (product code, second code, barcode, pack barcode or sales barcode)
// becomes a product loaded into the line, and hands over to the price determination.
#include "bill/lines/ProductResolution.h"

#include "bill/BillContext.h"
#include "bill/arithmetic/BillArithmetic.h"
#include "bill/lines/LineFields.h"
#include "bill/lines/LineTexts.h"
#include "bill/lines/Pricing.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "frame/Messages.h"

namespace bill {

namespace {

// A price that the line must have as a number: an empty one fails as the dataset layer fails converting it.
double requiredNumber(const QVariant& value)
{
    if (value.isNull())
        throw data::ConversionError(linetexts::NullIntoDouble);
    return value.toDouble();
}

} // namespace

using arithmetic::ext;

ProductResolution::ProductResolution(BillContext& context, LineFields& fields, LineQueries& queries,
                                     Pricing& pricing)
    : m_context(context), f(fields), m_queries(queries), m_pricing(pricing)
{
}

void ProductResolution::attach()
{
    f.TEMPPRODID.onValidate = [this](data::Field& x) { CDS_SaleSubTEMPPRODIDValidate(x); };
    f.PROD_ID.onValidate = [this](data::Field& x) { CDS_SaleSubPROD_IDValidate(x); };
}

void ProductResolution::CDS_SaleSubTEMPPRODIDValidate(data::Field& field)
{
    const QString code = field.asString();
    // The rows read with the code serve this resolution only: a later one reads afresh.
    struct Forget {
        LineQueries& queries;
        ~Forget() { queries.forgetCodeRows(); }
    } forget{m_queries};
    switch (m_context.params.prodCode) {
    case ProdCode::ByCodeAndPack: resolveByCode(code); break;
    case ProdCode::BySalesBarcode: resolveBySalesBarcode(code); break;
    case ProdCode::None: break;
    }
    m_pricing.promotion(code);
}

void ProductResolution::CDS_SaleSubPROD_IDValidate(data::Field& field)
{
    const ProdCode scheme = m_context.params.prodCode;
    if (scheme == ProdCode::None)
        return;
    // An id with no product row loads empty values, and fails on the pack sizes like any product without them.
    const LookupRow product = m_queries.productById(field.asString()).value_or(LookupRow());
    if (scheme == ProdCode::ByCodeAndPack)
        loadByCode(product);
    else
        loadProductColumns(product);   // the sales-barcode scheme has loaded the rest with the code
}

void ProductResolution::resolveByCode(const QString& code)
{
    m_recordedUnit.clear();
    // The product, its row by id (PROD_ID's rule below) and the code's promotion (after the prices) in one read.
    auto product = m_queries.productWithPromotion(m_codeType, code, m_pricing.billDate());
    if (product && !product->text(QStringLiteral("PROD_ID")).isEmpty()) {
        m_recordedUnit = product->text(QStringLiteral("UNITNAME"));
        f.PROD_ID.setAsString(product->text(QStringLiteral("PROD_ID")));
        return;
    }

    // A scanned box is sold as a box: a pack barcode loads its product with the pack as the line's unit. When
    // both pack barcodes match, the outer pack wins.
    std::optional<LookupRow> pack;
    if (auto inner = m_queries.productByPack1Barcode(code)) {
        m_recordedUnit = inner->text(QStringLiteral("PACK1"));
        pack = std::move(inner);
    }
    if (auto outer = m_queries.productByPack2Barcode(code)) {
        m_recordedUnit = outer->text(QStringLiteral("PACK2"));
        pack = std::move(outer);
    }
    if (pack && !m_recordedUnit.isEmpty()) {
        f.PROD_ID.setAsString(pack->text(QStringLiteral("PROD_ID")));
        return;
    }

    m_context.messages->warning(linetexts::CodeNotFound);
    if (onCodeNotFound)
        onCodeNotFound();
    // A line that already carries a product keeps its own code: the unknown text must not stand over another
    // product's data, where saving would store it as that product's code.
    if (!f.PROD_ID.asString().isEmpty())
        throw data::Abort();
}

void ProductResolution::loadByCode(const LookupRow& p)
{
    f.PROD_NAME.setValue(p.value(QStringLiteral("PROD_NAME")));
    f.QTY.setAsFloat(1);
    f.V_QTY.setAsFloat(1);
    loadProductColumns(p);
    // The unit needs the pack names and sizes just loaded: its rule prices the line by the unit's factor.
    f.V_UNIT.setAsString(m_recordedUnit);
    m_pricing.priceSourceByCode();
    // A product typed by its own code is sold in its purchase pack; a pack barcode has already named its unit.
    if (m_recordedUnit == p.text(QStringLiteral("UNITNAME")))
        f.V_UNIT.setValue(p.value(QStringLiteral("IN_PACK")));
    if (f.V_PRICE.isNull())
        f.AMT.clear();
    else
        f.AMT.setAsFloat(arithmetic::lineAmount(ext(f.V_QTY.value()), ext(f.V_PRICE.value())));
}

void ProductResolution::resolveBySalesBarcode(const QString& code)
{
    bool memberDiscount = true;
    if (auto product = m_queries.productByIdOrBarcode(code)) {
        const LookupRow& p = *product;
        f.PROD_ID.setAsString(p.text(QStringLiteral("PROD_ID")));
        f.B_PRICE.setAsFloat(requiredNumber(p.value(QStringLiteral("PSALE_PRICE"))));
        f.PROD_NAME.setValue(p.value(QStringLiteral("PROD_NAME")));
        f.V_UNIT.setValue(p.value(QStringLiteral("UNITNAME")));
        f.UNITNAME.setValue(p.value(QStringLiteral("UNITNAME")));
        f.V_QTY.setAsFloat(1);
        f.PACK_QTY.setAsFloat(1);
        memberDiscount = p.text(QStringLiteral("MEM_DISCOUNT")) != QLatin1String("N");
    } else {
        const auto sale = m_queries.salesBarcode(code);
        if (!sale) {
            m_context.messages->warning(linetexts::BarcodeNotFound);
            throw data::Abort();
        }
        const LookupRow p =
            m_queries.productById(sale->text(QStringLiteral("PROD_ID"))).value_or(LookupRow());
        f.PROD_ID.setAsString(p.text(QStringLiteral("PROD_ID")));
        f.PACK_QTY.setAsFloat(requiredNumber(sale->value(QStringLiteral("PACK_QTY"))));
        f.PROD_NAME.setValue(p.value(QStringLiteral("PROD_NAME")));
        f.V_UNIT.setValue(sale->value(QStringLiteral("SAL_UNITNAME")));
        f.V_QTY.setAsFloat(1);
        f.B_PRICE.setAsFloat(arithmetic::product(requiredNumber(sale->value(QStringLiteral("SAL_PRICE"))),
                                                 ext(f.V_QTY.value())));
        memberDiscount = p.text(QStringLiteral("MEM_DISCOUNT")) != QLatin1String("N");
    }
    m_pricing.priceSourceBySalesBarcode(code, memberDiscount);
}

void ProductResolution::loadProductColumns(const LookupRow& p)
{
    f.PROD_BARCODE.setValue(p.value(QStringLiteral("PROD_BARCODE")));
    f.PROD_SCALE.setValue(p.value(QStringLiteral("PROD_SCALE")));
    // The list price before the store price: U_PRICE's rule works DISCOUNT out from it.
    f.SALE_PRICE.setValue(p.value(QStringLiteral("SALE_PRICE")));
    f.U_PRICE.setValue(p.value(QStringLiteral("PSALE_PRICE")));
    f.AMT.setAsFloat(0);
    // The columns below have no rule of their own; a product without pack sizes fails after its pack names.
    f.AVG_COST.setValue(p.value(QStringLiteral("AVG_COST")));
    f.STD_COST.setValue(p.value(QStringLiteral("STD_COST")));
    f.PACK1_NAME.setValue(p.value(QStringLiteral("PACK1")));
    f.PACK2_NAME.setValue(p.value(QStringLiteral("PACK2")));
    takePackQty(f.PACK1_QTY, p, QStringLiteral("PACK1_QTY"));
    takePackQty(f.PACK2_QTY, p, QStringLiteral("PACK2_QTY"));
    f.PD_ITEMID.setValue(p.value(QStringLiteral("PD_ITEMID")));
    f.STOCK_QTY.setAsString(p.text(QStringLiteral("STOCK_QTY")));
    f.UNITNAME.setValue(p.value(QStringLiteral("UNITNAME")));
    f.MS.setAsString(p.text(QStringLiteral("MS")));
}

void ProductResolution::takePackQty(data::Field& target, const LookupRow& product, const QString& column)
{
    if (product.isNull(column))
        throw data::ConversionError(linetexts::invalidFieldValue(target.displayLabel()));
    target.setAsFloat(product.value(column).toDouble());
}

} // namespace bill
