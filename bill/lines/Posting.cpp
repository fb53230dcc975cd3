// The edges of a line's life in the line list: new-line defaults, its position, and the checks run when it is
// stored (amount rounding, base quantities and unit price, price ratio, stock and cost).
#include "bill/lines/Posting.h"

#include "bill/BillContext.h"
#include "bill/MasterFields.h"
#include "bill/lines/LineFields.h"
#include "bill/lines/LineQueries.h"
#include "bill/lines/LineTexts.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "frame/Messages.h"

#include <QDate>

namespace bill {

using arithmetic::ext;

Posting::Posting(BillContext& context, MasterFields& head, LineFields& fields, LineQueries& queries)
    : m_context(context), h(head), f(fields), m_queries(queries)
{
}

QString Posting::nextKeyInTime()
{
    // KEYINTIME is the only order of a bill's lines once reloaded, and it is compared as text: the milliseconds
    // are therefore written with three digits, and lines keyed within the same millisecond (imports, multi-picks)
    // are kept apart by one millisecond each.
    QTime now = QTime::currentTime();
    if (m_lastKeyTime.isValid() && now <= m_lastKeyTime && now.msecsTo(m_lastKeyTime) < 1000
        && m_lastKeyTime < QTime(23, 59, 59, 999))
        now = m_lastKeyTime.addMSecs(1);
    m_lastKeyTime = now;
    return now.toString(QStringLiteral("hh:mm:ss zzz"));
}

void Posting::CDS_SaleSubNewRecord(data::Dataset&)
{
    f.MASTERBILLID.setValue(h.MASTERBILLID.value());
    f.STORE_ID.setValue(h.STORE_ID.value());
    f.CHG_DATE.setAsString(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    f.CHG_USER.setAsString(m_context.host.userId);
    f.STOCK_ID.setValue(h.STOCK_ID.value());
    f.KEYINTIME.setAsString(nextKeyInTime());
    f.SOURCEID.setValue(h.SOURCEID.value());
    f.V_QTY.setAsFloat(1);
    f.PACK_QTY.setAsFloat(1);
    f.U_DIS.setAsFloat(h.U_DIS.isNull() ? 100 : h.U_DIS.asFloat());
    f.V_GIVE_QTY.setAsFloat(0);
    f.GIVE_QTY.setAsFloat(0);
}

void Posting::CDS_SaleSubCalcFields(data::Dataset& lines)
{
    f.RECID.setAsInteger(lines.recNo());
}

void Posting::setBaseQuantities(arithmetic::Extended factor)
{
    f.QTY.setAsFloat(arithmetic::product(ext(f.V_QTY.value()), factor));
    f.GIVE_QTY.setAsFloat(arithmetic::product(ext(f.V_GIVE_QTY.value()), factor));
    f.U_PRICE.setAsFloat(arithmetic::basePrice(f.AMT.asFloat(), f.QTY.asFloat()));
}

void Posting::CDS_SaleSubBeforePost(data::Dataset& lines)
{
    const SalesParameters& params = m_context.params;
    switch (params.totalKind) {
    case TotalKind::Unrounded:
        f.AMT.setAsFloat(arithmetic::lineAmount(ext(f.V_QTY.value()), ext(f.V_PRICE.value())));
        break;
    case TotalKind::Rounded:
        f.AMT.setAsFloat(arithmetic::roundedLineAmount(ext(f.V_QTY.value()), ext(f.V_PRICE.value())));
        break;
    case TotalKind::Kept:
        break;   // the amount worked out while the line was typed
    }

    if (params.prodCode == ProdCode::ByCodeAndPack) {
        if (f.PROD_ID.asString().isEmpty()) {
            // A line whose code found no product is not kept: cancelling it here makes the post end quietly,
            // so a save that re-posts the lines carries on.
            lines.cancel();
            return;
        }
        if (const auto factor = arithmetic::unitFactor(f.V_UNIT.asString(), f.unitNames()))
            setBaseQuantities(*factor);
        f.DISCOUNT.setAsString(arithmetic::priceRatioText(f.U_PRICE.asFloat(), f.SALE_PRICE.asFloat()));
    } else if (params.prodCode == ProdCode::BySalesBarcode) {
        setBaseQuantities(ext(f.PACK_QTY.value()));
        f.DISCOUNT.setAsString(arithmetic::priceRatioText(f.U_PRICE.asFloat(), f.SALE_PRICE.asFloat()));
    }

    // Both look-ups run on every posting, whatever the settings, and see the stock as committed right now.
    const QString prodId = f.PROD_ID.asString();
    // Read together, in one round trip; checked in their order.
    const LookupRow stockAndCost = m_queries.stockAndCost(prodId, f.STOCK_ID.asString());
    if (params.lowerQty == StockCheck::Refuse) {
        // No stock row, or an empty quantity, is less than any quantity.
        const bool covered = !stockAndCost.isNull(QStringLiteral("NOW_QTY"))
                             && f.QTY.asFloat() <= stockAndCost.value(QStringLiteral("NOW_QTY")).toDouble();
        if (!covered) {
            m_context.messages->warning(linetexts::StockShort);
            throw data::Abort();
        }
    }

    if (params.lowerCost == CostCheck::None)
        return;
    if (stockAndCost.isNull(QStringLiteral("AVG_COST")))
        return;
    if (f.U_PRICE.asFloat() >= stockAndCost.value(QStringLiteral("AVG_COST")).toDouble())
        return;
    m_context.messages->warning(linetexts::BelowCost);
    if (params.lowerCost == CostCheck::Refuse)
        throw data::Abort();
}

} // namespace bill
