// The store against a real database: parameters, types, transactions, visibility, errors and two processes.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/SqlProvider.h"
#include "data/Transaction.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using data::Connection;
using data::DbError;
using data::Query;

namespace {

// Every test process runs the embedded engine the way an installation does: a SuperClassic root of its own and
// one lock directory, so that a second process can open the same file.
class EmbeddedRootEnvironment : public ::testing::Environment {
public:
    // Runs before the first test, so both variables are in place before a connection is made. They
    // are set in this process's environment, which a child started through QProcess inherits; that
    // is how the peer process comes to the same root and lock directory. A failed ASSERT returns
    // at once and leaves the variables unset by this method.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QProcess build;
        build.start(QStringLiteral(FIREBIRD_ROOT_SCRIPT), {m_dir.path()});
        ASSERT_TRUE(build.waitForFinished(60000));
        ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
        qputenv("FIREBIRD", QFile::encodeName(m_dir.filePath(QStringLiteral("firebird"))));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(m_dir.filePath(QStringLiteral("fblock"))));
    }

private:
    // Deleted from disk with this object, so it is a member and not a local of SetUp: the engine
    // root must outlive the tests.
    QTemporaryDir m_dir;
};

// Registered during static initialisation, before the tests run. googletest takes ownership of the
// object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const embeddedRoot =
    ::testing::AddGlobalTestEnvironment(new EmbeddedRootEnvironment);

// NAME's length of 20 is relied on below: the text length test binds 20 and 21 characters, and the
// provider test expects the column to report size 20.
const QString kTables = QStringLiteral(
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE PRECISION);\n"
    "CREATE TABLE TYPES (C CHAR(5), V VARCHAR(10), S SMALLINT, I INTEGER, B BIGINT, F FLOAT,\n"
    "  D DOUBLE PRECISION, N NUMERIC(10,2), M BLOB SUB_TYPE TEXT, DT DATE, TS TIMESTAMP, BO BOOLEAN);\n");

// googletest builds a new fixture for each test, so rows and open transactions do not carry over
// from one test to the next.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute(kTables);
        // Each source returns a copy of the parameters captured here. Nothing is opened yet: most
        // tests go straight to a statement or a transaction, which has to open the connection on
        // first use.
        for (Connection* c : {&reader, &writer, &otherWriter}) {
            const data::ConnectionParams params = db.params();
            c->setParamsSource([params] { return params; });
        }
    }

    // The Query lives for one call only. Tests about a prepared statement being run again
    // therefore keep a Query of their own. With no transaction open on the connection, the change
    // is committed by the time this returns.
    int run(Connection& c, const QString& sql, const QList<std::pair<QString, QVariant>>& params = {})
    {
        Query q(c, QStringLiteral("q"));
        q.setSql(sql);
        for (const auto& [name, value] : params)
            q.setParam(name, value);
        return q.execute();
    }

    // Finds the first column by asking for its name, so the SQL needs no alias for an expression
    // such as count(*).
    QVariant scalar(Connection& c, const QString& sql, const QList<std::pair<QString, QVariant>>& params = {})
    {
        Query q(c, QStringLiteral("q"));
        q.setSql(sql);
        for (const auto& [name, value] : params)
            q.setParam(name, value);
        q.open();
        return q.value(q.columnNames().value(0));
    }

    // The connection decides what is counted: through reader only committed rows show, which is
    // how the tests tell a rollback from a commit.
    int count(Connection& c) { return scalar(c, QStringLiteral("select count(*) from T")).toInt(); }

    // Declared before the connections, hence destroyed after them: the database must still be
    // there while they close.
    testsupport::TestDatabase db;
    Connection reader{QStringLiteral("SQLConnection1"), Connection::Role::Reading};
    Connection writer{QStringLiteral("SQLConnection2"), Connection::Role::Writing};
    Connection otherWriter{QStringLiteral("OtherUser"), Connection::Role::Writing};
};

