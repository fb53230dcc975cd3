// Writing a product's three prices back from the bill: reading them for the dialog, checking and storing them.
#include "bill/rules/PriceWriteBack.h"

#include "bill/PriceResetTexts.h"
#include "data/NumberFormat.h"
#include "data/Query.h"

namespace bill {

namespace {

const QString kPrices =
    QStringLiteral("select prod_id, sale_price, psale_price, vip_price from product where prod_id = :prod_id");
const QString kUpdate = QStringLiteral(
    "update product set Sale_price = :sale_price , psale_price = :psale_price , vip_price = :vip_price "
    " ,chg_time = :chg_time where prod_id = :prod_id ");
// The order is shared with priceBoxLabels() and PriceTexts: index 1 is psale_price, the store
// price label and the second box. Each name also serves as a parameter name in kUpdate, so a
// rename must be made in both places.
const char* const kColumns[] = {"sale_price", "psale_price", "vip_price"};

} // namespace

const std::array<QString, 3>& priceBoxLabels()
{
    static const std::array<QString, 3> labels{pricetexts::kLabelSalePrice, pricetexts::kLabelStorePrice,
                                               pricetexts::kLabelMemberPrice};
    return labels;
}

PriceTexts readProductPrices(data::Query& query, const QString& prodId)
{
    query.setSql(kPrices);
    query.setParam(QStringLiteral("prod_id"), prodId);
    query.open();
    PriceTexts prices;
    // The statement selects by prod_id, so a row it finds cannot hold a null there; null therefore
    // means no product matched.
    if (query.isNull(QStringLiteral("prod_id"))) {
        prices.fill(QStringLiteral("0"));
    } else {
        for (int i = 0; i < 3; ++i)
            prices[i] = query.asString(QString::fromLatin1(kColumns[i]));
    }
    query.close();
    return prices;
}

std::optional<double> priceOfBox(const QString& text)
{
    // Trimming comes first so that a box of blanks counts as empty and gives 0 instead of a
    // refusal.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    return data::numfmt::toDouble(trimmed);
}

std::optional<PriceRefusal> writeProductPrices(data::Query& query, const QString& prodId,
                                               const PriceTexts& boxes, const QString& timeText)
{
    // All three boxes are converted before the statement is set, so a bad last box cannot leave
    // the first two prices stored. Boxes "12", "" and "abc" give 12 and 0, then a refusal with box
    // 2.
    std::array<double, 3> prices{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> price = priceOfBox(boxes[i]);
        if (!price)
            return PriceRefusal{i, pricetexts::notAPrice(priceBoxLabels()[i])};
        prices[i] = *price;
    }
    query.setSql(kUpdate);
    for (int i = 0; i < 3; ++i)
        query.setParam(QString::fromLatin1(kColumns[i]), prices[i]);
    query.setParam(QStringLiteral("chg_time"), timeText);
    query.setParam(QStringLiteral("prod_id"), prodId);
    query.execute();
    return std::nullopt;
}

} // namespace bill
