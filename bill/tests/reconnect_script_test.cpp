// A bill typed while the database server is stopped and started again: through the real window, on a loopback
// server that the test restarts while the host is held still, and through the window's wiring alone.
#include "BillFixture.h"
#include "bill/Texts.h"
#include "bill/rules/BillNumbering.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/SqlProvider.h"
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include <QByteArray>
#include <algorithm>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kServerScript = ORVANE_SOURCE_DIR "/scripts/firebird-server";
constexpr int kStepTimeoutMs = 120000;

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/reconnect-host");
}

QString serverFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/reconnect-server");
}

// A port nobody listens on now, picked by the system.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

class LoopbackServer {
public:
    LoopbackServer() : m_port(freePort())
    {
        // A throwaway password for this run only.
        m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    }
    ~LoopbackServer() { run(QStringLiteral("stop")); }

    bool run(const QString& command)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_SERVER_PORT"), QString::number(m_port));
        env.insert(QStringLiteral("ORVANE_SERVER_PASSWORD"), m_password);
        process.setProcessEnvironment(env);
        process.start(QString::fromLatin1(kServerScript), {command, serverFolder()});
        const bool ok = process.waitForFinished(kStepTimeoutMs) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        m_errors = process.readAllStandardError();
        return ok;
    }

    int port() const { return m_port; }
    const QString& password() const { return m_password; }
    const QByteArray& errors() const { return m_errors; }

private:
    int m_port;
    QString m_password;
    QByteArray m_errors;
};

// The demo database served by the loopback server, named so in the installation's connection entry.
// Where the second bill's line stands when the server goes: posted, or still being edited.
enum class Line { Posted, Editing };

