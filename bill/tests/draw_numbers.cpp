// One user saving new bills for one date through the bill rules, printing each bill's number: a peer for the
// multi-user numbering test. Usage: bill_draw_numbers DATE COUNT; the database comes from ORVANE_DRAW_DATABASE,
// ORVANE_DRAW_USER and ORVANE_DRAW_PASSWORD.
#include "bill/BillContext.h"
#include "bill/MasterFields.h"
#include "bill/lines/LineRules.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/BillSaving.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/HeaderView.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "frame/Messages.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Any message is a failure of this user's save.
class FailingMessages : public frame::Messages {
public:
    void plain(const QString& text) override { fail(text); }
    void warning(const QString& text) override { fail(text); }
    bool confirm(const QString& text) override { fail(text); return false; }
    void error(const QString& text) override { fail(text); }

private:
    [[noreturn]] static void fail(const QString& text) { throw data::Error(text); }
};

class DateView : public bill::HeaderView {
public:
    explicit DateView(QDate date) : m_date(date) {}
    void setTerminalReadEnabled(bool) override {}
    void setProjectName(const QString&) override {}
    QDate shownBillDate() const override { return m_date; }
    QDate shownAccountDate() const override { return m_date; }

private:
    QDate m_date;
};

void set(data::Dataset& dataset, const char* column, const QVariant& value)
{
    dataset.fieldByName(QString::fromLatin1(column)).setValue(value);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDate date = args.size() == 3 ? QDate::fromString(args[1], QStringLiteral("yyyy/MM/dd")) : QDate();
    if (!date.isValid()) {
        err << "usage: bill_draw_numbers YYYY/MM/DD COUNT\n";
        return 2;
    }
    data::ConnectionParams params;
    params.database = qEnvironmentVariable("ORVANE_DRAW_DATABASE");
    params.userName = qEnvironmentVariable("ORVANE_DRAW_USER");
    params.password = qEnvironmentVariable("ORVANE_DRAW_PASSWORD");
    try {
        data::Connection reading(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
        data::Connection writing(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
        reading.setParamsSource([params] { return params; });
        writing.setParamsSource([params] { return params; });
        reading.open();
        data::Query query1(reading, QStringLiteral("SQLQuery1"));
        data::Query query2(reading, QStringLiteral("SQLQuery2"));
        data::Query sqlId(writing, QStringLiteral("SQL_ID"));
        data::Query sqlMaster(writing, QStringLiteral("SQL_Master"));
        data::Query sqlSub(writing, QStringLiteral("SQL_Sub"));
        data::Dataset master(QStringLiteral("CDS_SaleMaster"));
        data::Dataset lines(QStringLiteral("CDS_SaleSub"));
        master.setFieldDefs(bill::masterFieldDefs());
        master.setProvider(std::make_shared<bill::BillListProvider>(reading));
        master.setCommandText(bill::kBillListStatement);
        lines.setFieldDefs(bill::lineFieldDefs());
        auto linesProvider = std::make_shared<bill::BillLinesProvider>(reading);
        lines.setProvider(linesProvider);

        FailingMessages messages;
        DateView view(date);
        bill::BillContext context;
        context.master = &master;
        context.lines = &lines;
        context.reading = &reading;
        context.writing = &writing;
        context.query1 = &query1;
        context.query2 = &query2;
        context.messages = &messages;
        context.host = {QStringLiteral("U01"), QStringLiteral("S01"), QStringLiteral("01")};
        bill::BillNumbering numbering(writing, sqlId);
        bill::HeaderRules header(context, view, numbering, *linesProvider);
        header.today = [date] { return date; };
        bill::BillSaving saving(context, view, numbering, header, sqlMaster, sqlSub);
        header.attach();
        saving.attach();
        master.open();

        const int count = args[2].toInt();
        for (int i = 0; i < count; ++i) {
            master.append();
            set(master, "SALES_NAME", QStringLiteral("王小明"));
            lines.append();
            set(lines, "PROD_ID", QStringLiteral("A0001"));
            set(lines, "KEYINTIME", QStringLiteral("10:00:00 00"));
            lines.post();
            master.post();
            out << master.fieldByName(QStringLiteral("MASTERBILLID")).asString() << Qt::endl;
        }
        master.close();
        lines.close();
    } catch (const data::Error& error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
