// A row another user holds locked: a statement that must change it waits a bounded time, then fails with a lock
// timeout that tells the clerk to try again, and the same work succeeds once the other user has committed.
// Embedded here; through a server when ORVANE_TEST_SERVER is set.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int kLockTimeoutSeconds = data::ConnectionParams::kMinLockTimeoutSeconds;

class HeldRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E1', 'before')\n;\n"));
        for (data::Connection* c : {&holder, &clerk, &clerkReading}) {
            c->setParamsSource([p = params()] { return p; });
        }
        // Another user's uncommitted change of the row.
        holder.startTransaction();
        data::Query hold(holder, QStringLiteral("other"));
        hold.setSql(QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_NAME = 'other' WHERE EMPLOYEE_ID = 'E1'"));
        ASSERT_EQ(hold.execute(), 1);
    }

    data::ConnectionParams params() const
    {
        data::ConnectionParams p = db.params();
        p.lockTimeoutSeconds = kLockTimeoutSeconds;
        return p;
    }

    QString storedName()
    {
        data::Connection probe(QStringLiteral("probe"), data::Connection::Role::Reading);
        probe.setParamsSource([p = params()] { return p; });
        data::Query q(probe, QStringLiteral("probe"));
        q.setSql(QStringLiteral("SELECT EMPLOYEE_NAME FROM EMPLOYEE WHERE EMPLOYEE_ID = 'E1'"));
        q.open();
        return q.asString(QStringLiteral("EMPLOYEE_NAME"));
    }

    testsupport::TestDatabase db;
    data::Connection holder{QStringLiteral("other user"), data::Connection::Role::Writing};
    data::Connection clerk{QStringLiteral("SQLConnection2"), data::Connection::Role::Writing};
    data::Connection clerkReading{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
};

// Where the clerk's statement runs: a short transaction of the connection's own (the price write-back on the reading
// connection, a counter row on the writing one), or an explicit transaction (the save, the number draw).
enum class In { OwnTransaction, ReadingOwnTransaction, ExplicitTransaction };

class HeldRowStatement : public HeldRow, public ::testing::WithParamInterface<In> {
protected:
    int update(const QString& name)
    {
        data::Connection& c = GetParam() == In::ReadingOwnTransaction ? clerkReading : clerk;
        data::Query q(c, QStringLiteral("SQLQuery1"));
        q.setSql(QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_NAME = :NAME WHERE EMPLOYEE_ID = 'E1'"));
        q.setParam(QStringLiteral("NAME"), name);
        if (GetParam() != In::ExplicitTransaction)
            return q.execute();
        data::Transaction transaction(c);
        const int rows = q.execute();
        transaction.commit();
        return rows;
    }
};

TEST_P(HeldRowStatement, GivesUpWithALockTimeoutAndSucceedsOnceTheOtherUserCommits)
{
    try {
        update(QStringLiteral("clerk"));
        FAIL() << "the statement did not wait for the held row";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.isLockTimeout()) << e.what();
        EXPECT_FALSE(e.isUpdateConflict());
        EXPECT_FALSE(e.isConnectionLost());
        EXPECT_EQ(e.message(), QStringLiteral("資料正由其他使用者修改中，請稍後再試"));
    }
    EXPECT_FALSE(clerk.inTransaction());

    holder.commit();
    EXPECT_EQ(update(QStringLiteral("clerk")), 1);
    EXPECT_EQ(storedName(), QStringLiteral("clerk"));
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldRowStatement,
                         ::testing::Values(In::OwnTransaction, In::ReadingOwnTransaction, In::ExplicitTransaction),
                         [](const ::testing::TestParamInfo<In>& info) {
                             switch (info.param) {
                             case In::OwnTransaction: return std::string("OwnTransaction");
                             case In::ReadingOwnTransaction: return std::string("ReadingConnection");
                             case In::ExplicitTransaction: return std::string("ExplicitTransaction");
                             }
                             return std::string();
                         });

// A holder that commits within the wait: the waiting statement is not refused for the lock. Under read committed it
// meets the other's committed change as an update conflict, which running the transaction again cures.
TEST_F(HeldRow, HolderThatCommitsWithinTheWaitGivesAConflictToRunAgainNotATimeout)
{
    data::Query q(clerk, QStringLiteral("SQL_ID"));
    q.setSql(QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_NAME = 'clerk' WHERE EMPLOYEE_ID = 'E1'"));
    std::thread commitSoon([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.commit();
    });
    try {
        q.execute();
    } catch (const data::DbError& e) {
        EXPECT_FALSE(e.isLockTimeout()) << e.what();
        EXPECT_TRUE(e.isUpdateConflict()) << e.what();
    }
    commitSoon.join();
    EXPECT_EQ(q.execute(), 1);
    EXPECT_EQ(storedName(), QStringLiteral("clerk"));
}

} // namespace