TEST_F(StoreTest, SchemaScriptCreatesTheBillTables)
{
    // Without the script the test is skipped, not failed. With it, the select would throw if the
    // table were missing, so 0 means present and empty.
    if (!QFile::exists(testsupport::schemaScriptPath()))
        GTEST_SKIP() << "no schema script";
    EXPECT_EQ(scalar(reader, QStringLiteral("select count(*) from ADMINISTER_MASTER")).toInt(), 0);
}

TEST_F(StoreTest, NamedParameters)
{
    struct Case {
        const char* sql;
        QList<std::pair<QString, QVariant>> params;
        QVariant expected;
    };
    // RDB$DATABASE is Firebird's one-row system table. The first case binds one value to :A and
    // :a, so names ignore case and 2 + 2 gives 4. A colon inside a quoted literal or a comment
    // starts no parameter, and a doubled quote does not end the literal. Text bound as an integer
    // may have blanks around it: " 12 " gives 12.
    const Case cases[] = {
        {"select cast(:A as integer) + cast(:a as integer) from RDB$DATABASE", {{"A", 2}}, 4},
        {"select cast(:Alpha_1 as integer) * 10 from RDB$DATABASE", {{"alpha_1", 3}}, 30},
        {"select ':A' || cast(:B as varchar(5)) from RDB$DATABASE", {{"B", "x"}}, ":Ax"},
        {"select /* :A */ cast(:B as varchar(5)) -- :C\n from RDB$DATABASE", {{"B", "y"}}, "y"},
        {"select 'it''s :A' || cast(:B as varchar(5)) from RDB$DATABASE", {{"B", "!"}}, "it's :A!"},
        {"select cast(:N as integer) from RDB$DATABASE", {{"N", " 12 "}}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant got = scalar(reader, QString::fromUtf8(c.sql), c.params);
        // Compared as text so that the exact numeric type of the result does not matter here;
        // ColumnTypesReadAsTheirValues checks types.
        EXPECT_EQ(got.toString(), c.expected.toString());
    }
}

TEST_F(StoreTest, UnboundOrBadParameterIsAnErrorNotNull)
{
    Query q(writer, QStringLiteral("SQL_Sub"));
    q.setSql(QStringLiteral("insert into T (ID, NAME) values (:ID, :NAME)"));
    q.setParam(QStringLiteral("ID"), 1);
    // Setting a name the SQL does not have raises nothing at this point. The mistake shows at
    // execute, where NAME is found to have no value.
    q.setParam(QStringLiteral("NAMEE"), QStringLiteral("misspelt"));
    try {
        q.execute();
        FAIL() << "an unbound parameter was accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No value for parameter 'NAME'"));
    }
    // Both parameters now have values, but "abc" cannot become an integer. The zero count below
    // shows that neither attempt stored a row.
    q.setParam(QStringLiteral("ID"), QStringLiteral("abc"));
    q.setParam(QStringLiteral("NAME"), QStringLiteral("x"));
    EXPECT_THROW(q.execute(), DbError);
    EXPECT_EQ(count(reader), 0);
}

TEST_F(StoreTest, NullAndEmptyTextStayApart)
{
    run(writer, QStringLiteral("insert into T (ID, NAME) values (1, :N)"), {{"N", QVariant()}});
    run(writer, QStringLiteral("insert into T (ID, NAME) values (2, :N)"), {{"N", QString("")}});
    Query q(reader, QStringLiteral("SQLQuery1"));
    q.setSql(QStringLiteral("select NAME from T where ID = :ID"));
    q.setParam(QStringLiteral("ID"), 1);
    q.open();
    // Only isNull tells the two rows apart: in Qt a null QString compares equal to an empty one,
    // so the asString check would pass for either.
    EXPECT_TRUE(q.isNull(QStringLiteral("NAME")));
    EXPECT_EQ(q.asString(QStringLiteral("NAME")), QString());
    // The same Query is opened again with a new value and no close in between; its result replaces
    // the earlier one. The lower-case "name" below also shows that column lookup ignores case.
    q.setParam(QStringLiteral("ID"), 2);
    q.open();
    EXPECT_FALSE(q.isNull(QStringLiteral("name")));
    EXPECT_EQ(q.value(QStringLiteral("NAME")), QVariant(QString("")));
}

