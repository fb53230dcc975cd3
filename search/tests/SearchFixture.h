// A small demo-like database with the bill list, the line list and their rules, for the dialog and look-up tests.
#pragma once

#include "bill/BillContext.h"
#include "bill/lines/LineRules.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/HeaderView.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Query.h"
#include "frame/Messages.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace searchtest {

class RecordingMessages : public frame::Messages {
public:
    void plain(const QString& text) override { shown << QStringLiteral("plain:") + text; }
    void warning(const QString& text) override { shown << QStringLiteral("warning:") + text; }
    bool confirm(const QString& text) override
    {
        shown << QStringLiteral("confirm:") + text;
        return false;
    }
    void error(const QString& text) override { shown << QStringLiteral("error:") + text; }
    QStringList shown;
};

class FakeView : public bill::HeaderView {
public:
    void setTerminalReadEnabled(bool) override {}
    void setProjectName(const QString& name) override { projectName = name; }
    QDate shownBillDate() const override { return QDate(2005, 3, 29); }
    QDate shownAccountDate() const override { return QDate(2005, 3, 29); }
    QString projectName;
};

struct SearchFixture {
    SearchFixture();
    ~SearchFixture();

    QStringList column(data::Dataset& list, const QString& field) const;   // every row's value, in order

    testsupport::TestDatabase db;
    QTemporaryDir hostFolder;
    data::Connection reading{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
    data::Connection writing{QStringLiteral("SQLConnection2"), data::Connection::Role::Writing};
    std::unique_ptr<data::Query> query1, query2, sqlId;
    data::Dataset master{QStringLiteral("CDS_SaleMaster")};
    data::Dataset lines{QStringLiteral("CDS_SaleSub")};
    data::Dataset projects{QStringLiteral("CDS_PROJ")};
    data::DataSource searchSource{QStringLiteral("DS_Search")};
    RecordingMessages messages;
    FakeView view;
    bill::BillContext context;
    std::unique_ptr<bill::BillNumbering> numbering;
    std::shared_ptr<bill::BillLinesProvider> linesProvider;
    std::unique_ptr<bill::HeaderRules> header;
    std::unique_ptr<bill::LineRules> lineRules;
};

} // namespace searchtest