class ServerInstallation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
    }

    void SetUp() override
    {
        ASSERT_NE(server.port(), 0);
        ASSERT_TRUE(server.run(QStringLiteral("start"))) << server.errors().toStdString();
        // The server runs as its own user: the file must be its.
        QFile::remove(database());
        ASSERT_TRUE(QFile::copy(hosttest::databaseIn(hostFolder()), database()));
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("firebird:firebird"), database()});
        ASSERT_TRUE(chown.waitForFinished() && chown.exitCode() == 0);

        QFile entry(QDir(hostFolder()).filePath(QStringLiteral("dbxconnections.ini")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        entry.write(QStringLiteral("[Velmar]\nDatabase=localhost/%1:%2\nUser_Name=SYSDBA\nPassword=%3\nSQLDialect=3\n")
                        .arg(server.port())
                        .arg(database(), server.password())
                        .toUtf8());
    }

    static int billCount()
    {
        hosttest::HostDatabase db(hostFolder(), hosttest::HostDatabase::Via::Settings);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt();
    }

    // Both bills of the script are stored, the second with its one line, each under a number of today's.
    static void expectSecondBillStoredWhole(int before)
    {
        EXPECT_EQ(billCount(), before + 2);
        hosttest::HostDatabase db(hostFolder(), hosttest::HostDatabase::Via::Settings);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        const QList<hosttest::Row> bills = db.rows(
            QStringLiteral("SELECT MASTERBILLID FROM ADMINISTER_MASTER WHERE BILL_DATE = :ID ORDER BY MASTERBILLID"),
            today);
        ASSERT_GE(bills.size(), 2);
        const QString number = bills.last().value(QStringLiteral("MASTERBILLID")).toString();
        EXPECT_TRUE(number.startsWith(QString(today).remove(u'/'))) << number.toStdString();
        const QList<hosttest::Row> lines =
            db.rows(QStringLiteral("SELECT PROD_ID FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().value(QStringLiteral("PROD_ID")).toString(), QStringLiteral("A0001"));
    }

    static QString database() { return QDir(serverFolder()).filePath(QStringLiteral("orvane.fdb")); }

    // A bill saved, a second typed; the server restarts, then F8 must store the second bill whole.
    void restartThenSave(Line line);

    LoopbackServer server;
};

// Runs the script; when the step numbered `restartAfter` has been reported, stops the host, stops and starts the
// server and lets the host go on (the step after it must give the test time to stop the host: a wait).
hosttest::HostRun runRestartingServer(LoopbackServer& server, const QStringList& steps, int restartAfter)
{
    hosttest::HostRun run;
    QTemporaryDir elsewhere;
    QFile script(elsewhere.filePath(QStringLiteral("script.jsonl")));
    if (!script.open(QIODevice::WriteOnly))
        return run;
    script.write(steps.join(QLatin1Char('\n')).toUtf8());
    script.close();

    QProcess host;
    host.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(hostFolder() + QStringLiteral("/orvane-host"), {QStringLiteral("--script"), script.fileName()});
    host.waitForStarted();
    QByteArray output;
    bool restarted = false;
    while (host.state() != QProcess::NotRunning && !restarted) {
        host.waitForReadyRead(1000);
        output += host.readAllStandardOutput();
        if (output.contains(QStringLiteral("{\"step\":%1,").arg(restartAfter).toUtf8())) {
            ::kill(pid_t(host.processId()), SIGSTOP);
            restarted = server.run(QStringLiteral("stop")) && server.run(QStringLiteral("start"));
            ::kill(pid_t(host.processId()), SIGCONT);
            if (!restarted)
                ADD_FAILURE() << "restart: " << server.errors().toStdString();
            restarted = true;
        }
    }
    if (!host.waitForFinished(kStepTimeoutMs)) {
        host.kill();
        host.waitForFinished();
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.rawOutput = output + host.readAllStandardOutput();
    run.errors = host.readAllStandardError();
    return run;
}

const QString kWindowUp = QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})");

// A new bill for C001 with one line of A0001.
const QStringList kBillTyped{
    QStringLiteral(R"({"key":"F5"})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"WAIT"}})"),
    QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
    QStringLiteral(R"({"type":"C001"})"),
    QStringLiteral(R"({"key":"Enter"})"),
    QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"),
    QStringLiteral(R"({"type":"A0001"})"),
    QStringLiteral(R"({"key":"Enter"})"),
};
// A first bill saved, so that both connections hold their attachments and prepared statements, then a second one
// typed; its line posted (the cursor moved to a new line and back) or still being edited.
QStringList billSavedThenAnotherTyped(Line line)
{
    QStringList steps{kWindowUp};
    steps << kBillTyped << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")
          << QStringLiteral(R"({"focus":"bsSkinDBGrid1"})") << kBillTyped;
    if (line == Line::Posted)
        steps << QStringLiteral(R"({"key":"Down"})") << QStringLiteral(R"({"key":"Up"})");
    return steps;
}

// The database servers of an installation: the server processes whose lock folder is the installation's own (found
// by what they run and where, not by a pid file, which may name anything).
QList<pid_t> serversOf(const QString& folder)
{
    // The installation's server sees its folder under another name in a mount namespace of its own; the engine
    // names the folder in the server's environment.
    const QByteArray lock = "ORVANE_ENGINE_FOLDER=" + QFile::encodeName(QDir(folder).canonicalPath());
    QList<pid_t> servers;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) != QStringLiteral("/usr/sbin/firebird"))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(lock))
            servers << pid_t(pid);
    }
    return servers;
}

// The parent of a process, 0 when it is gone (or a zombie).
pid_t liveParentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after its last ')'.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields.at(0) == "Z")
        return 0;
    return pid_t(fields.at(1).toInt());
}

QString engineHostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/reconnect-engine-host");
}

bool ensureEngine(const QString& folder)
{
    QProcess ensure;
    ensure.start(QDir(folder).filePath(QStringLiteral("orvane-engine")), {QStringLiteral("ensure")});
    return ensure.waitForFinished(kStepTimeoutMs) && ensure.exitStatus() == QProcess::NormalExit
           && ensure.exitCode() == 0;
}

// Who starts the killed server again before F8: the next program of the installation, or the window itself when it
// attaches anew.
enum class Restarter { NextProgram, Window };

} // namespace

