// Price determination of a line: the price source chosen by the header (suggested, history, class discount) and a
// promotion running on the bill date.
#pragma once

#include <QString>

namespace bill {

struct LineFields;
struct MasterFields;
class LineQueries;

// The steps have no events of their own: product resolution calls them at fixed points, with the line in the state
// it has reached there. Every look-up is keyed by the code as typed, so a price recorded under a product code does
// not reach a line entered by barcode.
class Pricing {
public:
    Pricing(MasterFields& head, LineFields& fields, LineQueries& queries);

    // The header's discount: its U_DIS text as a number, 100 when empty or not a number.
    double headerDiscount() const;

    // Code-and-pack-barcode scheme, after the product has been loaded with V_UNIT set to the unit the code denotes.
    void priceSourceByCode();
    // Sales-barcode scheme; memberDiscount is false for a product whose MEM_DISCOUNT is "N".
    void priceSourceBySalesBarcode(const QString& code, bool memberDiscount);
    // Last step of every code entry, whatever the scheme.
    void promotion(const QString& code);

    // The header's bill date, as the date-bound look-ups take it.
    QString billDate() const;

private:
    int priceFlag() const;   // throws data::ConversionError when the header's PRICE_FLAG is not a whole number
    QString custId() const;

    MasterFields& h;
    LineFields& f;
    LineQueries& m_queries;
};

} // namespace bill
