// Bill numbers: the per-date counter rows of TEMP_ADMINIID and the generator that draws a bill's number from them.
#pragma once

#include <QString>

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

    // Makes sure the date has a counter row, created with LAST_ID 1; committed at once.
    void ensureCounterRow(const QString& billDate);

    // Draws the next number of the date and advances the counter, in one short transaction. A counter row that has
    // vanished is created again; numbers already held by a stored bill are passed over, so a counter that was reset
    // or recreated never hands out a number that a save would then overwrite.
    QString drawNumber(const QString& billDate);

private:
    bool counterRowExists(const QString& billDate);
    void insertCounterRow(const QString& billDate);
    bool billExists(const QString& billNumber);

    data::Connection& m_writing;
    data::Query& m_sqlId;
};

} // namespace bill
