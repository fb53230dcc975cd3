// Printing a bill through the report program of the host program folder.
#include "bill/printing/ReportProgram.h"

#include "platform/Programs.h"
#include "platform/TopWindows.h"

#include <QDir>

namespace bill {

ReportCall reportCall(const QString& hostFolder, const QString& formName, const QString& billId)
{
    ReportCall call;
    call.program = QDir(hostFolder).filePath(QString::fromLatin1(kReportProgram));
    call.arguments << formName;
    if (!billId.isEmpty())
        call.arguments << billId;
    return call;
}

PrintOutcome printBill(const QString& hostFolder, const QString& formName, const QString& billId)
{
    namespace platform = orvane::platform;
    if (platform::topLevelWindowExists(platform::runFolderFor(hostFolder), {}, QString::fromLatin1(kReportWindowTitle)))
        return PrintOutcome::AlreadyRunning;
    const ReportCall call = reportCall(hostFolder, formName, billId);
    // A report program that is missing or cannot start is not reported to the clerk.
    return platform::startProgram(call.program, call.arguments, nullptr) ? PrintOutcome::Started
                                                                         : PrintOutcome::NotStarted;
}

} // namespace bill
