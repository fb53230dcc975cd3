// Rows another session holds locked, through the real window: the price write-back, the save of a stored bill and
// the drawing of a new bill's number each wait a bounded time, then say so, keep what was typed, and succeed when
// the clerk tries again after the other session has committed.
#include "support/HostFolder.h"

#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/Query.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr int kRunTimeoutMs = 120000;
const char* const kRowLocked = "資料正由其他使用者修改中，請稍後再試";

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/locks-host");
}

data::ConnectionParams installationParams()
{
    return data::loadConnectionParams(QDir(hostFolder()).filePath(QStringLiteral("dbxconnections.ini")));
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

QString lockedBox()
{
    return QStringLiteral(R"({"message":"%1","answer":"ok"})").arg(QString::fromUtf8(kRowLocked));
}

const QString kWindowUp = QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})");
const QString kBrowsing = QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");

// Another session: an update it has not committed holds its rows until commit().
class OtherSession {
public:
    explicit OtherSession(const QString& statement)
        : m_connection(QStringLiteral("other session"), data::Connection::Role::Writing)
    {
        m_connection.setInstallFolder(hostFolder());
        m_connection.setParamsSource(installationParams);
        m_connection.startTransaction();
        data::Query hold(m_connection, QStringLiteral("hold"));
        hold.setSql(statement);
        m_held = hold.execute();
    }
    int heldRows() const { return m_held; }
    void commit() { m_connection.commit(); }

private:
    data::Connection m_connection;
    int m_held = 0;
};

struct Case {
    const char* name;
    QString held;          // the other session's update
    QStringList steps;     // up to the step whose box says the row is locked
    QStringList retried;   // after the other session has committed
    QString stored;        // a query of one value that the retried work stores
    QString expected;      // that value
};

QStringList newBillWith(const char* code)
{
    return {QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
            QStringLiteral(R"({"type":"C001"})"), QStringLiteral(R"({"key":"Enter"})"),
            QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"), QStringLiteral(R"({"type":"%1"})").arg(QLatin1String(code)),
            QStringLiteral(R"({"key":"Enter"})")};
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<Case> cases()
{
    const QString question = QStringLiteral(R"({"message":"確認更新單品價格..","answer":"yes"})");
    std::vector<Case> all;
    {
        Case c{"PriceWriteBack", QStringLiteral("UPDATE PRODUCT SET CHG_TIME = 'held' WHERE PROD_ID = 'A0005'"), {}, {},
               QStringLiteral("SELECT SALE_PRICE FROM PRODUCT WHERE PROD_ID = 'A0005'"), QStringLiteral("120")};
        c.steps << kWindowUp << newBillWith("A0005") << QStringLiteral(R"({"key":"Ctrl+W"})")
                << QStringLiteral(R"({"expect":{"widget":"FormPriceReSet","title":"價格回存"}})")
                << QStringLiteral(R"({"focus":"DBEdit4"})") << QStringLiteral(R"({"key":"Enter"})")
                << QStringLiteral(R"({"type":"120"})") << QStringLiteral(R"({"click":"bsSkinButton1"})") << question
                << lockedBox();
        c.retried << QStringLiteral(R"({"expect":{"widget":"Edit1","text":"120"}})")
                  << QStringLiteral(R"({"expect":{"widget":"FormPriceReSet","visible":true}})")
                  << QStringLiteral(R"({"wait_ms":1000})") << QStringLiteral(R"({"click":"bsSkinButton1"})")
                  << question << QStringLiteral(R"({"expect":{"widget":"FormOrvane","visible":true}})");
        all.push_back(c);
    }
    {
        // The window opens on the first stored bill; its header row is held.
        Case c{"SaveOfAStoredBill",
               QStringLiteral("UPDATE ADMINISTER_MASTER SET NOTE = 'held' WHERE MASTERBILLID = "
                              "(SELECT MIN(MASTERBILLID) FROM ADMINISTER_MASTER)"),
               {}, {},
               QStringLiteral("SELECT FIRST 1 V_QTY FROM ADMINISTER_SUB WHERE MASTERBILLID = "
                              "(SELECT MIN(MASTERBILLID) FROM ADMINISTER_MASTER) ORDER BY KEYINTIME"),
               QStringLiteral("7")};
        c.steps << kWindowUp << QStringLiteral(R"({"key":"F7"})")
                << QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_QTY"}})")
                << QStringLiteral(R"({"type":"7"})") << QStringLiteral(R"({"key":"Enter"})")
                << QStringLiteral(R"({"key":"F8"})") << lockedBox();
        c.retried << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_QTY"},"text":"7.00"}})")
                  << QStringLiteral(R"({"wait_ms":1000})") << QStringLiteral(R"({"key":"F8"})") << kBrowsing;
        all.push_back(c);
    }
    {
        // Today's counter row is held: the new bill's number cannot be drawn until it is free.
        Case c{"NumberDraw",
               QStringLiteral("UPDATE TEMP_ADMINIID SET LAST_ID = LAST_ID WHERE BILL_DATE = '%1'").arg(today()),
               {}, {},
               QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE BILL_DATE = '%1'").arg(today()),
               QStringLiteral("1")};
        c.steps << kWindowUp << newBillWith("A0001") << QStringLiteral(R"({"key":"F8"})") << lockedBox();
        c.retried << QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"WAIT"}})")
                  << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"TEMPPRODID"},"text":"A0001"}})")
                  << QStringLiteral(R"({"wait_ms":1000})") << QStringLiteral(R"({"key":"F8"})") << kBrowsing;
        all.push_back(c);
    }
    return all;
}

