// The bill totals: subtotal, tax and total of the header follow the sum of the line amounts and the tax kind.
#pragma once

namespace bill {

struct BillContext;
struct MasterFields;

class Totals {
public:
    Totals(BillContext& context, MasterFields& head);

    // After a line was stored or removed. Writes TOTAL_AMT, TOTAL_TAX and TOTAL_MONEY; needs the header in edit or
    // insert state and leaves a browsed header alone. A tax kind other than "0", "1" or "2" keeps the totals.
    void recompute();
    // The tax kind changed: recompute only on a header being edited that has lines.
    void taxKindChanged();

private:
    BillContext& m_context;
    MasterFields& h;
};

} // namespace bill
