// The look-ups of the line rules: one kept statement per question, every keyed value bound as a parameter.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

namespace data {
class Connection;
class Query;
}

namespace bill {

// One row of a look-up, columns by upper-case name; a column the row lacks reads empty.
class LookupRow {
public:
    QVariant value(const QString& column) const { return m_values.value(column.toUpper()); }
    QString text(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    void set(const QString& column, const QVariant& value) { m_values.insert(column.toUpper(), value); }
    void remove(const QString& column) { m_values.remove(column.toUpper()); }

private:
    QHash<QString, QVariant> m_values;
};

// Which PRODUCT codes a typed code is compared with under the code-and-pack-barcode scheme (the code-type group).
enum class CodeType { ProdId = 0, ProdId2 = 1, Barcode = 2, Any = 3 };

// The statements are prepared once on the reading connection (its cache keeps them by text) and reused for every
// line, so their texts never change; only parameters do.
class LineQueries {
public:
    explicit LineQueries(data::Connection& reading);
    ~LineQueries();

    // PRODUCT rows (all columns); the first row the database returns.
    std::optional<LookupRow> productByCode(CodeType type, const QString& code);
    // The typed code's look-ups in one round trip: the product as productByCode, and with it the promotion of the
    // code on the date and the product row by its id. Both are kept for the resolution running now:
    // productById() of that product and promotion() of that code and date answer from them once, until
    // forgetCodeRows(); any other question goes to the database.
    std::optional<LookupRow> productWithPromotion(CodeType type, const QString& code, const QString& billDate);
    void forgetCodeRows();
    std::optional<LookupRow> productByPack1Barcode(const QString& code);
    std::optional<LookupRow> productByPack2Barcode(const QString& code);
    std::optional<LookupRow> productById(const QString& prodId);
    std::optional<LookupRow> productByIdOrBarcode(const QString& code);
    // PROD_SALE by sales barcode.
    std::optional<LookupRow> salesBarcode(const QString& code);
    // STORY_SAL.U_PRICE of the customer for the product (row found even when the price is empty).
    std::optional<LookupRow> historyPrice(const QString& custId, const QString& prodId);
    // PSALE_SUB.sec_dis for the code on the date, latest ini_date first.
    std::optional<LookupRow> secondDiscount(const QString& code, const QString& billDate);
    // CUST_PDCLASS_DIS.DISCOUNT of the customer for the class of the product whose PROD_ID is the code.
    std::optional<LookupRow> classDiscount(const QString& custId, const QString& code);
    // INPROMOTION_SUB row (PSALE_FLAG, PSALE_PRICE, SP_COST) of a promotion running on the date for the code.
    std::optional<LookupRow> promotion(const QString& code, const QString& billDate);
    // STORE_QTY.NOW_QTY of the product in the warehouse.
    std::optional<LookupRow> stockOnHand(const QString& prodId, const QString& stockId);
    // PRODUCT.AVG_COST.
    std::optional<LookupRow> averageCost(const QString& prodId);
    // The post's two checks read together, fresh, in one round trip: NOW_QTY of the product in the warehouse and
    // its AVG_COST (each empty where the row or the value is missing, as the two look-ups above).
    LookupRow stockAndCost(const QString& prodId, const QString& stockId);
    // A save's re-post: the stock and cost of the bill's products as the save read them, fresh, in its own
    // transaction (PROD_ID -> NOW_QTY, AVG_COST), kept until forgetStockAndCost(); stockAndCost() of those products
    // in that warehouse answers from them, any other from the database.
    void useStockAndCost(const QHash<QString, std::pair<QVariant, QVariant>>& rows, const QString& stockId);
    void forgetStockAndCost();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bill
