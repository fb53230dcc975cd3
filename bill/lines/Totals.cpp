// The bill totals: subtotal, tax and total of the header follow the sum of the line amounts and the tax kind.
#include "bill/lines/Totals.h"

#include "bill/BillContext.h"
#include "bill/MasterFields.h"
#include "bill/arithmetic/BillArithmetic.h"
#include "data/Dataset.h"

namespace bill {

Totals::Totals(BillContext& context, MasterFields& head) : m_context(context), h(head) {}

void Totals::recompute()
{
    if (!m_context.master->isEditing())
        return;
    const std::optional<arithmetic::TaxKind> kind = arithmetic::taxKindFromText(h.TAX_KIND.asString());
    if (!kind)
        return;
    const double sum = static_cast<double>(arithmetic::ext(m_context.lines->aggregateValue(QStringLiteral("SUB_TOTAL"))));
    const arithmetic::BillTotals totals = arithmetic::billTotals(*kind, sum, m_context.params.taxSal);
    // In the order each tax kind works its figures out: the one a figure is worked from is stored first.
    switch (*kind) {
    case arithmetic::TaxKind::Added:
    case arithmetic::TaxKind::Exempt:
        h.TOTAL_AMT.setAsFloat(totals.amount);
        h.TOTAL_TAX.setAsFloat(totals.tax);
        h.TOTAL_MONEY.setAsFloat(totals.money);
        break;
    case arithmetic::TaxKind::Included:
        h.TOTAL_MONEY.setAsFloat(totals.money);
        h.TOTAL_AMT.setAsFloat(totals.amount);
        h.TOTAL_TAX.setAsFloat(totals.tax);
        break;
    }
}

void Totals::taxKindChanged()
{
    if (!m_context.master->isEditing() || m_context.lines->recordCount() == 0)
        return;
    recompute();
}

} // namespace bill