void ServerInstallation::restartThenSave(Line line)
{
    QStringList steps = billSavedThenAnotherTyped(line);
    const int restartAfter = int(steps.size());
    steps << QStringLiteral(R"({"wait_ms":3000})")
          << QStringLiteral(R"({"focus":"bsSkinDBGrid1"})")
          << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");
    const int before = billCount();
    const hosttest::HostRun r = runRestartingServer(server, steps, restartAfter);
    ASSERT_EQ(r.exitCode, 0) << hosttest::outputOf(r);
    expectSecondBillStoredWhole(before);
}

// The first statement of F8 (the bill date's counter row, on the writing connection) meets the restarted server:
// it had not reached the server, so it runs again on a new attachment, and the same F8 stores the bill whole, under
// one number. Before, that F8 showed "Error reading data from the connection." and every later one failed too.
TEST_F(ServerInstallation, BillTypedAcrossARestartIsStoredByTheNextF8)
{
    restartThenSave(Line::Posted);
}

// A line still being edited is posted first, and its look-up meets the restart: both connections attach anew
// there, and the first F8 stores the bill.
TEST_F(ServerInstallation, LineLookUpThatMeetsTheRestartLetsTheSameF8StoreTheBill)
{
    restartThenSave(Line::Editing);
}

// A stored bill edited after the restart: a second line's look-up meets the restart first (the reading connection
// attaches anew there), then F8 starts the save's transaction on the writing connection, whose attachment died with
// the same server. Starting a transaction has no effect on the server, so it starts again on a new attachment and
// that one F8 stores the bill with both lines. Before, the loss of the writing connection went unnoticed until the
// save's transaction failed, and F8 only said to save again.
TEST_F(ServerInstallation, StoredBillEditedAcrossARestartWithALookUpIsStoredByOneF8)
{
    QStringList steps{kWindowUp};
    steps << kBillTyped << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");
    const int restartAfter = int(steps.size());
    steps << QStringLiteral(R"({"wait_ms":3000})") << QStringLiteral(R"({"key":"F7"})")
          << QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_QTY"}})")
          << QStringLiteral(R"({"key":"Down"})") << QStringLiteral(R"({"type":"A0001"})")
          << QStringLiteral(R"({"key":"Enter"})")
          << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":1,"field":"TEMPPRODID"},"text":"A0001"}})")
          << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");
    const int before = billCount();
    const hosttest::HostRun r = runRestartingServer(server, steps, restartAfter);
    ASSERT_EQ(r.exitCode, 0) << hosttest::outputOf(r);
    EXPECT_EQ(billCount(), before + 1);
    hosttest::HostDatabase db(hostFolder(), hosttest::HostDatabase::Via::Settings);
    const QString number =
        db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM ADMINISTER_MASTER WHERE BILL_DATE = :ID"),
                  QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")))
            .toString();
    const QList<hosttest::Row> lines = db.rows(
        QStringLiteral("SELECT PROD_ID FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID ORDER BY KEYINTIME"), number);
    ASSERT_EQ(lines.size(), 2) << number.toStdString();
    EXPECT_EQ(lines.at(0).value(QStringLiteral("PROD_ID")).toString(), QStringLiteral("A0001"));
    EXPECT_EQ(lines.at(1).value(QStringLiteral("PROD_ID")).toString(), QStringLiteral("A0001"));
}

// The reading connection reconnects by itself: a look-up after the restart finds the customer.
TEST_F(ServerInstallation, LookUpsGoOnAfterARestart)
{
    QStringList steps = billSavedThenAnotherTyped(Line::Editing);
    steps << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})")
          << QStringLiteral(R"({"focus":"bsSkinDBGrid1"})") << QStringLiteral(R"({"key":"F5"})");
    const int restartAfter = int(steps.size());
    steps << QStringLiteral(R"({"wait_ms":3000})")
          << QStringLiteral(R"({"focus":"wwDBLookupCombo1"})") << QStringLiteral(R"({"type":"C001"})")
          << QStringLiteral(R"({"key":"Enter"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","text":"大安商行"}})");
    const hosttest::HostRun r = runRestartingServer(server, steps, restartAfter);
    EXPECT_EQ(r.exitCode, 0) << hosttest::outputOf(r);
}

