// SIGTERM and SIGINT taken by the program's own handler leave its database connections working: the client library
// does not shut them down under the program. Embedded here; through a server when ORVANE_TEST_SERVER is set.
#include "data/Connection.h"
#include "data/Query.h"
#include "platform/TerminationSignals.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

int employees(data::Connection& connection)
{
    data::Query query(connection, QStringLiteral("SQLQuery1"));
    query.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM EMPLOYEE"));
    query.open();
    const int n = query.asInteger(QStringLiteral("N"));
    query.close();
    return n;
}

class ProgramSignals : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignals, ConnectionsKeepWorkingAfterTheProgramTookTheSignal)
{
    int argc = 1;
    char name[] = "data_signals_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QList<int> received;
    const orvane::platform::TerminationSignals termination([&](int number) { received << number; });

    testsupport::TestDatabase db;
    db.execute(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E1', 'n')\n;\n"));
    data::Connection reading(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    data::Connection writing(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
    reading.setParamsSource([p = db.params()] { return p; });
    writing.setParamsSource([p = db.params()] { return p; });
    ASSERT_EQ(employees(reading), 1);   // the client library has put its own handlers in place by now

    ASSERT_EQ(::kill(::getpid(), GetParam()), 0);
    const QDeadlineTimer deadline(30000);
    while (received.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(received, QList<int>{GetParam()});

    // The library's shutdown, had it run, would fail every call from here on with "connection shutdown".
    EXPECT_EQ(employees(reading), 1);
    writing.startTransaction();
    data::Query insert(writing, QStringLiteral("SQL_Sub"));
    insert.setSql(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID) VALUES ('E2')"));
    insert.execute();
    writing.commit();
    data::Connection another(QStringLiteral("probe"), data::Connection::Role::Reading);
    another.setParamsSource([p = db.params()] { return p; });
    EXPECT_EQ(employees(another), 2);
}

INSTANTIATE_TEST_SUITE_P(Termination, ProgramSignals, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

} // namespace
