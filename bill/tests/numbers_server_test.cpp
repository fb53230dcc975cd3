// Several users saving new bills for the same date at once on a server: no number twice, no bill lost.
#include "data/Connection.h"
#include "data/Query.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QSet>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

TEST(NumbersOnServer, ConcurrentSavesGiveDistinctNumbersAndLoseNoBill)
{
    if (testsupport::testServer().isEmpty())
        GTEST_SKIP() << "needs a test server (several processes cannot share an embedded file)";
    constexpr int kUsers = 6;
    constexpr int kEach = 40;
    const QString date = QStringLiteral("2005/03/29");
    testsupport::TestDatabase db;
    const data::ConnectionParams params = db.params();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_DRAW_DATABASE"), params.database);
    env.insert(QStringLiteral("ORVANE_DRAW_USER"), params.userName);
    env.insert(QStringLiteral("ORVANE_DRAW_PASSWORD"), params.password);
    std::vector<std::unique_ptr<QProcess>> users;
    for (int i = 0; i < kUsers; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(BILL_DRAW_NUMBERS), {date, QString::number(kEach)});
        users.push_back(std::move(process));
    }
    QStringList numbers;
    for (auto& process : users) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        numbers << QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(numbers.size(), kUsers * kEach);
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was drawn twice";
    for (int sequence = 1; sequence <= kUsers * kEach; ++sequence)
        EXPECT_TRUE(distinct.contains(QStringLiteral("20050329%1").arg(sequence, 4, 10, QLatin1Char('0'))))
            << "sequence " << sequence << " lost";

    data::Connection reading(QStringLiteral("probe"), data::Connection::Role::Reading);
    reading.setParamsSource([params] { return params; });
    data::Query query(reading, QStringLiteral("probe"));
    query.setSql(QStringLiteral("SELECT LAST_ID FROM TEMP_ADMINIID WHERE BILL_DATE = :D"));
    query.setParam(QStringLiteral("D"), date);
    reading.open();
    query.open();
    EXPECT_EQ(query.asInteger(QStringLiteral("LAST_ID")), 1 + kUsers * kEach);
    query.close();
    for (const char* table : {"ADMINISTER_MASTER", "ADMINISTER_SUB"}) {
        query.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QString::fromLatin1(table)));
        query.open();
        EXPECT_EQ(query.asInteger(QStringLiteral("N")), kUsers * kEach) << table;
        query.close();
    }
}
