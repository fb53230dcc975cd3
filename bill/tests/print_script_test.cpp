// Printing from the bill window through the scripted driver: F2 and "列印F2" start the report program with the
// form name and the bill number, not while its window is open, not without the print right; the host folder's path
// holds a blank.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"
#include "platform/TopWindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/print host");
}

QString inHost(const char* name)
{
    return QDir(hostFolder()).filePath(QString::fromLatin1(name));
}

QString runFolder()
{
    return orvane::platform::runFolderFor(hostFolder());
}

using Calls = QList<QStringList>;

// The calls the stand-in recorded so far.
Calls recordedCalls()
{
    Calls calls;
    QFile file(inHost("report-calls.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList args;
        for (const auto& value : QJsonDocument::fromJson(line).array())
            args << value.toString();
        calls << args;
    }
    return calls;
}

// The report program runs detached: its record may follow the host's exit by a moment.
Calls waitForCalls(qsizetype count)
{
    QElapsedTimer waited;
    waited.start();
    while (recordedCalls().size() < count && waited.elapsed() < 30000)
        QThread::msleep(20);
    return recordedCalls();
}

// Readable in a failed expectation.
std::string textOf(const Calls& calls)
{
    QStringList lines;
    for (const QStringList& call : calls)
        lines << QLatin1Char('[') + call.join(QStringLiteral("] [")) + QLatin1Char(']');
    return lines.join(u'\n').toStdString();
}

const QStringList kFirstBill{QStringLiteral("FormOrvane"), QStringLiteral("202506020001")};
const QStringList kSecondBill{QStringLiteral("FormOrvane"), QStringLiteral("202506020002")};

// The processes running the host folder's Kavrel.exe.
QList<qint64> reportProcesses()
{
    QList<qint64> pids;
    const QString program = QFileInfo(inHost("Kavrel.exe")).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() == program)
            pids << pid;
    }
    return pids;
}

// A report program that holds its window open until it is ended.
class OpenReport {
public:
    OpenReport()
    {
        m_process.start(inHost("Kavrel.exe"), {QStringLiteral("--hold")});
        m_process.waitForReadyRead(30000);
        m_ready = m_process.readLine().trimmed() == "ready";
    }
    ~OpenReport()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool isReady() const { return m_ready; }
    // Ends without closing its window: the announcement stays behind, unlocked.
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

class PrintScript : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(hostFolder().contains(u' '));
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
        data::prepareFirebirdEnvironment(hostFolder());
        QFile power(inHost("Power.dat"));
        ASSERT_TRUE(power.open(QIODevice::ReadOnly));
        s_power = power.readAll();
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder()));
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(REPORT_STUB_PATH), inHost("Kavrel.exe")));
        writePower(s_power);
        QFile::remove(inHost("report-calls.jsonl"));
    }

    static void writePower(const QByteArray& content)
    {
        QFile power(inHost("Power.dat"));
        ASSERT_TRUE(power.open(QIODevice::WriteOnly | QIODevice::Truncate));
        power.write(content);
    }

    // The steps run once the window is up; the window is closed after them.
    static void runSteps(const QStringList& steps)
    {
        QStringList script{QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})")};
        script << steps << QStringLiteral(R"({"close":true})");
        const hosttest::HostRun run = hosttest::runHost(hostFolder(), script);
        EXPECT_EQ(run.exitCode, 0) << hosttest::outputOf(run);
    }

    static inline QByteArray s_power;
};

} // namespace

TEST_F(PrintScript, F2AndThePrintButtonHandTheCurrentBillToTheReportProgram)
{
    runSteps({
        QStringLiteral(R"({"key":"F2"})"),
        QStringLiteral(R"({"click":"dbSBtnNext"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020002"}})"),
        QStringLiteral(R"({"expect":{"widget":"SpeedButton2","text":"列印F2"}})"),
        QStringLiteral(R"({"click":"SpeedButton2"})"),
    });
    Calls calls = waitForCalls(2);
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(textOf(calls), textOf({kFirstBill, kSecondBill}));
}

TEST_F(PrintScript, NotStartedAgainWhileTheReportWindowIsOpen)
{
    {
        OpenReport report;
        ASSERT_TRUE(report.isReady());
        runSteps({QStringLiteral(R"({"key":"F2"})"), QStringLiteral(R"({"click":"SpeedButton2"})")});
        // A report program whose process is gone no longer counts, though its announcement is left behind.
        report.crash();
    }
    runSteps({QStringLiteral(R"({"key":"F2"})")});
    EXPECT_EQ(textOf(waitForCalls(1)), textOf({kFirstBill}));
}

TEST_F(PrintScript, WithoutThePrintRightNothingStarts)
{
    QByteArray refused = s_power;
    refused.replace(R"(S_PRINT="1")", R"(S_PRINT="0")");
    ASSERT_NE(refused, s_power);
    writePower(refused);
    runSteps({
        QStringLiteral(R"({"key":"F2"})"),
        QStringLiteral(R"({"message":"權限不足...!","answer":"ok"})"),
        QStringLiteral(R"({"click":"SpeedButton2"})"),
        QStringLiteral(R"({"message":"權限不足...!","answer":"ok"})"),
    });
    // With the right again, one call arrives: none came from the refused ones before it.
    writePower(s_power);
    runSteps({QStringLiteral(R"({"key":"F2"})")});
    EXPECT_EQ(textOf(waitForCalls(1)), textOf({kFirstBill}));
}

TEST_F(PrintScript, TheRealReportProgramOpensOnceForTheCurrentBill)
{
    ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_BINARY_DIR "/bin/Kavrel.exe"), inHost("Kavrel.exe")));
    ASSERT_TRUE(reportProcesses().isEmpty());
    runSteps({QStringLiteral(R"({"key":"F2"})")});
    QElapsedTimer waited;
    waited.start();
    while (!orvane::platform::topLevelWindowExists(runFolder(), {}, QStringLiteral("TFormKavrel"))
           && waited.elapsed() < 30000)
        QThread::msleep(50);
    EXPECT_TRUE(orvane::platform::topLevelWindowExists(runFolder(), {}, QStringLiteral("TFormKavrel")));

    runSteps({QStringLiteral(R"({"key":"F2"})")});
    const QList<qint64> running = reportProcesses();
    EXPECT_EQ(running.size(), 1);
    for (const qint64 pid : running)
        ::kill(pid_t(pid), SIGKILL);
}

TEST_F(PrintScript, AnEmptyBillListHandsOnlyTheFormName)
{
    {
        hosttest::HostDatabase db(hostFolder());
        db.execute(QStringLiteral("delete from ADMINISTER_MASTER"));
    }
    runSteps({QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":""}})"), QStringLiteral(R"({"key":"F2"})")});
    EXPECT_EQ(textOf(waitForCalls(1)), textOf({{QStringLiteral("FormOrvane")}}));
}
