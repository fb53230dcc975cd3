// A stored delivery bill as the report prints it, and the number formats of the bill window.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class Connection;
}

namespace kavrel {

struct ReportLine {
    QString prodId, prodName, unit;
    QVariant qty, price, discount, amount;   // null: the column is empty
};

struct ReportBill {
    QString billId, billDate, custId, custName, salesId, salesName;
    QString receiver, address, phone, taxKind, note;
    QVariant totalAmt, totalTax, totalMoney;
    QList<ReportLine> lines;
};

// The display patterns the bill window uses for the numbers it shows (Tolmex.dat's decimals settings).
struct ReportFormats {
    QString qty, price, amount, totalAmt, totalMoney, totalTax;

    // The window's layout formats, for an installation whose Tolmex.dat cannot be read.
    static ReportFormats layoutDefaults();
    // From the installation's Tolmex.dat; falls back to the layout formats when it cannot be read.
    static ReportFormats fromSalesParameters(const QString& datPath);
};

// Whether the text has the form of a stored bill number: the bill date's eight digits and a sequence of at least
// four, all of it within the column (MASTERBILLID holds 20). Anything else is no bill, and is never sent to the
// database, which would answer a longer text with its own truncation error instead.
bool isBillNumberForm(const QString& billId);
// The number as a message shows it: cut, so that a runaway argument cannot fill the screen.
QString shownBillNumber(const QString& billId);

// The bill's header and its lines in the order the window lists them; nothing when no such bill is stored.
// Throws data::Error when the database fails.
std::optional<ReportBill> readReportBill(data::Connection& connection, const QString& billId);

// The tax kind as the window's radio group names it; another text as it is.
QString taxKindCaption(const QString& taxKind);
// A number in the pattern, empty for an empty column.
QString formatNumber(const QString& pattern, const QVariant& value);

} // namespace kavrel
