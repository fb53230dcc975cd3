// One user saving new bills for one date through the bill window's wiring (header rules and save), printing each
// bill's number: a peer for the multi-user numbering test. Usage: bill_draw_numbers DATE COUNT; the database comes
// from ORVANE_DRAW_DATABASE, ORVANE_DRAW_USER and ORVANE_DRAW_PASSWORD.
#include "bill/BillWiring.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/HeaderView.h"
#include "data/ConnectionConfig.h"
#include "data/Dataset.h"
#include "data/Errors.h"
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
        FailingMessages messages;
        DateView view(date);
        // The header rules and the save draw the numbers; the lines are made by hand, without their rules.
        bill::BillWiring wiring([params] { return params; }, messages, view,
                                bill::BillWiring::Rules::WithoutLineRules);
        wiring.context().host = {QStringLiteral("U01"), QStringLiteral("S01"), QStringLiteral("01")};
        wiring.header().today = [date] { return date; };
        wiring.openLists();
        data::Dataset& master = *wiring.CDS_SaleMaster;
        data::Dataset& lines = *wiring.CDS_SaleSub;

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
    } catch (const data::Error& error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
