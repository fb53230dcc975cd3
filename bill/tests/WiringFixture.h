// The bill window's own wiring without widgets, over a fresh embedded database: the base of the rule and look-up
// fixtures, with a user that answers from a list and date edits that show the header's dates.
#pragma once

#include "bill/BillWiring.h"
#include "bill/rules/HeaderView.h"
#include "data/Dataset.h"
#include "frame/Messages.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QStringList>
#include <deque>

namespace bill {
class BillNumbering;
class HeaderRules;
}
namespace data {
class Connection;
class DataSource;
class Query;
}

namespace billtest {

// Answers for the user and remembers what was shown; a question without an answer left is answered no.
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
    void setTerminalReadEnabled(bool enabled) override { terminalEnabled = enabled; }
    void setProjectName(const QString& name) override { projectName = name; }
    QDate shownBillDate() const override { return blankBillDate ? QDate() : shown("BILL_DATE"); }
    QDate shownAccountDate() const override { return blankAccountDate ? QDate() : shown("ACC_DATE"); }

    const data::Dataset* master = nullptr;
    bool terminalEnabled = false;
    QString projectName = QStringLiteral("<untouched>");
    bool blankBillDate = false;
    bool blankAccountDate = false;

private:
    QDate shown(const char* column) const
    {
        return QDate::fromString(master->fieldByName(QString::fromLatin1(column)).asString(),
                                 QStringLiteral("yyyy/MM/dd"));
    }
};

struct WiringFixture {
    // Inserts the rows, then opens the lists as the window does. New bills are made on 2005/03/29 by user U01 of
    // store S01 for warehouse 01.
    WiringFixture(const QString& rows, bill::BillWiring::Rules rules);

    testsupport::TestDatabase db;
    RecordingMessages messages;
    FakeView view;
    bill::BillWiring wiring;
    // The parts the tests reach.
    data::Connection& reading;
    data::Query* const query1;
    data::Dataset& master;
    data::Dataset& lines;
    data::Dataset& projects;
    data::DataSource& searchSource;
    bill::BillContext& context;
    bill::BillNumbering* const numbering;
    bill::HeaderRules* const header;
};

} // namespace billtest
