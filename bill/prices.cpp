// The bill window's price write-back: Action4 (Ctrl+W) and the SALE_PRICE cell button open "價格回存".
#include "bill/FrmOrvane.h"

#include "bill/FrmPriceReset.h"
#include "bill/lines/LineGrid.h"

namespace bill {

void TFormOrvane::attachPriceReset()
{
    if (m_lineGrid)
        m_lineGrid->Action4 = [this] { Action4Execute(); };
}

void TFormOrvane::Action4Execute()
{
    // A new dialog for each use, gone when it closes; it shows the line that is current now.
    TFormPriceReSet dialog(*m_wiring->SQLConnection1, *m_wiring->DataSource2, *context().messages, this);
    dialog.exec();
}

} // namespace bill
