// The line grid's hint: the product's stock over the quantity column, its prices and costs over the price column.
#include "bill/lines/GridHints.h"

#include "bill/lines/LineTexts.h"
#include "data/NumberFormat.h"
#include "data/Query.h"

namespace bill {

namespace {

const QString kTotalStock = QStringLiteral("SELECT NOW_QTY FROM PRODUCT WHERE PROD_ID = :PROD_ID");
// The same column name as in the total, but from the row of one product in one warehouse, hence
// the second parameter.
const QString kWarehouseStock =
    QStringLiteral("SELECT NOW_QTY FROM STORE_QTY WHERE PROD_ID = :PROD_ID AND STOCK_ID = :STOCK_ID");
// The database rounds the prices to cents.
const QString kPrices = QStringLiteral(
    "SELECT CAST(SALE_PRICE AS NUMERIC(8,2)) AS SALE_PRICE, CAST(PSALE_PRICE AS NUMERIC(8,2)) AS PSALE_PRICE,\n"
    "CAST(STD_COST AS NUMERIC(8,2)) AS STD_COST, CAST(AVG_COST AS NUMERIC(8,2)) AS AVG_COST\n"
    "FROM PRODUCT WHERE PROD_ID = :PROD_ID");

// A figure in its shortest decimal form (62.5, 60); empty when there is none.
QString figure(const data::Query& query, const char* column)
{
    const QVariant value = query.value(QString::fromLatin1(column));
    // A NULL leaves the label in the hint without a figure instead of showing a 0 that nobody
    // recorded.
    if (value.isNull())
        return {};
    bool number = false;
    const double n = value.toDouble(&number);
    return number ? data::numfmt::floatToStr(n) : value.toString();
}

} // namespace

// Keeps only a reference, so the query must outlive this object. Each reading replaces its SQL.
GridHints::GridHints(data::Query& query) : m_query(query) {}

// Returns whether the place changed, not whether the text did; the window compares the texts
// itself.
bool GridHints::pointerMoved(const HintPlace& place)
{
    // Mouse moves arrive in quick succession, so the database is asked only when some part of the
    // place differs from the last one.
    if (m_last == place)
        return false;
    m_last = place;
    if (place.selectedField.compare(QLatin1String("V_QTY"), Qt::CaseInsensitive) == 0)
        m_text = stockText(place.prodId, place.stockId);
    else if (place.selectedField.compare(QLatin1String("V_PRICE"), Qt::CaseInsensitive) == 0)
        m_text = priceText(place.prodId);
    return true;
}

// Runs two queries in turn on the shared query object. Each figure is copied out before close(),
// and the query is closed before it gets the next SQL.
QString GridHints::stockText(const QString& prodId, const QString& stockId)
{
    m_query.setSql(kTotalStock);
    m_query.setParam(QStringLiteral("PROD_ID"), prodId);
    m_query.open();
    const QString total = figure(m_query, "NOW_QTY");
    m_query.close();
    m_query.setSql(kWarehouseStock);
    m_query.setParam(QStringLiteral("PROD_ID"), prodId);
    m_query.setParam(QStringLiteral("STOCK_ID"), stockId);
    m_query.open();
    const QString warehouse = figure(m_query, "NOW_QTY");
    m_query.close();
    return linetexts::HintTotalStock + total + u'\n' + linetexts::HintWarehouseStock + warehouse;
}

// One row supplies all four figures, read before close(). A price of 62.50 from the database
// appears as 62.5.
QString GridHints::priceText(const QString& prodId)
{
    m_query.setSql(kPrices);
    m_query.setParam(QStringLiteral("PROD_ID"), prodId);
    m_query.open();
    const QString text = linetexts::HintSalePrice + figure(m_query, "SALE_PRICE") + u'\n' + linetexts::HintStorePrice
                         + figure(m_query, "PSALE_PRICE") + u'\n' + linetexts::HintStdCost
                         + figure(m_query, "STD_COST") + u'\n' + linetexts::HintAvgCost + figure(m_query, "AVG_COST");
    m_query.close();
    return text;
}

} // namespace bill
