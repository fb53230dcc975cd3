// Lines entered one after another run their look-ups on the same prepared statements.
#include "LineFixture.h"

#include "data/Query.h"

#include <QSet>

namespace linetest {

class StatementsTest : public LineFixture {
protected:
    // The statements the reading connection holds prepared for the line look-ups, as the engine's monitoring
    // tables show them to another attachment.
    QSet<qint64> lookupStatements()
    {
        data::Connection monitor(QStringLiteral("monitor"), data::Connection::Role::Writing);
        const data::ConnectionParams params = db->params();
        monitor.setParamsSource([params] { return params; });
        data::Query q(monitor, QStringLiteral("monitor"));
        q.setSql(QStringLiteral("select MON$STATEMENT_ID, MON$SQL_TEXT from MON$STATEMENTS "
                                "where MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        QSet<qint64> ids;
        for (q.open(); !q.eof(); q.next()) {
            const QString text = q.asString(QStringLiteral("MON$SQL_TEXT"));
            if (text.contains(QLatin1String("PRODUCT")) || text.contains(QLatin1String("STORE_QTY"))
                || text.contains(QLatin1String("INPROMOTION")))
                ids.insert(q.value(QStringLiteral("MON$STATEMENT_ID")).toLongLong());
        }
        return ids;
    }
};

TEST_F(StatementsTest, LookUpsAreReusedFromLineToLine)
{
    openBill();
    ASSERT_TRUE(typeCode("A0001"));
    ASSERT_TRUE(post());
    const QSet<qint64> first = lookupStatements();
    ASSERT_FALSE(first.isEmpty());
    for (const char* code : {"A0002", "A0001", "A0003"}) {
        ASSERT_TRUE(typeCode(QString::fromLatin1(code)));
        ASSERT_TRUE(post());
    }
    EXPECT_EQ(lookupStatements(), first);
}

// Over a slow link a line waits for the server twice: once for its code (the product, its row by id and the code's
// promotion in one statement) and once at its post (stock and cost together), whatever line of the bill it is.
TEST_F(StatementsTest, ALineWaitsForTheServerOnceForItsCodeAndOnceAtItsPost)
{
    openBill();
    ASSERT_TRUE(typeCode("A0001"));
    ASSERT_TRUE(post());
    for (const char* code : {"A0002", "A0001", "A0003"}) {
        const quint64 before = reading->roundTrips();
        ASSERT_TRUE(typeCode(QString::fromLatin1(code)));
        EXPECT_EQ(reading->roundTrips() - before, 1u) << code;
        ASSERT_TRUE(post());
        EXPECT_EQ(reading->roundTrips() - before, 2u) << code;
    }
}

} // namespace linetest
