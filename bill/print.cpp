// "列印F2": the bill window's printing (see bill/printing/ReportProgram.h).
#include "bill/FrmOrvane.h"

#include "bill/BillWiring.h"
#include "bill/printing/ReportProgram.h"
#include "data/Dataset.h"
#include "data/Field.h"

namespace bill {

void TFormOrvane::SpeedButton2Click()
{
    frame::TFormBaseData::SpeedButton2Click();
    const data::Dataset& bills = *wiring().CDS_SaleMaster;
    // With no bills listed the number stays empty, and reportCall then passes the form name alone.
    const QString billId = bills.isEmpty() ? QString() : bills.fieldByName(QStringLiteral("MASTERBILLID")).asString();
    // objectName() becomes the report program's first argument, so renaming the window changes
    // what that program receives.
    printBill(hostFolder(), objectName(), billId);
}

} // namespace bill
