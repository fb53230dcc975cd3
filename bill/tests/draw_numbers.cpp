// Draws bill numbers for one date as one user would, and prints each: a peer for the multi-user numbering test.
// Usage: bill_draw_numbers DATE COUNT; the database comes from ORVANE_DRAW_DATABASE, ORVANE_DRAW_USER and
// ORVANE_DRAW_PASSWORD.
#include "bill/rules/BillNumbering.h"
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: bill_draw_numbers DATE COUNT\n";
        return 2;
    }
    data::ConnectionParams params;
    params.database = qEnvironmentVariable("ORVANE_DRAW_DATABASE");
    params.userName = qEnvironmentVariable("ORVANE_DRAW_USER");
    params.password = qEnvironmentVariable("ORVANE_DRAW_PASSWORD");
    try {
        data::Connection writing(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
        writing.setParamsSource([params] { return params; });
        writing.open();
        data::Query sqlId(writing, QStringLiteral("SQL_ID"));
        bill::BillNumbering numbering(writing, sqlId);
        const int count = args[2].toInt();
        for (int i = 0; i < count; ++i) {
            // As a save does: the date assignment makes sure of the row, then the save draws.
            numbering.ensureCounterRow(args[1]);
            out << numbering.drawNumber(args[1]) << '\n';
        }
    } catch (const data::Error& error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