TEST_F(StoreTest, TraditionalChineseRoundTrip)
{
    const QString text = QStringLiteral("裏～碁‧銹恒測試");
    run(writer, QStringLiteral("insert into T (ID, NAME) values (1, :N)"), {{"N", text}});
    EXPECT_EQ(scalar(reader, QStringLiteral("select NAME from T where NAME = :N"), {{"N", text}}).toString(), text);
    // The server counts characters and QString::size() counts UTF-16 units. The eight characters
    // here take one unit each, so both give 8; a character outside the basic plane would take two
    // units and break the equality.
    EXPECT_EQ(scalar(reader, QStringLiteral("select char_length(NAME) from T")).toInt(), text.size());
}

TEST_F(StoreTest, ColumnTypesReadAsTheirValues)
{
    run(writer, QStringLiteral("insert into TYPES values ('ab', '說明', -2, 7, 9000000000, 1.5, 2.25, 12.34, "
                               ":M, '2024-03-05', '2024-03-05 14:07:09', true)"),
        {{"M", QStringLiteral("長文字")}});
    Query q(reader, QStringLiteral("SQLQuery1"));
    q.setSql(QStringLiteral("select * from TYPES"));
    q.open();
    const std::pair<const char*, QVariant> expected[] = {
        {"C", QStringLiteral("ab")},         {"V", QStringLiteral("說明")},
        {"S", -2},                           {"I", 7},
        {"B", qlonglong(9000000000)},        {"F", 1.5},
        {"D", 2.25},                         {"N", 12.34},
        {"M", QStringLiteral("長文字")},     {"DT", QStringLiteral("2024/03/05")},
        {"TS", QStringLiteral("2024/03/05 14:07:09")}, {"BO", true},
    };
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        const QVariant got = q.value(QString::fromLatin1(column));
        EXPECT_EQ(got.metaType(), value.metaType());
        EXPECT_EQ(got, value);
    }
    EXPECT_EQ(q.asFloat(QStringLiteral("N")), 12.34);
    EXPECT_EQ(q.asString(QStringLiteral("d")), QStringLiteral("2.25"));
    EXPECT_THROW(q.value(QStringLiteral("NOPE")), DbError);

    // A fraction read as an integer rounds as a dataset's float field does: ties to even.
    Query halves(reader, QStringLiteral("SQLQuery2"));
    halves.setSql(QStringLiteral("select cast(2.5 as double precision) as UP, cast(-2.5 as double precision) as DOWN, "
                                 "cast(3.5 as double precision) as ODD from RDB$DATABASE"));
    halves.open();
    EXPECT_EQ(halves.asInteger(QStringLiteral("UP")), 2);
    EXPECT_EQ(halves.asInteger(QStringLiteral("DOWN")), -2);
    EXPECT_EQ(halves.asInteger(QStringLiteral("ODD")), 4);
}

TEST_F(StoreTest, SelectWithoutRowsReadsEmpty)
{
    Query q(reader, QStringLiteral("SQLQuery1"));
    q.setSql(QStringLiteral("select ID, NAME, QTY from T where ID = :ID"));
    q.setParam(QStringLiteral("ID"), 404);
    q.open();
    // Opening without a match is no error. The typed readers then give empty text and zeros, so a
    // caller that must tell a missing row from a stored 0 has to ask eof() or isNull().
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isNull(QStringLiteral("ID")));
    EXPECT_EQ(q.asString(QStringLiteral("NAME")), QString());
    EXPECT_EQ(q.asFloat(QStringLiteral("QTY")), 0.0);
    EXPECT_EQ(q.asInteger(QStringLiteral("ID")), 0);
}

