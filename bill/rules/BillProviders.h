// Where the bill list and the line list read their rows from; neither writes: bills are written by the save.
#pragma once

#include "data/Provider.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class Connection;
class SqlProvider;
}

namespace bill {

// The lines of one bill, ordered by KEYINTIME; the bill's number is bound as a parameter, never pasted into the text.
class BillLinesProvider : public data::Provider {
public:
    explicit BillLinesProvider(data::Connection& reading);
    static QString commandText();   // the constant statement; the dataset's command text is ignored
    // A null number (a new bill's header) has no stored lines: the list opens empty without asking the database.
    void setBillNumber(const QString& number) { m_number = number; }
    const QString& billNumber() const { return m_number; }
    std::unique_ptr<data::RowCursor> open(const QString& commandText) override;

private:
    data::Connection& m_reading;
    QString m_number;
    QStringList m_columnNames;   // as the statement returned them last
};

// The bill list's statement, as the window's layout holds it.
inline const QString kBillListStatement = QStringLiteral("select * from ADMINISTER_MASTER\norder by MASTERBILLID");

// The bill list: reads through the layout's statement. The save and the delete write every change themselves and
// then mark the list's changes written, so no header is ever written twice.
class BillListProvider : public data::Provider {
public:
    explicit BillListProvider(data::Connection& reading);
    ~BillListProvider() override;
    std::unique_ptr<data::RowCursor> open(const QString& commandText) override;
    // By bill number, so that a long list is held as a window around the cursor.
    data::KeyedReads* keyedReads() override;

private:
    std::unique_ptr<data::SqlProvider> m_reader;
};

} // namespace bill
