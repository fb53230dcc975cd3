// The rules of the bill lines: product resolution, pricing, line columns, posting checks and bill totals.
#pragma once

#include "bill/BillContext.h"

#include <QList>
#include <memory>

namespace data {
struct FieldDef;
}

namespace bill {

// The ADMINISTER_SUB columns of the line list, plus RECID (calculated position, "序") and SUB_TOTAL (SUM(AMT)).
QList<data::FieldDef> lineFieldDefs();

// Hangs the line rules on the context's line list (its fields must be lineFieldDefs()): every column validation,
// onNewRecord (new-line defaults), beforePost (posting checks), afterPost/afterDelete (totals), onCalcFields.
// The window creates one after both datasets exist and keeps it for its life.
class LineRules {
public:
    explicit LineRules(BillContext& context);
    ~LineRules();
    LineRules(const LineRules&) = delete;
    LineRules& operator=(const LineRules&) = delete;

    void attach();
    // Recomputes TOTAL_AMT, TOTAL_TAX and TOTAL_MONEY of the header from the lines and its TAX_KIND.
    void recomputeTotals();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bill
