// The edges of a line's life in the line list: new-line defaults, its position, and the checks run when it is
// stored (amount rounding, base quantities and unit price, price ratio, stock and cost).
#pragma once

#include "bill/arithmetic/BillArithmetic.h"

#include <QTime>

namespace data {
class Dataset;
}

namespace bill {

struct BillContext;
struct LineFields;
struct MasterFields;
class LineQueries;

class Posting {
public:
    Posting(BillContext& context, MasterFields& head, LineFields& fields, LineQueries& queries);

    void CDS_SaleSubNewRecord(data::Dataset& lines);
    void CDS_SaleSubCalcFields(data::Dataset& lines);
    // Throws data::Abort after its message to refuse the line; a line without a product under the code scheme is
    // dropped without a message.
    void CDS_SaleSubBeforePost(data::Dataset& lines);

private:
    void setBaseQuantities(arithmetic::Extended factor);
    QString nextKeyInTime();

    BillContext& m_context;
    MasterFields& h;
    LineFields& f;
    LineQueries& m_queries;
    QTime m_lastKeyTime;
};

} // namespace bill
