// Printing a bill: the bill number is handed to the installation's report program, which previews and prints it.
#pragma once

#include <QString>
#include <QStringList>

namespace bill {

// The report program of the host program folder, and the title its window answers to while it runs.
inline constexpr const char* kReportProgram = "Kavrel.exe";
inline constexpr const char* kReportWindowTitle = "TFormKavrel";

struct ReportCall {
    QString program;
    QStringList arguments;
};

// The program and its arguments: the window's component name and the bill number, each its own argument, so a
// folder or a number with blanks reaches the program whole. An empty bill number (an empty bill list) is left out,
// as the program would have received it from a command line ending in a blank.
ReportCall reportCall(const QString& hostFolder, const QString& formName, const QString& billId);

enum class PrintOutcome { Started, AlreadyRunning, NotStarted };

// Starts the report program unless its window is open already; the running program is not told about the bill.
PrintOutcome printBill(const QString& hostFolder, const QString& formName, const QString& billId);

} // namespace bill
