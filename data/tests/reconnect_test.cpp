// The one reconnection rule, on an attachment the server shuts down under a connection ("connection shutdown", as
// when an administrator ends it): what had not taken effect runs again on a new attachment, a transaction that died
// with the attachment is reported, and the connection is never left on the dead attachment.
// Embedded here; through a server when ORVANE_TEST_SERVER is set.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class ShutDownAttachment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (data::Connection* c : {&reading, &writing, &administrator})
            c->setParamsSource([p = db.params()] { return p; });
    }

    static QVariant scalar(data::Connection& connection, const QString& sql)
    {
        data::Query q(connection, QStringLiteral("SQLQuery1"));
        q.setSql(sql);
        q.open();
        const QVariant value = q.value(q.columnNames().value(0));
        q.close();
        return value;
    }

    static int employees(data::Connection& connection)
    {
        return scalar(connection, QStringLiteral("SELECT COUNT(*) AS N FROM EMPLOYEE")).toInt();
    }

    // The server ends the connection's attachment; the connection itself does not notice until its next call.
    void shutDown(data::Connection& connection)
    {
        const QVariant id = scalar(connection, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        data::Query end(administrator, QStringLiteral("administrator"));
        end.setSql(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
        end.setParam(QStringLiteral("ID"), id);
        ASSERT_EQ(end.execute(), 1);
    }

    void insertEmployee(const QString& id)
    {
        data::Query q(writing, QStringLiteral("SQL_Sub"));
        q.setSql(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID) VALUES (:ID)"));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
    }

    testsupport::TestDatabase db;
    data::Connection reading{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
    data::Connection writing{QStringLiteral("SQLConnection2"), data::Connection::Role::Writing};
    data::Connection administrator{QStringLiteral("administrator"), data::Connection::Role::Writing};
};

TEST_F(ShutDownAttachment, SelectRunsAgainOnANewAttachment)
{
    ASSERT_EQ(employees(reading), 0);
    ASSERT_NO_FATAL_FAILURE(shutDown(reading));
    EXPECT_EQ(employees(reading), 0);
}

// Outside an explicit transaction the insert had not taken effect when the attachment turned out dead: it runs once
// more, and the row is there once.
TEST_F(ShutDownAttachment, WriteOutsideATransactionRunsAgainExactlyOnce)
{
    insertEmployee(QStringLiteral("E1"));
    ASSERT_NO_FATAL_FAILURE(shutDown(writing));
    insertEmployee(QStringLiteral("E2"));
    EXPECT_EQ(employees(reading), 2);
}

// Nothing has happened in a transaction that is only starting: it starts on a new attachment and its work commits.
TEST_F(ShutDownAttachment, TransactionStartsOnANewAttachment)
{
    insertEmployee(QStringLiteral("E1"));
    ASSERT_NO_FATAL_FAILURE(shutDown(writing));
    writing.startTransaction();
    insertEmployee(QStringLiteral("E2"));
    writing.commit();
    EXPECT_EQ(employees(reading), 2);
}

// A transaction under way dies with its attachment: the loss is reported, nothing of it is stored, and the next
// transaction runs on a new attachment.
TEST_F(ShutDownAttachment, TransactionUnderWayIsReportedLostAndTheNextOneWorks)
{
    writing.startTransaction();
    insertEmployee(QStringLiteral("E1"));
    ASSERT_NO_FATAL_FAILURE(shutDown(writing));
    try {
        insertEmployee(QStringLiteral("E2"));
        ADD_FAILURE() << "the statement ran outside its lost transaction";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    EXPECT_FALSE(writing.inTransaction());
    EXPECT_TRUE(writing.isConnected());
    EXPECT_EQ(employees(reading), 0);

    writing.startTransaction();
    insertEmployee(QStringLiteral("E3"));
    writing.commit();
    EXPECT_EQ(employees(reading), 1);
}

} // namespace
