// Writing a product's three prices back from the bill: reading them for the dialog, checking and storing them.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace data {
class Query;
}

namespace bill {

// The market, store and member price (PRODUCT.SALE_PRICE, PSALE_PRICE, VIP_PRICE), as the boxes hold them.
using PriceTexts = std::array<QString, 3>;

// The labels of the three boxes, in the same order.
const std::array<QString, 3>& priceBoxLabels();

// The product's three prices as text; "0" for each when no product has this code.
PriceTexts readProductPrices(data::Query& query, const QString& prodId);

// A box's price: blanks trimmed, an empty box is 0; nothing when the text is not a number.
std::optional<double> priceOfBox(const QString& text);

// Why the prices were not written: the first box (0 to 2) whose text is not a number, and the message naming it.
struct PriceRefusal {
    int box = 0;
    QString message;
};

// Stores the three prices and the change time ("hh:mm:ss") in the product's row. A box that holds text that is
// not a number would otherwise wipe that price to 0: the write is then refused (returned), and nothing is written.
std::optional<PriceRefusal> writeProductPrices(data::Query& query, const QString& prodId, const PriceTexts& boxes,
                                          const QString& timeText);

} // namespace bill
