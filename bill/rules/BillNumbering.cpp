// Bill numbers: the per-date counter rows of TEMP_ADMINIID and the generator that draws a bill's number from them.
#include "bill/rules/BillNumbering.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace bill {

namespace {

const QString kCountRows = QStringLiteral("SELECT COUNT(*) AS N FROM TEMP_ADMINIID WHERE BILL_DATE = :BILL_DATE");
const QString kInsertRow =
    QStringLiteral("INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES (:BILL_DATE, 1)");
// The update takes the row lock before the value is read, so no other user can read the same LAST_ID.
const QString kAdvance = QStringLiteral(
    "UPDATE TEMP_ADMINIID SET LAST_ID = COALESCE(LAST_ID, 1) + 1 WHERE BILL_DATE = :BILL_DATE RETURNING LAST_ID");
// Lines left behind by a deleted bill count as well: a new bill under that number would show them.
const QString kBillExists = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = :MASTERBILLID)"
    " + (SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = :MASTERBILLID) AS N FROM RDB$DATABASE");

// A writer that loses the race for the counter row waits for the winner's commit and then gets an update conflict;
// it simply tries again. The bound only keeps a broken database from looping for ever.
constexpr int kMaxAttempts = 1000;

} // namespace

QString formatBillNumber(const QString& billDate, int sequence)
{
    const QString prefix = billDate.mid(0, 4) + billDate.mid(5, 2) + billDate.mid(8, 2);
    return prefix + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

BillNumbering::BillNumbering(data::Connection& writing, data::Query& sqlId) : m_writing(writing), m_sqlId(sqlId) {}

bool BillNumbering::counterRowExists(const QString& billDate)
{
    m_sqlId.setSql(kCountRows);
    m_sqlId.setParam(QStringLiteral("BILL_DATE"), billDate);
    m_sqlId.open();
    const bool exists = m_sqlId.asInteger(QStringLiteral("N")) > 0;
    m_sqlId.close();
    return exists;
}

void BillNumbering::insertCounterRow(const QString& billDate)
{
    m_sqlId.setSql(kInsertRow);
    m_sqlId.setParam(QStringLiteral("BILL_DATE"), billDate);
    try {
        m_sqlId.execute();
    } catch (const data::DbError& error) {
        // Someone else created the row at the same moment: the date has its counter, which is all we need.
        if (!error.isUniqueViolation())
            throw;
    }
}

bool BillNumbering::billExists(const QString& billNumber)
{
    m_sqlId.setSql(kBillExists);
    m_sqlId.setParam(QStringLiteral("MASTERBILLID"), billNumber);
    m_sqlId.open();
    const bool exists = m_sqlId.asInteger(QStringLiteral("N")) > 0;
    m_sqlId.close();
    return exists;
}

void BillNumbering::ensureCounterRow(const QString& billDate)
{
    m_writing.open();
    if (counterRowExists(billDate))
        return;
    insertCounterRow(billDate);
}

QString BillNumbering::drawNumber(const QString& billDate)
{
    m_writing.open();
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        try {
            // A failure rolls the step back before it is looked at: a conflict is tried again.
            data::Transaction transaction(m_writing);
            m_sqlId.setSql(kAdvance);
            m_sqlId.setParam(QStringLiteral("BILL_DATE"), billDate);
            if (m_sqlId.execute() == 0) {
                // The row was removed since the date was assigned: create it again and draw from it.
                transaction.rollback();
                insertCounterRow(billDate);
                continue;
            }
            const int sequence = m_sqlId.asInteger(QStringLiteral("LAST_ID")) - 1;
            const QString number = formatBillNumber(billDate, sequence);
            // Passing over a taken number keeps the counter advanced, inside the same locked step; so does a counter
            // that stood at 0 or below, whose sequence would not be a number of its own.
            if (sequence < 1 || billExists(number)) {
                transaction.commit();
                continue;
            }
            transaction.commit();
            return number;
        } catch (const data::DbError& error) {
            if (!error.isUpdateConflict())
                throw;
        }
    }
    throw data::DbError(QStringLiteral("Bill number for %1 could not be drawn").arg(billDate));
}

} // namespace bill