// The save itself is the first to meet the restarted server (a stored bill edited: nothing else runs before its
// transaction): the transaction starts again on a new attachment, and that first post stores the bill whole over the
// stored one, with nothing to tell the user.
TEST(ServerRestart, SaveThatMeetsTheRestartFirstStoresTheBillAtOnce)
{
    LoopbackServer server;
    ASSERT_NE(server.port(), 0);
    ASSERT_TRUE(server.run(QStringLiteral("start"))) << server.errors().toStdString();
    qputenv("ORVANE_TEST_SERVER", QStringLiteral("localhost/%1").arg(server.port()).toUtf8());
    qputenv("ORVANE_SERVER_PASSWORD", server.password().toUtf8());
    billtest::BillFixture f;
    qunsetenv("ORVANE_TEST_SERVER");

    f.newBillWithLine();
    f.master.post();
    const QString number = f.master.fieldByName(QStringLiteral("MASTERBILLID")).asString();
    f.master.edit();
    f.master.fieldByName(QStringLiteral("NOTE")).setValue(QStringLiteral("typed across the restart"));

    ASSERT_TRUE(server.run(QStringLiteral("stop")) && server.run(QStringLiteral("start")))
        << server.errors().toStdString();
    f.messages.shown.clear();
    ASSERT_NO_THROW(f.master.post()) << f.messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'|').toStdString();
    EXPECT_FALSE(f.master.isEditing());
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT NOTE FROM ADMINISTER_MASTER WHERE MASTERBILLID = '%1'").arg(number))
                  .toString(),
              QStringLiteral("typed across the restart"));
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_SUB WHERE MASTERBILLID = '%1'").arg(number)),
              1);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_MASTER")), 1);
}

// The server goes while the save of a new bill is inside its transaction (its header insert waits on another
// session's uncommitted row under the same number): the loss is reported, the bill stays as typed, and the next
// post stores it under the number already drawn; one number is used for both attempts.
TEST(ServerRestart, LossInsideTheSaveIsReportedAndTheNextPostKeepsTheNumber)
{
    LoopbackServer server;
    ASSERT_TRUE(server.run(QStringLiteral("start"))) << server.errors().toStdString();
    qputenv("ORVANE_TEST_SERVER", QStringLiteral("localhost/%1").arg(server.port()).toUtf8());
    qputenv("ORVANE_SERVER_PASSWORD", server.password().toUtf8());
    billtest::BillFixture f;
    qunsetenv("ORVANE_TEST_SERVER");

    const QString date = QStringLiteral("2005/03/29");
    f.newBillWithLine();
    const int next = f.counter(date);
    const QString number = bill::formatBillNumber(date, next);
    data::Connection other(QStringLiteral("other session"), data::Connection::Role::Writing);
    other.setParamsSource([p = f.db.params()] { return p; });
    other.startTransaction();
    data::Query hold(other, QStringLiteral("hold"));
    hold.setSql(QStringLiteral("INSERT INTO ADMINISTER_MASTER (MASTERBILLID) VALUES (:ID)"));
    hold.setParam(QStringLiteral("ID"), number);
    hold.execute();

    // Well inside the save's wait for the held number (the entry's lock timeout, 5 s by default).
    bool restarted = false;
    std::thread restart([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        restarted = server.run(QStringLiteral("stop")) && server.run(QStringLiteral("start"));
    });
    f.messages.shown.clear();
    try {
        f.master.post();
        ADD_FAILURE() << "the save went through without its server";
    } catch (const data::Abort&) {
        EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("warning:") + bill::texts::kConnectionLost});
    } catch (const data::DbError& e) {
        // The window attached anew before the server was back: that failure is what the clerk sees instead.
        EXPECT_FALSE(e.isConnectionLost()) << e.what();
    }
    restart.join();
    ASSERT_TRUE(restarted) << server.errors().toStdString();
    EXPECT_TRUE(f.master.isEditing());

    f.messages.shown.clear();
    ASSERT_NO_THROW(f.master.post()) << f.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(f.master.fieldByName(QStringLiteral("MASTERBILLID")).asString(), number);
    EXPECT_EQ(f.counter(date), next + 1);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_SUB WHERE MASTERBILLID = '%1'").arg(number)),
              1);
}

