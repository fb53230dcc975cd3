// The fixed field lists of the look-up lists: products, customers and sales barcodes, with their captions.
#pragma once

#include "data/Field.h"

#include <QList>

namespace search {

// The 50 captioned PRODUCT columns, in the order the product list and its grid show them.
QList<data::FieldDef> productListFieldDefs();
// The first 45 CUSTOMER columns (CDS_SearchCust).
QList<data::FieldDef> searchCustomerFieldDefs();
// The nine PROD_SALE columns (CDS_ProdSale).
QList<data::FieldDef> prodSaleFieldDefs();

} // namespace search
