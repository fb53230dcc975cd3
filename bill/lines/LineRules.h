// The rules of the bill lines: product resolution, pricing, line columns, posting checks and bill totals.
#pragma once

#include "bill/BillContext.h"
#include "bill/lines/LineQueries.h"

#include <QList>
#include <functional>
#include <memory>

namespace data {
struct FieldDef;
}

namespace bill {

// The ADMINISTER_SUB columns of the line list, plus RECID (calculated position, "序") and SUB_TOTAL (SUM(AMT)).
QList<data::FieldDef> lineFieldDefs();

// Hangs the line rules on the context's line list (its fields must be lineFieldDefs()): every column validation,
// onNewRecord (new-line defaults), beforePost (posting checks), afterPost/afterDelete (totals), onCalcFields.
// It also hooks beforeInsert, beforeEdit and beforeDelete of the line list (a browsed header is put into edit
// first, through its settled-bill guard), and chains onto onChange of the header's TAX_KIND (a handler set there
// before attach() keeps running first).
// The window creates one after both datasets exist and keeps it for its life.
class LineRules {
public:
    explicit LineRules(BillContext& context);
    ~LineRules();
    LineRules(const LineRules&) = delete;
    LineRules& operator=(const LineRules&) = delete;

    void attach();
    // Recomputes TOTAL_AMT, TOTAL_TAX and TOTAL_MONEY of the header from the lines and its TAX_KIND
    // (only while the header is edited or inserted).
    void recomputeTotals();
    // The tax-kind group's change: recomputes when the header is edited or inserted and has lines.
    void taxKindChanged();

    // The code-type group `bsSkinRadioGroup1` (item 3, "不分碼", until the user chooses).
    void setCodeType(CodeType type);
    CodeType codeType() const;
    // Run after "商品代號輸入錯誤..!": the grid moves its cell cursor one column to the left.
    void setCodeNotFoundHandler(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bill