class LockedRows : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        // The shortest wait the entry allows keeps the runs short.
        QFile entry(QDir(hostFolder()).filePath(QStringLiteral("dbxconnections.ini")));
        ASSERT_TRUE(entry.open(QIODevice::Append));
        entry.write(QStringLiteral("LockTimeout=%1\n").arg(data::ConnectionParams::kMinLockTimeoutSeconds).toUtf8());
        entry.close();
        // Today's counter row, for the number draw's other session to hold.
        hosttest::HostDatabase db(hostFolder(), hosttest::HostDatabase::Via::Settings);
        db.execute(QStringLiteral("UPDATE OR INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('%1', 1) "
                                  "MATCHING (BILL_DATE)")
                       .arg(today()));
    }
    static void TearDownTestSuite()
    {
        QProcess stop;
        stop.start(QDir(hostFolder()).filePath(QStringLiteral("orvane-engine")), {QStringLiteral("stop")});
        stop.waitForFinished(kRunTimeoutMs);
    }
};

TEST_P(LockedRows, ClerkIsToldKeepsTheInputAndSucceedsOnRetry)
{
    const Case& c = GetParam();
    OtherSession other(c.held);
    ASSERT_EQ(other.heldRows(), 1);

    const QStringList steps = c.steps + c.retried;
    const int commitAfter = int(c.steps.size());   // the step that answered the box saying the row is locked
    QTemporaryDir elsewhere;
    QFile script(elsewhere.filePath(QStringLiteral("script.jsonl")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(steps.join(u'\n').toUtf8());
    script.close();
    QProcess host;
    host.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QDir(hostFolder()).filePath(QStringLiteral("orvane-host")), {QStringLiteral("--script"), script.fileName()});
    ASSERT_TRUE(host.waitForStarted());
    QByteArray output;
    bool committed = false;
    while (host.state() == QProcess::Running && !committed) {
        host.waitForReadyRead(200);
        output += host.readAllStandardOutput();
        if (output.contains(QStringLiteral("{\"step\":%1,\"ok\":true").arg(commitAfter).toUtf8())) {
            other.commit();
            committed = true;
        }
    }
    if (!host.waitForFinished(kRunTimeoutMs)) {
        host.kill();
        host.waitForFinished();
    }
    output += host.readAllStandardOutput();
    EXPECT_TRUE(committed) << "the clerk was never told the row is locked";
    ASSERT_EQ(host.exitCode(), 0) << output.toStdString() << host.readAllStandardError().toStdString();

    hosttest::HostDatabase db(hostFolder(), hosttest::HostDatabase::Via::Settings);
    EXPECT_EQ(db.scalar(c.stored).toString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Window, LockedRows, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
