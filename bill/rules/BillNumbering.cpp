// Bill numbers: the per-date counter rows of TEMP_ADMINIID and the generator that draws a bill's number from them.
#include "bill/rules/BillNumbering.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QSet>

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

// The save's reads in one statement. The draw is the loop of drawNumber() in PSQL, each attempt in an autonomous
// transaction (committed at once, or rolled back on a conflict and tried again): advance the counter by a locking
// update, make a vanished row again, pass over a number a stored bill or left-behind lines hold and a counter at 0
// or below. An attempt that waited out the lock timeout for a row another session holds (the engine reports it as
// an update conflict, told apart only by the wait) ends the block with that error, as a draw of its own would, so
// that the clerk hears of it instead of waiting through every attempt. The products come packed in IDS, each as its length in characters (four digits) and the id, and are
// looked up one by one through their indexes; every row carries the number.
const QString kDrawWithChecks = QStringLiteral(
    "execute block (DRAW_DATE varchar(10) character set UTF8 = :DRAW_DATE, "
    "IDS varchar(8000) character set UTF8 = :IDS, STOCK varchar(40) character set UTF8 = :STOCK, "
    "WAITED_OUT_MS integer = :WAITED_OUT_MS) "
    "returns (BILL_ID varchar(20) character set UTF8, PROD_ID varchar(40) character set UTF8, "
    "NOW_QTY double precision, AVG_COST double precision) "
    "as "
    "declare P integer = 1; declare N integer; declare TRIES integer = 0; declare NEXT_ID integer; "
    "declare SEQ integer; declare CANDIDATE varchar(20) character set UTF8; declare STARTED timestamp; "
    "begin "
    "  while (DRAW_DATE is not null and BILL_ID is null and TRIES < 1000) do begin "
    "    TRIES = TRIES + 1; "
    "    STARTED = cast('now' as timestamp); "
    "    begin "
    "      in autonomous transaction do begin "
    "        NEXT_ID = null; "
    "        update TEMP_ADMINIID set LAST_ID = coalesce(LAST_ID, 1) + 1 where BILL_DATE = :DRAW_DATE "
    "          returning LAST_ID into :NEXT_ID; "
    "        if (row_count = 0) then "
    "          insert into TEMP_ADMINIID (BILL_DATE, LAST_ID) values (:DRAW_DATE, 1); "
    "        else begin "
    "          SEQ = NEXT_ID - 1; "
    "          CANDIDATE = substring(DRAW_DATE from 1 for 4) || substring(DRAW_DATE from 6 for 2) "
    "            || substring(DRAW_DATE from 9 for 2) "
    "            || iif(SEQ between 0 and 9999, lpad(cast(SEQ as varchar(11)), 4, '0'), cast(SEQ as varchar(11))); "
    "          if (SEQ >= 1 "
    "              and not exists(select 1 from ADMINISTER_MASTER where MASTERBILLID = :CANDIDATE) "
    "              and not exists(select 1 from ADMINISTER_SUB where MASTERBILLID = :CANDIDATE)) then "
    "            BILL_ID = CANDIDATE; "
    "        end "
    "      end "
    "      when gdscode deadlock, gdscode update_conflict, gdscode unique_key_violation, gdscode no_dup do "
    "        begin "
    "          if (datediff(millisecond from STARTED to cast('now' as timestamp)) >= WAITED_OUT_MS) then exception; "
    "        end "
    "    end "
    "  end "
    "  while (P + 4 <= char_length(IDS) + 1) do begin "
    "    N = cast(substring(IDS from P for 4) as integer); "
    "    PROD_ID = substring(IDS from P + 4 for N); "
    "    NOW_QTY = (select first 1 NOW_QTY from STORE_QTY where PROD_ID = :PROD_ID and STOCK_ID = :STOCK); "
    "    AVG_COST = (select first 1 AVG_COST from PRODUCT where PROD_ID = :PROD_ID); "
    "    suspend; "
    "    P = P + 4 + N; "
    "  end "
    "  if (P = 1) then begin PROD_ID = null; suspend; end "
    "end");
// Ids longer than this do not fit the packing's share of IDS; their posts look them up themselves.
constexpr int kMaxPackedIdLength = 36;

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

BillNumbering::~BillNumbering() = default;

void BillNumbering::lookForCountersOn(data::Connection& reading)
{
    m_readingCheck = std::make_unique<data::Query>(reading, QStringLiteral("SQL_ID_CHECK"));
    m_readingCheck->setSql(kCountRows);
}

bool BillNumbering::counterRowExists(const QString& billDate)
{
    if (m_readingCheck) {
        m_readingCheck->setParam(QStringLiteral("BILL_DATE"), billDate);
        m_readingCheck->open();
        const bool exists = m_readingCheck->asInteger(QStringLiteral("N")) > 0;
        m_readingCheck->close();
        return exists;
    }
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
    if (m_datesWithRow.contains(billDate))
        return;
    m_writing.open();
    if (!counterRowExists(billDate))
        insertCounterRow(billDate);
    m_datesWithRow.insert(billDate);
}

BillNumbering::SaveReads BillNumbering::drawWithChecks(const QString& drawDate, const QStringList& prodIds,
                                                       const QString& stockId)
{
    QString packed;
    QSet<QString> seen;
    for (const QString& id : prodIds) {
        const qsizetype length = id.toUcs4().size();
        if (id.isEmpty() || length > kMaxPackedIdLength || seen.contains(id) || seen.size() >= kChecksPerRead)
            continue;
        seen.insert(id);
        packed += QStringLiteral("%1").arg(length, 4, 10, QLatin1Char('0')) + id;
    }
    m_sqlId.setSql(kDrawWithChecks);
    m_sqlId.setParam(QStringLiteral("DRAW_DATE"), drawDate.isEmpty() ? QVariant() : QVariant(drawDate));
    m_sqlId.setParam(QStringLiteral("IDS"), packed);
    m_sqlId.setParam(QStringLiteral("STOCK"), stockId);
    // As the data layer tells a waited-out lock from a conflict: the engine's clock counts whole seconds.
    m_sqlId.setParam(QStringLiteral("WAITED_OUT_MS"), m_writing.lockTimeoutSeconds() * 1000 - 1050);
    SaveReads reads;
    for (m_sqlId.open(); !m_sqlId.eof(); m_sqlId.next()) {
        reads.number = m_sqlId.asString(QStringLiteral("BILL_ID"));
        if (m_sqlId.value(QStringLiteral("PROD_ID")).isNull())
            continue;
        reads.stockAndCost.insert(m_sqlId.asString(QStringLiteral("PROD_ID")),
                                  {m_sqlId.value(QStringLiteral("NOW_QTY")), m_sqlId.value(QStringLiteral("AVG_COST"))});
    }
    m_sqlId.close();
    if (!drawDate.isEmpty()) {
        if (reads.number.isEmpty())
            throw data::DbError(QStringLiteral("Bill number for %1 could not be drawn").arg(drawDate));
        m_datesWithRow.insert(drawDate);
    }
    return reads;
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