// A list read in packets whose cursor dies with the server keeps the rows it has read and does not crash; opened
// again it reads every row, through statements prepared afresh on a new attachment.
TEST(ServerRestart, ListWhoseCursorDiedKeepsItsRowsAndReadsAgainWhenOpened)
{
    LoopbackServer server;
    ASSERT_TRUE(server.run(QStringLiteral("start"))) << server.errors().toStdString();
    qputenv("ORVANE_TEST_SERVER", QStringLiteral("localhost/%1").arg(server.port()).toUtf8());
    qputenv("ORVANE_SERVER_PASSWORD", server.password().toUtf8());
    testsupport::TestDatabase db;
    qunsetenv("ORVANE_TEST_SERVER");
    QString rows;
    for (int i = 1; i <= 10; ++i)
        rows += QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E%1', 'n%1')\n;\n")
                    .arg(i, 2, 10, QLatin1Char('0'));
    db.execute(rows);

    data::Connection reading(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    reading.setParamsSource([params = db.params()] { return params; });
    data::Dataset list(QStringLiteral("CDS_Emp"));
    list.setProvider(std::make_shared<data::SqlProvider>(reading));
    list.setCommandText(QStringLiteral("select EMPLOYEE_ID, EMPLOYEE_NAME from EMPLOYEE order by EMPLOYEE_ID"));
    list.setPacketRecords(3);
    list.open();
    ASSERT_EQ(list.recordCount(), 3);

    ASSERT_TRUE(server.run(QStringLiteral("stop")) && server.run(QStringLiteral("start")))
        << server.errors().toStdString();
    try {
        list.fetchAll();
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    ASSERT_GE(list.recordCount(), 3);
    list.first();
    EXPECT_EQ(list.fieldByName(QStringLiteral("EMPLOYEE_ID")).asString(), QStringLiteral("E01"));
    EXPECT_FALSE(list.canFetchMore());

    list.close();
    list.setPacketRecords(0);
    list.open();
    EXPECT_EQ(list.recordCount(), 10);
}

// The reading connection finds the server gone while the writing one is inside a transaction: the writing
// connection's next statement reports the loss instead of running on outside the transaction, and nothing of the
// transaction is stored.
TEST(ServerRestart, TransactionLostWithItsServerLetsNoLaterStatementRunOutsideIt)
{
    LoopbackServer server;
    ASSERT_TRUE(server.run(QStringLiteral("start"))) << server.errors().toStdString();
    qputenv("ORVANE_TEST_SERVER", QStringLiteral("localhost/%1").arg(server.port()).toUtf8());
    qputenv("ORVANE_SERVER_PASSWORD", server.password().toUtf8());
    testsupport::TestDatabase db;
    qunsetenv("ORVANE_TEST_SERVER");
    const auto params = [p = db.params()] { return p; };
    data::Connection reading(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    data::Connection writing(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
    reading.setParamsSource(params);
    writing.setParamsSource(params);
    data::Query read(reading, QStringLiteral("SQLQuery1"));
    data::Query write(writing, QStringLiteral("SQL_Sub"));
    const QString insert = QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID) VALUES (:ID)");
    const QString count = QStringLiteral("SELECT COUNT(*) AS N FROM EMPLOYEE");
    read.setSql(count);
    read.open();
    read.close();

    writing.startTransaction();
    write.setSql(insert);
    write.setParam(QStringLiteral("ID"), QStringLiteral("E1"));
    write.execute();
    ASSERT_TRUE(server.run(QStringLiteral("stop")) && server.run(QStringLiteral("start")))
        << server.errors().toStdString();
    read.setSql(count);
    read.open();   // runs again on a new attachment
    EXPECT_EQ(read.asInteger(QStringLiteral("N")), 0);
    read.close();

    write.setSql(insert);
    write.setParam(QStringLiteral("ID"), QStringLiteral("E2"));
    try {
        write.execute();
        ADD_FAILURE() << "the statement ran outside its lost transaction";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    EXPECT_FALSE(writing.inTransaction());
    read.setSql(count);
    read.open();
    EXPECT_EQ(read.asInteger(QStringLiteral("N")), 0);
}

// The installation's own server is SIGKILLed while a bill is typed (after a first one was saved, so both connections
// hold attachments to it). The server comes back through orvane-engine ensure, run by the next program of the
// installation or by the window's own reconnection, and the next F8 stores the typed bill whole.
class EngineInstallation : public ::testing::TestWithParam<Restarter> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(engineHostFolder(), QStringLiteral("demo")));
    }
    // The server would outlive the suite until it is idle; a folder laid out again must not meet it.
    static void TearDownTestSuite()
    {
        QProcess stop;
        stop.start(QDir(engineHostFolder()).filePath(QStringLiteral("orvane-engine")), {QStringLiteral("stop")});
        stop.waitForFinished(kStepTimeoutMs);
    }
};

TEST_P(EngineInstallation, BillTypedWhileTheServerIsKilledIsStoredByTheNextF8)
{
    const QString folder = engineHostFolder();
    const auto billCount = [&folder] {
        hosttest::HostDatabase db(folder, hosttest::HostDatabase::Via::Settings);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt();
    };
    const int before = billCount();
    QStringList steps = billSavedThenAnotherTyped(Line::Posted);
    const int killAfter = int(steps.size());
    steps << QStringLiteral(R"({"wait_ms":3000})") << QStringLiteral(R"({"focus":"bsSkinDBGrid1"})")
          << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");

    QTemporaryDir elsewhere;
    QFile script(elsewhere.filePath(QStringLiteral("script.jsonl")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(steps.join(QLatin1Char('\n')).toUtf8());
    script.close();
    QProcess host;
    host.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QDir(folder).filePath(QStringLiteral("orvane-host")), {QStringLiteral("--script"), script.fileName()});
    ASSERT_TRUE(host.waitForStarted());
    QByteArray output;
    bool killed = false;
    while (host.state() != QProcess::NotRunning && !killed) {
        host.waitForReadyRead(1000);
        output += host.readAllStandardOutput();
        if (!output.contains(QStringLiteral("{\"step\":%1,").arg(killAfter).toUtf8()))
            continue;
        ::kill(pid_t(host.processId()), SIGSTOP);
        const QList<pid_t> servers = serversOf(folder);
        EXPECT_EQ(servers.size(), 1);
        QList<pid_t> supervisors;
        for (const pid_t server : servers) {
            supervisors << liveParentOf(server);
            ::kill(server, SIGKILL);
        }
        // The supervisor either starts a new server itself or ends with the one it ran: wait for either, so that
        // the restart below does not race an ending supervisor.
        const auto settled = [&] {
            const QList<pid_t> now = serversOf(folder);
            if (!now.isEmpty() && std::none_of(now.begin(), now.end(), [&](pid_t p) { return servers.contains(p); }))
                return true;
            return std::none_of(supervisors.begin(), supervisors.end(), [](pid_t p) { return liveParentOf(p) != 0; });
        };
        for (int i = 0; i < 400 && !settled(); ++i)
            QThread::msleep(50);
        EXPECT_TRUE(settled());
        if (GetParam() == Restarter::NextProgram) {
            EXPECT_TRUE(ensureEngine(folder));
        }
        ::kill(pid_t(host.processId()), SIGCONT);
        killed = true;
    }
    if (!host.waitForFinished(kStepTimeoutMs)) {
        host.kill();
        host.waitForFinished();
    }
    output += host.readAllStandardOutput();
    EXPECT_TRUE(killed);
    ASSERT_EQ(host.exitCode(), 0) << output.toStdString() << host.readAllStandardError().toStdString();
    EXPECT_EQ(billCount(), before + 2);
    EXPECT_EQ(serversOf(folder).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Restarted, EngineInstallation, ::testing::Values(Restarter::NextProgram, Restarter::Window),
                         [](const ::testing::TestParamInfo<Restarter>& info) {
                             return info.param == Restarter::NextProgram ? std::string("ByTheNextProgram")
                                                                         : std::string("ByTheWindow");
                         });
