// Every program of an installation ended by SIGTERM or SIGINT while its window is up: it ends as on a normal quit,
// with its usual status, leaves no announcement in run/, saves nothing that was being entered and loses nothing
// stored.
#include "support/HostFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

constexpr int kReadyTimeoutMs = 60000;
// Far beyond what ending takes; only a program that does not end at all meets it.
constexpr int kEndTimeoutMs = 30000;

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/termination-host");
}

QString runFolder()
{
    return QDir(hostFolder()).filePath(QStringLiteral("run"));
}

QStringList runEntries()
{
    return QDir(runFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

// What is stored, summed up: a change to any stored bill or a bill saved shows here.
QString storedBills()
{
    hosttest::HostDatabase db(hostFolder(), hosttest::HostDatabase::Via::Settings);
    return db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM ADMINISTER_MASTER) || '/' ||"
                                    " (SELECT COUNT(*) FROM ADMINISTER_SUB) || '/' ||"
                                    " (SELECT SUM(TOTAL_MONEY) FROM ADMINISTER_MASTER) || '/' ||"
                                    " (SELECT SUM(QTY) FROM ADMINISTER_SUB) FROM RDB$DATABASE"))
        .toString();
}

const QString kWindowUp = QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})");

enum class Program { Host, HostWithoutScript, Kavrel, Mendrin };

struct Case {
    const char* name;
    Program program;
    QStringList script;   // the host's steps up to the moment of the signal
};

// The host with a new bill being typed, with a stored bill being edited, with the price write-back dialog open
// over a bill, and without a driver script at all; the report program's preview; the sales-history viewer.
const QList<Case>& cases()
{
    static const QList<Case> all{
        {"HostTypingANewBill", Program::Host,
         {kWindowUp, QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
          QStringLiteral(R"({"type":"C001"})"), QStringLiteral(R"({"key":"Enter"})"),
          QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"), QStringLiteral(R"({"type":"A0001"})"),
          QStringLiteral(R"({"key":"Enter"})")}},
        {"HostEditingAStoredBill", Program::Host,
         {kWindowUp, QStringLiteral(R"({"key":"F7"})"),
          QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_QTY"}})"),
          QStringLiteral(R"({"type":"7"})"), QStringLiteral(R"({"key":"Enter"})")}},
        {"HostWithADialogOpen", Program::Host,
         {kWindowUp, QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
          QStringLiteral(R"({"type":"C001"})"), QStringLiteral(R"({"key":"Enter"})"),
          QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"), QStringLiteral(R"({"type":"A0005"})"),
          QStringLiteral(R"({"key":"Enter"})"), QStringLiteral(R"({"key":"Ctrl+W"})"),
          QStringLiteral(R"({"expect":{"widget":"FormPriceReSet","title":"價格回存"}})")}},
        {"HostWithoutScript", Program::HostWithoutScript, {}},
        {"ReportPreview", Program::Kavrel, {}},
        {"SalesHistoryViewer", Program::Mendrin, {}},
    };
    return all;
}

struct Param {
    Case what;
    int signalNumber;
};

std::vector<Param> params()
{
    std::vector<Param> all;
    for (const Case& c : cases())
        for (const int number : {SIGTERM, SIGINT})
            all.push_back({c, number});
    return all;
}

class Termination : public ::testing::TestWithParam<Param> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
    }
    static void TearDownTestSuite()
    {
        QProcess stop;
        stop.start(QDir(hostFolder()).filePath(QStringLiteral("orvane-engine")), {QStringLiteral("stop")});
        stop.waitForFinished(kEndTimeoutMs);
    }
};

TEST_P(Termination, ProgramEndsCleanlyAsOnANormalQuit)
{
    const Param& p = GetParam();
    const QString before = storedBills();
    ASSERT_TRUE(runEntries().isEmpty()) << runEntries().join(u' ').toStdString();

    QTemporaryDir elsewhere;
    QProcess program;
    program.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    const QDir folder(hostFolder());
    switch (p.what.program) {
    case Program::Host: {
        QFile script(elsewhere.filePath(QStringLiteral("script.jsonl")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The last step waits long past the signal: only the signal ends the run.
        script.write((p.what.script + QStringList{QStringLiteral(R"({"wait_ms":600000})")}).join(u'\n').toUtf8());
        script.close();
        program.start(folder.filePath(QStringLiteral("orvane-host")), {QStringLiteral("--script"), script.fileName()});
        break;
    }
    case Program::HostWithoutScript:
        program.start(folder.filePath(QStringLiteral("orvane-host")), {});
        break;
    case Program::Kavrel:
        program.start(folder.filePath(QStringLiteral("Kavrel.exe")),
                      {QStringLiteral("FormOrvane"), QStringLiteral("202506020001")});
        break;
    case Program::Mendrin:
        program.start(folder.filePath(QStringLiteral("Mendrin.exe")), {});
        break;
    }
    ASSERT_TRUE(program.waitForStarted());

    // Ready: the host has reported its last step before the wait; without a script, its window has opened its live
    // item in run/; the others have announced their window.
    QByteArray output;
    const QByteArray lastStep = QStringLiteral("{\"step\":%1,").arg(p.what.script.size()).toUtf8();
    const QDeadlineTimer ready(kReadyTimeoutMs);
    const auto isReady = [&] {
        if (p.what.program == Program::Host)
            return output.contains(lastStep);
        if (p.what.program == Program::HostWithoutScript)
            return !runEntries().isEmpty();
        return !runEntries().filter(QStringLiteral(".window")).isEmpty();
    };
    while (!isReady() && !ready.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        output += program.readAllStandardOutput();
    }
    ASSERT_TRUE(isReady()) << output.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_FALSE(output.contains("\"ok\":false")) << output.toStdString();

    ASSERT_EQ(::kill(pid_t(program.processId()), p.signalNumber), 0);
    const bool ended = program.waitForFinished(kEndTimeoutMs);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    output += program.readAllStandardOutput();
    EXPECT_TRUE(ended) << "still running after the signal";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_TRUE(runEntries().isEmpty()) << runEntries().join(u' ').toStdString();
    EXPECT_EQ(storedBills(), before);
}

INSTANTIATE_TEST_SUITE_P(Programs, Termination, ::testing::ValuesIn(params()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(info.param.what.name)
                                    + (info.param.signalNumber == SIGTERM ? "_SIGTERM" : "_SIGINT");
                         });

} // namespace
