// Price determination of a line: the price source chosen by the header (suggested, history, class discount) and a
// promotion running on the bill date.
#include "bill/lines/Pricing.h"

#include "bill/MasterFields.h"
#include "bill/arithmetic/BillArithmetic.h"
#include "bill/lines/LineFields.h"
#include "bill/lines/LineQueries.h"
#include "data/Dataset.h"
#include "data/NumberFormat.h"

namespace bill {

namespace {

enum PriceFlag { SuggestedPrice = 0, HistoryPrice = 1, ReferenceDiscount = 2 };

} // namespace

using arithmetic::ext;

Pricing::Pricing(MasterFields& head, LineFields& fields, LineQueries& queries)
    : h(head), f(fields), m_queries(queries)
{
}

double Pricing::headerDiscount() const
{
    const QString text = h.U_DIS.asString();
    return data::numfmt::toDouble(text).value_or(100);
}

int Pricing::priceFlag() const
{
    return h.PRICE_FLAG.asInteger();
}

QString Pricing::custId() const
{
    return h.CUST_ID.asString();
}

QString Pricing::billDate() const
{
    return h.BILL_DATE.asString();
}

void Pricing::priceSourceByCode()
{
    const int flag = priceFlag();
    // A code that named a pack (a pack barcode) sells the pack: its price before discount is the base-unit price
    // times the pack's size. For a base-unit code the factor is 1.
    const arithmetic::Extended factor = arithmetic::unitFactor(f.V_UNIT.asString(), f.unitNames()).value_or(1);
    const auto perUnit = [&](const QVariant& basePrice) -> QVariant {
        if (basePrice.isNull())
            return {};
        return arithmetic::product(ext(basePrice), factor);
    };

    switch (flag) {
    case SuggestedPrice:
        f.U_DIS.setAsFloat(headerDiscount());
        f.B_PRICE.setValue(perUnit(f.SALE_PRICE.value()));
        return;
    case HistoryPrice: {
        const auto history = m_queries.historyPrice(custId(), f.PROD_ID.asString());
        if (history) {
            const QVariant price = history->value(QStringLiteral("U_PRICE"));
            f.U_PRICE.setValue(price);
            f.B_PRICE.setValue(perUnit(price));
        } else {
            f.B_PRICE.setValue(perUnit(f.U_PRICE.value()));
        }
        return;
    }
    default:
        return;
    }
}

void Pricing::priceSourceBySalesBarcode(const QString& code, bool memberDiscount)
{
    const double h = headerDiscount();
    f.U_DIS.setAsFloat(h);
    switch (priceFlag()) {
    case SuggestedPrice: {
        const auto row = m_queries.secondDiscount(code, billDate());
        const bool secondDiscount = !row || row->text(QStringLiteral("SEC_DIS")) != QLatin1String("N");
        f.U_DIS.setAsFloat(memberDiscount && secondDiscount ? h : 100);
        return;
    }
    case HistoryPrice: {
        auto history = m_queries.historyPrice(custId(), code);
        // The product's own history is only a price per base unit, so it serves a line of single units only.
        if (!history && f.PACK_QTY.asFloat() == 1)
            history = m_queries.historyPrice(custId(), f.PROD_ID.asString());
        if (!history)
            return;
        f.U_DIS.setAsFloat(100);
        f.B_PRICE.setValue(history->value(QStringLiteral("U_PRICE")));
        return;
    }
    case ReferenceDiscount: {
        const auto row = m_queries.classDiscount(custId(), code);
        if (row)
            f.U_DIS.setValue(row->value(QStringLiteral("DISCOUNT")));
        return;
    }
    default:
        return;
    }
}

void Pricing::promotion(const QString& code)
{
    const auto row = m_queries.promotion(code, billDate());
    if (!row || !row->text(QStringLiteral("PSALE_FLAG")).startsWith(QLatin1Char('0')))
        return;
    f.STD_COST.setValue(row->value(QStringLiteral("SP_COST")));
    f.SALE_PRICE.setValue(row->value(QStringLiteral("PSALE_PRICE")));
    f.B_PRICE.setValue(row->value(QStringLiteral("PSALE_PRICE")));
}

} // namespace bill
