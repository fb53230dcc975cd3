// A bill window without widgets for rule tests: a fresh database, both connections, the two lists and the rules.
#pragma once

#include "bill/BillContext.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/BillSaving.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/HeaderView.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Query.h"
#include "frame/Messages.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <deque>
#include <ostream>
#include <memory>

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace billtest {

// Answers for the user and remembers what was shown.
class RecordingMessages : public frame::Messages {
public:
    void plain(const QString& text) override { shown << QStringLiteral("plain:") + text; }
    void warning(const QString& text) override { shown << QStringLiteral("warning:") + text; }
    bool confirm(const QString& text) override
    {
        shown << QStringLiteral("confirm:") + text;
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void error(const QString& text) override { shown << QStringLiteral("error:") + text; }

    QStringList shown;
    std::deque<bool> answers;
};

// The date edits show the header's dates unless a test blanks them.
class FakeView : public bill::HeaderView {
public:
    explicit FakeView(data::Dataset*& master) : m_master(master) {}
    void setTerminalReadEnabled(bool enabled) override { terminalEnabled = enabled; }
    void setProjectName(const QString& name) override { projectName = name; }
    QDate shownBillDate() const override { return blankBillDate ? QDate() : shown("BILL_DATE"); }
    QDate shownAccountDate() const override { return blankAccountDate ? QDate() : shown("ACC_DATE"); }

    bool terminalEnabled = false;
    QString projectName = QStringLiteral("<untouched>");
    bool blankBillDate = false;
    bool blankAccountDate = false;

private:
    QDate shown(const char* column) const
    {
        return QDate::fromString(m_master->fieldByName(QString::fromLatin1(column)).asString(),
                                 QStringLiteral("yyyy/MM/dd"));
    }
    data::Dataset*& m_master;
};

struct BillFixture {
    BillFixture();
    ~BillFixture();

    // The bill list opened afresh (its lines follow).
    void openLists();
    int counter(const QString& date);   // LAST_ID, -1 without a row
    int count(const QString& sql);      // a single COUNT(*) AS N
    QVariant scalar(const QString& sql);
    // A new bill for customer C001 with one line of product P1, left in insert state.
    void newBillWithLine(double uPrice = 82.5, double salePrice = 100);
    void appendLine(const QString& prodId, double amt, double uPrice, double salePrice);

    testsupport::TestDatabase db;
    data::Connection reading{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
    data::Connection writing{QStringLiteral("SQLConnection2"), data::Connection::Role::Writing};
    std::unique_ptr<data::Query> query1, query2, sqlId, sqlMaster, sqlSub;
    data::Dataset master{QStringLiteral("CDS_SaleMaster")};
    data::Dataset lines{QStringLiteral("CDS_SaleSub")};
    data::Dataset* masterPtr = &master;
    RecordingMessages messages;
    FakeView view{masterPtr};
    bill::BillContext context;
    std::unique_ptr<bill::BillNumbering> numbering;
    std::shared_ptr<bill::BillLinesProvider> linesProvider;
    std::unique_ptr<bill::HeaderRules> header;
    std::unique_ptr<bill::BillSaving> saving;
};

} // namespace billtest
