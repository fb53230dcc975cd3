// "列印F2": the bill window's printing (see bill/printing/ReportProgram.h).
#include "bill/FrmOrvane.h"

#include "bill/printing/ReportProgram.h"
#include "data/Dataset.h"
#include "data/Field.h"

namespace bill {

void TFormOrvane::SpeedButton2Click()
{
    frame::TFormBaseData::SpeedButton2Click();
    const QString billId
        = CDS_SaleMaster->isEmpty() ? QString() : CDS_SaleMaster->fieldByName(QStringLiteral("MASTERBILLID")).asString();
    printBill(hostFolder(), objectName(), billId);
}

} // namespace bill