TEST_F(StoreTest, ExecuteReturnsRowsAffectedAndReturningValues)
{
    for (int id : {1, 2, 3})
        run(writer, QStringLiteral("insert into T (ID, QTY) values (:ID, 1)"), {{"ID", id}});
    Query q(writer, QStringLiteral("SQL_ID"));
    q.setSql(QStringLiteral("update T set QTY = QTY + 1 where ID = :ID returning QTY"));
    q.setParam(QStringLiteral("ID"), 2);
    // One execute gives both results: the number of rows changed, and the RETURNING value, read
    // from the same Query. QTY was inserted as 1, so the update returns 2.
    EXPECT_EQ(q.execute(), 1);
    EXPECT_EQ(q.asFloat(QStringLiteral("QTY")), 2.0);
    // The Query takes a new statement in place of the old one. Rows 2 and 3 lie above ID 1, hence
    // the count of 2.
    q.setSql(QStringLiteral("delete from T where ID > :ID"));
    q.setParam(QStringLiteral("ID"), 1);
    EXPECT_EQ(q.execute(), 2);
}

TEST_F(StoreTest, TextLongerThanItsColumnIsRefusedNotCut)
{
    run(writer, QStringLiteral("insert into T (ID, NAME) values (1, 'abc')"));
    // The limit is in characters, not bytes. Twenty of these take 60 bytes in UTF-8 and must fit,
    // while 21 ASCII letters take only 21 bytes and must not, so a check on encoded length would
    // get one of them wrong.
    const QString fits = QString(20, u'字');
    const QString tooLong = fits + u'字';
    const QString asciiTooLong = QString(21, u'a');
    EXPECT_EQ(scalar(reader, QStringLiteral("select count(*) from T where NAME = :N"), {{"N", fits}}).toInt(), 0);
    for (const QString& value : {tooLong, asciiTooLong}) {
        // An overlong value is refused even where it is only compared. Returning 0 matches would
        // be a plausible answer and would hide that the text could never have been stored.
        EXPECT_THROW(scalar(reader, QStringLiteral("select count(*) from T where NAME = :N"), {{"N", value}}),
                     DbError);
        EXPECT_THROW(run(writer, QStringLiteral("update T set NAME = :N"), {{"N", value}}), DbError);
    }
    run(writer, QStringLiteral("update T set NAME = :N"), {{"N", fits}});
    EXPECT_EQ(scalar(reader, QStringLiteral("select NAME from T")).toString(), fits);
}

TEST_F(StoreTest, RolledBackTransactionLeavesNothing)
{
    Query insert(writer, QStringLiteral("SQL_Master"));
    insert.setSql(QStringLiteral("insert into T (ID) values (:ID)"));
    insert.setParam(QStringLiteral("ID"), 1);
    insert.execute();   // prepared before the transaction: it must still run inside it
    writer.startTransaction();
    insert.setParam(QStringLiteral("ID"), 2);
    insert.execute();
    writer.rollback();
    // The rollback ends the transaction as well as undoing row 2, so the insert that ran before
    // it, row 1, is the only one left.
    EXPECT_FALSE(writer.inTransaction());
    EXPECT_EQ(count(reader), 1);

    // Statements prepared before and inside a transaction keep working after its rollback and commit.
    Query bump(writer, QStringLiteral("SQL_Sub"));
    // Rows inserted with an ID alone have a NULL QTY, and NULL + 1 stays NULL; coalesce makes the
    // first bump give 1.
    bump.setSql(QStringLiteral("update T set QTY = coalesce(QTY, 0) + 1"));
    writer.startTransaction();
    insert.setParam(QStringLiteral("ID"), 3);
    insert.execute();
    bump.execute();   // first prepared here
    writer.rollback();
    // No transaction is open, so this commits by itself and takes row 1 from NULL to 1. The
    // rollback above removed row 3, which frees its key for the insert below.
    bump.execute();
    writer.startTransaction();
    insert.setParam(QStringLiteral("ID"), 3);
    insert.execute();
    bump.execute();
    writer.commit();
    insert.setParam(QStringLiteral("ID"), 4);
    insert.execute();
    // Rows 1, 3 and 4 remain. Row 4 came after the last bump, so its QTY is NULL and the sum
    // passes over it.
    EXPECT_EQ(count(reader), 3);
    // Row 1 bumped after the rollback and in the committed transaction, row 3 once.
    EXPECT_EQ(scalar(reader, QStringLiteral("select sum(QTY) from T")).toDouble(), 2.0 + 1.0);
}

