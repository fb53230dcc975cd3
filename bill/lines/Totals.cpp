// The bill totals: subtotal, tax and total of the header follow the sum of the line amounts and the tax kind.
#include "bill/lines/Totals.h"

#include "bill/BillContext.h"
#include "bill/lines/Numbers.h"
#include "data/Dataset.h"

namespace bill {

using numbers::ext;
using numbers::roundHalfEven;

Totals::Totals(BillContext& context) : m_context(context) {}

void Totals::recompute()
{
    data::Dataset& master = *m_context.master;
    if (!master.isEditing())
        return;
    const numbers::Extended sum = ext(m_context.lines->aggregateValue(QStringLiteral("SUB_TOTAL")));
    const numbers::Extended rate = m_context.params.taxSal;
    data::Field& amount = master.fieldByName(QStringLiteral("TOTAL_AMT"));
    data::Field& tax = master.fieldByName(QStringLiteral("TOTAL_TAX"));
    data::Field& money = master.fieldByName(QStringLiteral("TOTAL_MONEY"));
    const QString kind = master.fieldByName(QStringLiteral("TAX_KIND")).asString();

    // Each formula reads back the value just stored, so it works on the double the header holds. The total is
    // rounded on its own, not added up from the rounded parts (1234.5 at 5 % gives 62 and 1296).
    if (kind == QLatin1String("0")) {          // tax added
        amount.setAsFloat(static_cast<double>(sum));
        tax.setAsFloat(static_cast<double>(roundHalfEven(ext(amount.value()) * rate)));
        money.setAsFloat(static_cast<double>(roundHalfEven(ext(amount.value()) * (1 + rate))));
    } else if (kind == QLatin1String("1")) {   // tax included
        money.setAsFloat(static_cast<double>(sum));
        amount.setAsFloat(static_cast<double>(roundHalfEven(ext(money.value()) / (1 + rate))));
        tax.setAsFloat(static_cast<double>(roundHalfEven(ext(amount.value()) * rate)));
    } else if (kind == QLatin1String("2")) {   // tax exempt
        amount.setAsFloat(static_cast<double>(sum));
        tax.setAsFloat(0);
        money.setAsFloat(static_cast<double>(roundHalfEven(ext(amount.value()))));
    }
}

void Totals::taxKindChanged()
{
    if (!m_context.master->isEditing() || m_context.lines->recordCount() == 0)
        return;
    recompute();
}

} // namespace bill
