// The look-ups of the line rules: one kept statement per question, every keyed value bound as a parameter.
#include "bill/lines/LineQueries.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <QStringList>
#include <vector>

namespace bill {

// Answers each look-up question of the line rules with one row or with nothing. The constructor
// makes one Query per entry of Texts on the reading connection; a look-up method picks a Statement
// and its parameters, and Impl::firstRow() binds them, opens the query, copies the first row into
// a LookupRow and closes it. As the row is a copy, it stays valid when the same statement runs
// again. In a LookupRow a null and a missing column look alike, and text() gives an empty string
// for both.
QString LookupRow::text(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

namespace {

// Each text is fixed; a parameter is written once per place it is used, so no driver has to map one name twice.
const char* const ProductByProdId = "select * from PRODUCT where PROD_ID = :CODE";
const char* const ProductByProdId2 = "select * from PRODUCT where PROD_ID2 = :CODE";
const char* const ProductByBarcode = "select * from PRODUCT where PROD_BARCODE = :CODE";
// No order is given, so when a code is one product's PROD_ID and another's barcode, the database
// decides which row comes first.
const char* const ProductByAny =
    "select * from PRODUCT where PROD_ID = :CODE1 or PROD_ID2 = :CODE2 or PROD_BARCODE = :CODE3";
const char* const ProductByPack1 = "select * from PRODUCT where PACK1_BARCODE = :CODE";
const char* const ProductByPack2 = "select * from PRODUCT where PACK2_BARCODE = :CODE";
const char* const ProductByIdOrBarcode = "select * from PRODUCT where PROD_ID = :CODE1 or PROD_BARCODE = :CODE2";
const char* const SalesBarcode = "select * from PROD_SALE where SAL_BARCODE = :CODE";
const char* const HistoryPrice = "select U_PRICE from STORY_SAL where CUST_ID = :CUST and PROD_ID = :PROD";
// Both ends of the period count as inside it. With one row starting on the 1st and another on the
// 15th, both still running on the 20th, the descending order puts the later one first, and
// firstRow() takes that one.
const char* const SecondDiscount =
    "select sec_dis from PSALE_SUB where tempprodid = :CODE and ini_date <= :DATE1 and end_date >= :DATE2 "
    "order by ini_date desc";
// The code is compared with PROD_ID alone, so a barcode finds nothing here, nor does a product
// without a class.
const char* const ClassDiscount =
    "select d.DISCOUNT from CUST_PDCLASS_DIS d join PRODUCT p on p.PD_CLASSID = d.PD_CLASSID "
    "where d.CUST_ID = :CUST and p.PROD_ID = :CODE";
// The period stands in the master row and the code in the sub row, hence the join. Overlapping
// promotions come in no fixed order.
const char* const Promotion =
    "select s.PSALE_FLAG, s.PSALE_PRICE, s.SP_COST from INPROMOTION_MASTER m "
    "join INPROMOTION_SUB s on s.MASTERBILLID = m.MASTERBILLID "
    "where m.INI_DATE <= :DATE1 and m.END_DATE >= :DATE2 and s.TEMPPRODID = :CODE";
const char* const StockOnHand = "select NOW_QTY from STORE_QTY where PROD_ID = :PROD and STOCK_ID = :STOCK";
const char* const AverageCost = "select AVG_COST from PRODUCT where PROD_ID = :PROD";

// The values index both Texts and Impl::queries, so a new statement goes to the same position in
// the enum and in Texts. A mismatch would send parameters to the wrong text; StatementCount must
// stay last.
enum Statement {
    StProdId, StProdId2, StBarcode, StAny, StPack1, StPack2, StIdOrBarcode, StSalesBarcode, StHistory,
    StSecondDiscount, StClassDiscount, StPromotion, StStock, StAvgCost, StatementCount
};

const char* const Texts[StatementCount] = {
    ProductByProdId, ProductByProdId2, ProductByBarcode, ProductByAny, ProductByPack1, ProductByPack2,
    ProductByIdOrBarcode, SalesBarcode, HistoryPrice, SecondDiscount, ClassDiscount, Promotion, StockOnHand,
    AverageCost,
};

} // namespace

struct LineQueries::Impl {
    std::vector<std::unique_ptr<data::Query>> queries;

    // No value means no row was found; a row whose columns are null still counts as found, so
    // callers test for null separately. Callers pass every parameter their statement names, so no
    // value from an earlier call is reused.
    std::optional<LookupRow> firstRow(Statement which, std::initializer_list<std::pair<const char*, QVariant>> params)
    {
        data::Query& q = *queries[which];
        for (const auto& [name, value] : params)
            q.setParam(QString::fromLatin1(name), value);
        q.open();
        std::optional<LookupRow> row;
        if (!q.eof()) {
            row.emplace();
            // set() stores the names in upper case, so a column selected as sec_dis is found
            // however the caller spells it.
            for (const QString& column : q.columnNames())
                row->set(column, q.value(column));
        }
        q.close();
        return row;
    }
};

LineQueries::LineQueries(data::Connection& reading) : d(std::make_unique<Impl>())
{
    d->queries.reserve(StatementCount);
    for (int i = 0; i < StatementCount; ++i) {
        // Numbered from one: StProdId, index 0, becomes SQLQuery1 and StAvgCost, index 13, becomes
        // SQLQuery14.
        auto q = std::make_unique<data::Query>(reading, QStringLiteral("SQLQuery%1").arg(i + 1));
        q->setSql(QString::fromLatin1(Texts[i]));
        d->queries.push_back(std::move(q));
    }
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
LineQueries::~LineQueries() = default;

std::optional<LookupRow> LineQueries::productByCode(CodeType type, const QString& code)
{
    switch (type) {
    case CodeType::ProdId: return d->firstRow(StProdId, {{"CODE", code}});
    case CodeType::ProdId2: return d->firstRow(StProdId2, {{"CODE", code}});
    case CodeType::Barcode: return d->firstRow(StBarcode, {{"CODE", code}});
    // Any leaves the switch for the three-column statement below, and so would a number outside
    // the enum cast to CodeType.
    case CodeType::Any: break;
    }
    return d->firstRow(StAny, {{"CODE1", code}, {"CODE2", code}, {"CODE3", code}});
}

std::optional<LookupRow> LineQueries::productByPack1Barcode(const QString& code)
{
    return d->firstRow(StPack1, {{"CODE", code}});
}

std::optional<LookupRow> LineQueries::productByPack2Barcode(const QString& code)
{
    return d->firstRow(StPack2, {{"CODE", code}});
}

std::optional<LookupRow> LineQueries::productById(const QString& prodId)
{
    return d->firstRow(StProdId, {{"CODE", prodId}});
}

std::optional<LookupRow> LineQueries::productByIdOrBarcode(const QString& code)
{
    return d->firstRow(StIdOrBarcode, {{"CODE1", code}, {"CODE2", code}});
}

std::optional<LookupRow> LineQueries::salesBarcode(const QString& code)
{
    return d->firstRow(StSalesBarcode, {{"CODE", code}});
}

std::optional<LookupRow> LineQueries::historyPrice(const QString& custId, const QString& prodId)
{
    return d->firstRow(StHistory, {{"CUST", custId}, {"PROD", prodId}});
}

std::optional<LookupRow> LineQueries::secondDiscount(const QString& code, const QString& billDate)
{
    return d->firstRow(StSecondDiscount, {{"CODE", code}, {"DATE1", billDate}, {"DATE2", billDate}});
}

std::optional<LookupRow> LineQueries::classDiscount(const QString& custId, const QString& code)
{
    return d->firstRow(StClassDiscount, {{"CUST", custId}, {"CODE", code}});
}

std::optional<LookupRow> LineQueries::promotion(const QString& code, const QString& billDate)
{
    return d->firstRow(StPromotion, {{"DATE1", billDate}, {"DATE2", billDate}, {"CODE", code}});
}

std::optional<LookupRow> LineQueries::stockOnHand(const QString& prodId, const QString& stockId)
{
    return d->firstRow(StStock, {{"PROD", prodId}, {"STOCK", stockId}});
}

std::optional<LookupRow> LineQueries::averageCost(const QString& prodId)
{
    return d->firstRow(StAvgCost, {{"PROD", prodId}});
}

} // namespace bill