TEST_F(StoreTest, TransactionGuardRollsBackUnlessCommitted)
{
    // Runs through writer, so each insert falls inside whatever transaction a guard has opened on
    // that connection.
    const auto insert = [&](int id) {
        run(writer, QStringLiteral("insert into T (ID) values (:ID)"), {{QStringLiteral("ID"), id}});
    };
    {
        data::Transaction transaction(writer);
        insert(1);
        // After this the guard has nothing left to undo when it goes out of scope, and row 1
        // stays.
        transaction.commit();
    }
    try {
        data::Transaction transaction(writer);
        // Succeeds first, so that there is something to undo. The duplicate key then throws past
        // commit(), and unwinding destroys the guard before the catch body runs; row 2 is gone and
        // the count stays 1.
        insert(2);
        insert(1);   // the key is taken: the scope is left by the error
        transaction.commit();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
    EXPECT_FALSE(writer.inTransaction());
    EXPECT_EQ(count(reader), 1);

    // Joining the transaction an owner has open leaves its end to the owner.
    writer.startTransaction();
    {
        data::Transaction joined(writer, data::Transaction::Start::UnlessOpen);
        insert(3);
        // The guard found a transaction open and only joined it, so this commit does not end it.
        // Row 3 still depends on the owner, whose rollback removes it.
        joined.commit();
    }
    EXPECT_TRUE(writer.inTransaction());
    writer.rollback();
    EXPECT_EQ(count(reader), 1);

    // A second explicit transaction is refused; the first one is left as it was.
    data::Transaction first(writer);
    // The exception leaves the constructor, so no object named second ever exists and no
    // destructor of it runs. The transaction belongs to first until the end of the test.
    EXPECT_THROW(data::Transaction second(writer), DbError);
    EXPECT_TRUE(writer.inTransaction());
}

TEST_F(StoreTest, ReaderSeesCommitsAtItsNextStatement)
{
    Query look(reader, QStringLiteral("SQLQuery1"));
    look.setSql(QStringLiteral("select QTY from T where ID = :ID"));
    look.setParam(QStringLiteral("ID"), 1);
    look.open();
    EXPECT_TRUE(look.eof());

    writer.startTransaction();
    run(writer, QStringLiteral("insert into T (ID, QTY) values (1, 5)"));
    // Run while the other connection's transaction holds the new row uncommitted. The result must
    // still be empty, and this open must not pin a view of the data that would hide the commit
    // from the next one.
    look.open();
    EXPECT_TRUE(look.eof()) << "an uncommitted row was seen";
    writer.commit();
    look.open();   // the same prepared select again
    EXPECT_EQ(look.asFloat(QStringLiteral("QTY")), 5.0);

    // Made with no explicit transaction, so it commits by itself; the reader follows changes from
    // any connection, not just from writer.
    run(otherWriter, QStringLiteral("update T set QTY = 6 where ID = 1"));
    look.open();
    EXPECT_EQ(look.asFloat(QStringLiteral("QTY")), 6.0);
}

TEST_F(StoreTest, WritesOnTheReadingConnectionCommitAtOnce)
{
    // The reading role does not forbid writing. Counting through another connection proves the
    // commit, since an uncommitted row would be invisible there.
    run(reader, QStringLiteral("insert into T (ID) values (1)"));
    EXPECT_EQ(count(writer), 1);
}

TEST_F(StoreTest, ServerErrorTextReachesTheCaller)
{
    const QString sql = QStringLiteral("insert into T (ID) values (:ID)");
    run(writer, sql, {{"ID", 1}});
    try {
        run(writer, sql, {{"ID", 1}});
        FAIL() << "a duplicate key was accepted";
    } catch (const DbError& e) {
        // A caller can tell a taken key from a conflict between writers without parsing the
        // message.
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_FALSE(e.isUpdateConflict());
        EXPECT_TRUE(e.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")))
            << e.what();
        EXPECT_EQ(e.sqlCode(), -803);
        // The operation is the SQL as the caller wrote it, with :ID still in it.
        EXPECT_EQ(e.operation(), sql);
    }
    try {
        // Errors of a select arrive the same way as those of an insert, and the message names the
        // column that was not found.
        scalar(reader, QStringLiteral("select NOPE from T"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOPE"))) << e.what();
        EXPECT_EQ(e.sqlCode(), -206);
    }
}

TEST_F(StoreTest, SecondWriterOfARowGetsAnUpdateConflict)
{
    run(writer, QStringLiteral("insert into T (ID, QTY) values (1, 0)"));
    writer.startTransaction();
    // Left uncommitted, so writer keeps row 1 locked and another update of it has to wait.
    run(writer, QStringLiteral("update T set QTY = 1 where ID = 1"));

    // Written only by the second thread and read only after join(), which orders the two, so it
    // needs no lock. The finished flag is polled while the thread runs and therefore has to be
    // atomic.
    std::optional<DbError> conflict;
    std::atomic<bool> finished{false};
    // Opened before the thread starts, so a failure to connect surfaces here and is not recorded
    // as the conflict. From then until join(), otherWriter is used by that thread alone.
    otherWriter.open();
    std::thread second([&] {
        try {
            otherWriter.startTransaction();
            run(otherWriter, QStringLiteral("update T set QTY = 2 where ID = 1"));
            otherWriter.commit();
        } catch (const DbError& e) {
            conflict = e;
            otherWriter.rollback();
        }
        finished = true;
    });
    // Commit only once the second writer is known to wait on the row (a fresh monitoring snapshot each time). A
    // statement shows as active from its start, before it reaches the row lock; one that stays active across
    // many snapshots is blocked on the lock, since the update itself takes microseconds.
    Connection monitor(QStringLiteral("monitor"), Connection::Role::Writing);
    const data::ConnectionParams params = db.params();
    monitor.setParamsSource([params] { return params; });
    constexpr int kActiveSnapshots = 10;
    int active = 0;
    // The run of active snapshots starts again from 0 whenever one shows nothing, so ten in a row
    // are needed. The pauses alone let the loop last about 20 seconds (2000 times 10 ms) before it
    // gives up.
    for (int i = 0; i < 2000 && active < kActiveSnapshots && !finished; ++i) {
        const bool running = scalar(monitor, QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 "
                                                            "and MON$SQL_TEXT containing 'QTY = 2'"))
                                 .toInt()
                             > 0;
        active = running ? active + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool waiting = active >= kActiveSnapshots;
    // The commit must come before the join, since the second writer may be waiting for this
    // transaction to end and the join would then never return. Both come before the ASSERTs: a
    // failed ASSERT leaves the function, and destroying a thread not yet joined terminates the
    // process.
    writer.commit();
    second.join();
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(conflict.has_value());
    EXPECT_TRUE(conflict->isUpdateConflict()) << conflict->what();
    EXPECT_TRUE(conflict->message().contains(QStringLiteral("update conflicts with concurrent update")));
    // The first writer's value stands; the 2 of the refused update was never stored.
    EXPECT_EQ(scalar(reader, QStringLiteral("select QTY from T")).toDouble(), 1.0);
}

TEST_F(StoreTest, ProviderReadsRowsAndAppliesChangesByKey)
{
    run(writer, QStringLiteral("insert into T (ID, NAME, QTY) values (1, 'one', 1)"));
    run(writer, QStringLiteral("insert into T (ID, NAME, QTY) values (2, 'two', 2)"));
    data::SqlProvider provider(reader, QStringLiteral("T"), {QStringLiteral("ID")});
    {
        // The braces end the cursor's life before apply() writes through the same connection.
        auto cursor = provider.open(QStringLiteral("select * from T order by ID"));
        const QList<data::FieldDef> columns = cursor->columns();
        // An ASSERT, because the lines below index the list and must not run if it is shorter.
        ASSERT_EQ(columns.size(), 3);
        EXPECT_EQ(columns[0].type, data::FieldType::Integer);
        EXPECT_EQ(columns[1].type, data::FieldType::Text);
        EXPECT_EQ(columns[1].size, 20);
        EXPECT_EQ(columns[2].type, data::FieldType::Float);
        int rows = 0;
        while (auto row = cursor->fetch())
            ++rows;
        EXPECT_EQ(rows, 2);
    }
    using Kind = data::RowChange::Kind;
    const QStringList fields{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY")};
    // Each change lists the old values and then the new ones, in the order of fields; a delete has
    // no new values and an insert no old ones. Starting from rows 1 and 2, this removes row 1,
    // renames row 2 and adds row 3 with a NULL name.
    provider.apply({
        {Kind::Delete, fields, {1, QStringLiteral("one"), 1.0}, {}},
        {Kind::Modify, fields, {2, QStringLiteral("two"), 2.0}, {2, QStringLiteral("二"), 2.0}},
        {Kind::Insert, fields, {}, {3, QVariant(), 3.5}},
    });
    // Joining text with NULL gives NULL, and list() leaves NULLs out, so without coalesce row 3
    // would be missing from the result instead of showing as "3=-".
    EXPECT_EQ(scalar(reader, QStringLiteral("select list(ID || '=' || coalesce(NAME, '-'), ',') from "
                                            "(select * from T order by ID)")).toString(),
              QStringLiteral("2=二,3=-"));

    // A change to a row that is gone fails, and nothing of that batch stays.
    EXPECT_THROW(provider.apply({
                     {Kind::Insert, fields, {}, {4, QVariant(), 0.0}},
                     {Kind::Delete, fields, {1, QStringLiteral("one"), 1.0}, {}},
                 }),
                 DbError);
    // The insert of row 4 came first in the batch and had nothing against it. The count of 2 shows
    // it was undone when the delete of row 1, already gone, failed.
    EXPECT_EQ(count(reader), 2);
}

TEST(StoreProcesses, TwoProcessesShareOneEmbeddedFile)
{
    // Declared before the connection, so the directory is removed only after the connection on the
    // file inside it has been destroyed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    data::ConnectionParams params;
    params.database = dir.filePath(QStringLiteral("shared.fdb"));
    Connection::createDatabase(params);
    Connection mine(QStringLiteral("SQLConnection1"), Connection::Role::Reading);
    mine.setParamsSource([params] { return params; });
    mine.executeScript(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));"));
    Query insert(mine, QStringLiteral("SQLQuery1"));
    insert.setSql(QStringLiteral("insert into T (ID, NAME) values (1, 'mine')"));
    // Committed by the time this returns, so the peer can count it.
    insert.execute();

    QProcess peer;
    // Passes the database path and the ID, the two arguments the peer requires. The connection
    // here stays open meanwhile, so both processes hold the file at once.
    peer.start(QStringLiteral(STORE_PEER_PATH), {params.database, QStringLiteral("2")});
    ASSERT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    // One row from here and one from the peer make 2; trimmed() drops the line end the peer
    // prints.
    EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("2"));

    Query names(mine, QStringLiteral("SQLQuery2"));
    names.setSql(QStringLiteral("select NAME from T where ID = 2"));
    // Read through the connection that was open before the peer wrote, so it must pick up another
    // process's commit without reconnecting.
    names.open();
    EXPECT_EQ(names.asString(QStringLiteral("NAME")), QStringLiteral("peer"));
}

} // namespace

// The client's count of the calls that wait for the server: a select prepared once then run again, a cursor over
// more rows than one batch, a write in a short transaction of its own and in an explicit one. The figures are the
// same embedded and through a server; the process's total moves with them.
TEST_F(StoreTest, RoundTripsCounted)
{
    for (int i = 1; i <= 50; ++i)
        run(writer, QStringLiteral("insert into T (ID, NAME) values (:ID, 'x')"), {{QStringLiteral("ID"), i}});
    const auto trips = [](Connection& c, const std::function<void()>& work) {
        const quint64 before = c.roundTrips(), processBefore = Connection::roundTripsOfProcess();
        work();
        const quint64 spent = c.roundTrips() - before;
        EXPECT_EQ(Connection::roundTripsOfProcess() - processBefore, spent);
        return spent;
    };
    const QString byId = QStringLiteral("select NAME from T where ID = :ID");
    // The shared read transaction's start, the prepare, the fetch that brings the row and the end.
    EXPECT_EQ(trips(reader, [&] { scalar(reader, byId, {{QStringLiteral("ID"), 1}}); }), 3u);
    EXPECT_EQ(trips(reader, [&] { scalar(reader, byId, {{QStringLiteral("ID"), 2}}); }), 1u);
    // Rows of a small message come 1,000 to a batch (with the end of the rows); a wide one (four bytes a character)
    // ten to a batch: five batches, then the one that says there are no more.
    const auto fetchAll = [&](const QString& sql) {
        Query q(reader, QStringLiteral("q"));
        q.setSql(sql);
        int rows = 0;
        for (q.open(); !q.eof(); q.next())
            ++rows;
        EXPECT_EQ(rows, 50);
    };
    fetchAll(QStringLiteral("select ID from T"));
    EXPECT_EQ(trips(reader, [&] { fetchAll(QStringLiteral("select ID from T")); }), 1u);
    const QString wide = QStringLiteral("select cast(NAME as varchar(1000)) from T");
    fetchAll(wide);
    EXPECT_EQ(trips(reader, [&] { fetchAll(wide); }), 6u);
    // A write outside an explicit transaction: start, execute, the count of rows it touched, commit (prepared
    // already above).
    const QString insert = QStringLiteral("insert into T (ID, NAME) values (:ID, 'x')");
    EXPECT_EQ(trips(writer, [&] { run(writer, insert, {{QStringLiteral("ID"), 100}}); }), 4u);
    // In an explicit transaction: its start, each statement with its count, its commit.
    EXPECT_EQ(trips(writer, [&] {
                  data::Transaction transaction(writer);
                  run(writer, insert, {{QStringLiteral("ID"), 101}});
                  run(writer, insert, {{QStringLiteral("ID"), 102}});
                  transaction.commit();
              }),
              6u);
    EXPECT_EQ(trips(writer, [&] {
                  data::Transaction transaction(writer);
                  run(writer, insert, {{QStringLiteral("ID"), 103}});
              }),
              4u);   // rolled back
    // A block is run without asking for a count.
    const QString block = QStringLiteral("execute block (ID integer = :ID) as begin "
                                         "insert into T (ID, NAME) values (:ID, 'b'); end");
    run(writer, block, {{QStringLiteral("ID"), 200}});
    EXPECT_EQ(trips(writer, [&] { run(writer, block, {{QStringLiteral("ID"), 201}}); }), 3u);
    EXPECT_EQ(scalar(reader, QStringLiteral("select count(*) from T where NAME = 'b'")).toInt(), 2);
}
