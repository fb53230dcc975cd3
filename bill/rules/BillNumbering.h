// Bill numbers: the per-date counter rows of TEMP_ADMINIID and the generator that draws a bill's number from them.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace data {
class Connection;
class Query;
}

namespace bill {

// The date without its slashes followed by the sequence, at least four digits: ("2005/03/29", 1) -> "200503290001".
QString formatBillNumber(const QString& billDate, int sequence);

// Works on the writing connection through its statement SQL_ID. Both steps are safe against other users doing
// the same at the same moment: a counter row is created once (a duplicate insert by someone else counts as
// present), and taking a number and advancing the counter is one locking update.
class BillNumbering {
public:
    BillNumbering(data::Connection& writing, data::Query& sqlId);
    ~BillNumbering();

    // The counter row is looked for on this connection (a reading one: a committed row is all it needs to see, and a
    // select there costs one round trip where the writing connection spends a transaction on it); else on the
    // writing connection.
    void lookForCountersOn(data::Connection& reading);

    // Makes sure the date has a counter row, created with LAST_ID 1; committed at once. Looked for once per date.
    void ensureCounterRow(const QString& billDate);

    // Draws the next number of the date and advances the counter, in one short transaction. A counter row that has
    // vanished is created again; numbers already held by a stored bill are passed over, so a counter that was reset
    // or recreated never hands out a number that a save would then overwrite.
    QString drawNumber(const QString& billDate);

    // What a save reads before it re-posts its lines: the number drawn (when drawDate is set; empty otherwise)
    // and, for each product, its NOW_QTY in the warehouse and its AVG_COST, read fresh.
    struct SaveReads {
        QString number;
        QHash<QString, std::pair<QVariant, QVariant>> stockAndCost;   // PROD_ID -> NOW_QTY, AVG_COST
    };
    // Both in one round trip, inside the writing connection's open transaction. The number is drawn as
    // drawNumber() draws it, in a transaction of its own inside the statement (committed at once whatever becomes
    // of the save, so the counter row is never held locked across the save). At most kChecksPerRead products are
    // read; the posts look up the others themselves.
    SaveReads drawWithChecks(const QString& drawDate, const QStringList& prodIds, const QString& stockId);
    static constexpr int kChecksPerRead = 200;

private:
    bool counterRowExists(const QString& billDate);
    void insertCounterRow(const QString& billDate);
    bool billExists(const QString& billNumber);

    data::Connection& m_writing;
    data::Query& m_sqlId;
    // Dates whose counter row this window has seen or made: a row is never removed by the window, and a draw makes
    // a vanished one again, so the date's row is not looked for a second time.
    QSet<QString> m_datesWithRow;
    std::unique_ptr<data::Query> m_readingCheck;
};

} // namespace bill
