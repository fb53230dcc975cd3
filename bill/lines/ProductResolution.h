// Product resolution of a line: the typed code (product code, second code, barcode, pack barcode or sales barcode)
// becomes a product loaded into the line, and hands over to the price determination.
#pragma once

#include "bill/lines/LineQueries.h"

#include <QString>
#include <functional>

namespace data {
class Field;
}

namespace bill {

struct BillContext;
struct LineFields;
class Pricing;

class ProductResolution {
public:
    ProductResolution(BillContext& context, LineFields& fields, LineQueries& queries, Pricing& pricing);

    void attach();

    // The code-type group's choice; only the code-and-pack-barcode scheme reads it.
    void setCodeType(CodeType type) { m_codeType = type; }
    CodeType codeType() const { return m_codeType; }
    // Called after "商品代號輸入錯誤..!": the grid moves its cell cursor back onto the code column.
    std::function<void()> onCodeNotFound;

    void CDS_SaleSubTEMPPRODIDValidate(data::Field& field);
    void CDS_SaleSubPROD_IDValidate(data::Field& field);

private:
    void resolveByCode(const QString& code);            // PROD_CODE 0
    void resolveBySalesBarcode(const QString& code);    // PROD_CODE 1
    void loadByCode(const LookupRow& product);          // PROD_CODE 0, the PROD_ID validation
    // What both schemes load in the PROD_ID validation: barcode, scale, prices, costs, pack names and sizes, stock
    // flag, base unit and MS (all of it under PROD_CODE 1).
    void loadProductColumns(const LookupRow& product);
    // PACK1_QTY and PACK2_QTY come over through their text, which an empty product value cannot pass.
    void takePackQty(data::Field& target, const LookupRow& product, const QString& column);

    BillContext& m_context;
    LineFields& f;
    LineQueries& m_queries;
    Pricing& m_pricing;
    CodeType m_codeType = CodeType::Any;
    // The unit the typed code denotes, kept from the code's validation into the product's.
    QString m_recordedUnit;
};

} // namespace bill
